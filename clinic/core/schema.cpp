/*
 * Defines the clinic's tables as numbered migrations and fills an empty clinic with demonstration
 * data. Small helpers write the repeated column lists, so a live table and its deletion log take
 * the same columns from one place. ClinicMigrations joins the clinic's own tables with the
 * employer's personnel tables into version 1, and later versions only widen text columns.
 * SeedClinicDemo needs those tables, and also "CNOEFR", which is not created here, so it must run
 * after the migrations. Its rows depend on each other: physicians and the family come first, then
 * admissions that name them, then a fee for each admission.
 */
#include "clinic/core/schema.h"

#include <QStringList>

#include "db/connection.h"
#include "db/name_widths.h"
#include "db/tables.h"
#include "db/transaction.h"

namespace clinic {

namespace {

// Gives every name the same type and joins them for a CREATE TABLE: {"cod1", "cod2"} with
// "VARCHAR(50)" becomes "cod1" VARCHAR(50), "cod2" VARCHAR(50), each name in double quotes. The
// quotes keep the case of names such as "paziresh" beside "TRIKHP". There is no comma at either
// end, so the caller's text must supply the ones around it.
QString columns(std::initializer_list<const char*> names, const char* type) {
  QStringList c;
  for (const char* n : names) c << QStringLiteral("\"%1\" %2").arg(QLatin1String(n), QLatin1String(type));
  return c.join(QStringLiteral(", "));
}

// The admission's columns, shared by the admissions and their deletion log.
QString admissionColumns() {
  // A column added here reaches both PPDARMANGAH and ZPPDARMANGAH, but only where version 1
  // creates them. The key is left out on purpose: the live table numbers its PRIMAR itself, while
  // the log stores the deleted admission's PRIMAR as a plain number beside its own LOGID.
  return QStringLiteral(
             "\"NUMBERPZ\" BIGINT, %1, \"CODMLI\" VARCHAR(50), \"CN\" INTEGER, \"NAMECO\" VARCHAR(100), "
             "\"TAREFE\" BIGINT, \"MABLAGHKOL\" BIGINT NOT NULL DEFAULT 0, \"TOZIHAT\" VARCHAR(300)")
      .arg(columns({"NUMBARDAFTAR", "NAMEBEMAR", "NAMEBEMARB", "RILATION", "VAZEYT", "NOF", "NAMEPZ", "NAMEPZB",
                    "TAKHASOSPZ", "SHIFT", "medical_id", "pasword", "grohcar", "TRIKHP", "SAATP", "paziresh"},
                   "VARCHAR(50)"));
}

// Shared by the two fee logs. PRIM and PRIMAR are plain numbers here, copied from the deleted fee,
// and carry no constraint; LOGID is the log's own key, so the same fee number may appear more than
// once.
QString feeLogColumns() {
  return QStringLiteral("\"LOGID\" {ID}, \"PRIM\" BIGINT, \"PRIMAR\" BIGINT, \"MABLAG\" BIGINT, \"HAGHTANI\" BIGINT, "
                        "\"grohcar\" VARCHAR(50), \"TARIKHHAZF\" VARCHAR(50), \"SAATHAZF\" VARCHAR(50), "
                        "\"OPERATORHAZF\" VARCHAR(100)");
}

QStringList ClinicSql() {
  // The statements run in list order, so each table must stand before its indexes. PMHALI and
  // pgroh hold their name columns NOT NULL with '' as default because a unique index covers them:
  // two rows without a name then compare as equal and collide, whereas many databases treat NULLs
  // as distinct and would let both in. In PDARMANGAH, PRIM is the fee's own key and PRIMAR points
  // to the admission, which is why its first index begins with PRIMAR.
  return {
      QStringLiteral("CREATE TABLE \"PPDARMANGAH\" (\"PRIMAR\" {ID}, %1, \"VISITSHOD1\" VARCHAR(50) NOT NULL DEFAULT '-', "
                     "\"VISITSHOD2\" VARCHAR(50), \"VISITSHOD3\" VARCHAR(50))")
          .arg(admissionColumns()),
      // One queue number per date and physician; the index also finds the physician's day.
      QStringLiteral("CREATE UNIQUE INDEX \"PPDARMANGAH_QUEUE\" ON \"PPDARMANGAH\" (\"TRIKHP\", \"NAMEPZ\", \"NAMEPZB\", "
                     "\"NUMBERPZ\")"),
      QStringLiteral("CREATE INDEX \"PPDARMANGAH_DAY\" ON \"PPDARMANGAH\" (\"TRIKHP\", \"PRIMAR\")"),
      QStringLiteral("CREATE INDEX \"PPDARMANGAH_BOOKLET\" ON \"PPDARMANGAH\" (\"NUMBARDAFTAR\", \"PRIMAR\")"),
      QStringLiteral("CREATE TABLE \"PDARMANGAH\" (\"PRIM\" {ID}, \"PRIMAR\" BIGINT NOT NULL, \"KIND\" VARCHAR(1) NOT NULL, "
                     "\"MABLAG\" BIGINT NOT NULL DEFAULT 0, \"HAGHTANI\" BIGINT NOT NULL DEFAULT 0, "
                     "\"MABLAGKOL\" BIGINT, \"grohcar\" VARCHAR(50), \"SHOMAR\" BIGINT, "
                     "\"SAATS\" VARCHAR(50) NOT NULL DEFAULT '00.00.00', \"NAMEOPRATR\" VARCHAR(60), "
                     "\"FAMILYOPRATR\" VARCHAR(60), \"DARYAFT\" VARCHAR(50), \"TAVIL\" VARCHAR(50) NOT NULL DEFAULT '-')"),
      QStringLiteral("CREATE INDEX \"PDARMANGAH_ADMISSION\" ON \"PDARMANGAH\" (\"PRIMAR\", \"PRIM\")"),
      QStringLiteral("CREATE INDEX \"PDARMANGAH_DOCUMENT\" ON \"PDARMANGAH\" (\"KIND\", \"SHOMAR\")"),
      QStringLiteral("CREATE TABLE \"ZPPDARMANGAH\" (\"LOGID\" {ID}, \"PRIMAR\" BIGINT, %1, \"TARIKHHAZF\" VARCHAR(50), "
                     "\"SAATHAZF\" VARCHAR(50), \"OPERATOR\" VARCHAR(100))")
          .arg(admissionColumns()),
      QStringLiteral("CREATE TABLE \"ZPDARMANGAH\" (%1)").arg(feeLogColumns()),
      QStringLiteral("CREATE TABLE \"ZPDARMANGAH1\" (%1)").arg(feeLogColumns()),
      QStringLiteral("CREATE TABLE \"PMHALI\" (\"PRIMAR\" {ID}, \"NUMBERDAFTACHH\" VARCHAR(50) NOT NULL, "
                     "\"NAME\" VARCHAR(50) NOT NULL DEFAULT '', \"NAMEB\" VARCHAR(50) NOT NULL DEFAULT '', "
                     "\"TAREKH\" VARCHAR(50), \"TOZEHAT\" VARCHAR(200))"),
      QStringLiteral("CREATE UNIQUE INDEX \"PMHALI_PERSON\" ON \"PMHALI\" (\"NUMBERDAFTACHH\", \"NAME\", \"NAMEB\")"),
      QStringLiteral("CREATE TABLE \"ppezeshk\" (\"primar\" {ID}, %1, \"TARIFH\" BIGINT)")
          .arg(columns({"NAMEPZ", "NAMEPZB", "TAKHASOS", "GROHKAR", "pasword", "MOJAVEZ", "NEZAMPEZESHKI"},
                       "VARCHAR(50)")),
      QStringLiteral("CREATE INDEX \"ppezeshk_CODE\" ON \"ppezeshk\" (\"pasword\")"),
      QStringLiteral("CREATE INDEX \"ppezeshk_NAME\" ON \"ppezeshk\" (\"NAMEPZB\")"),
      QStringLiteral("CREATE TABLE \"PGROHCAR\" (\"primar\" {ID}, \"grohcar\" VARCHAR(50))"),
      QStringLiteral("CREATE TABLE \"pgroh\" (\"primar\" {ID}, \"grohkari\" VARCHAR(50), "
                     "\"name\" VARCHAR(50) NOT NULL DEFAULT '', \"nameb\" VARCHAR(50) NOT NULL DEFAULT '', %1)")
          .arg(columns({"cod1", "cod2", "cod3", "cod4", "cod5", "cod6", "cod7"}, "VARCHAR(50)")),
      QStringLiteral("CREATE UNIQUE INDEX \"pgroh_PERSON\" ON \"pgroh\" (\"name\", \"nameb\")"),
  };
}

// The employer's personnel tables, with the columns the reception's person list shows.
QStringList PersonnelSql() {
  // These tables belong to the employer and may already be in the database, so every statement has
  // IF NOT EXISTS and leaves an existing table as it is. IDPerson links a person to the employment
  // row. PersonnelNo is shared by a whole family and IDRelation tells its members apart, hence the
  // index over both.
  return {
      QStringLiteral(
          "CREATE TABLE IF NOT EXISTS \"NPersonTbl\" (\"primar\" {ID}, \"IDPerson\" VARCHAR(40), %1, %2, "
          "\"Deleted\" SMALLINT)")
          .arg(columns({"Firstname", "Lastname", "FatherName", "NationalCode", "IdentityNo", "HomePhone", "PostCode",
                        "EMail", "Note", "HomeFax", "HomeAdress", "IDOpr1", "OprTime1", "IDOpr2", "OprTime2",
                        "TBirthPlace", "TIdentityPlace", "TIdHomeCity"},
                       "VARCHAR(80)"),
               columns({"IDPersonold", "PersonnelNo", "RelationOrderNo", "IDRelation", "Sex", "BirthDate",
                        "IDBirthPlace", "IdentityDate", "IdentityPlace", "IDMaritalStatus", "IDValidCenterCity",
                        "IDValidCenter", "EntryDate", "ExpDate", "IDEduDegree", "AlertCount", "IDHomeCity", "OprDate1",
                        "OprDate2", "KindPeople"},
                       "INTEGER")),
      QStringLiteral("CREATE INDEX IF NOT EXISTS \"NPersonTbl_NUMBER\" ON \"NPersonTbl\" (\"PersonnelNo\", \"IDRelation\")"),
      QStringLiteral("CREATE INDEX IF NOT EXISTS \"NPersonTbl_NATIONAL\" ON \"NPersonTbl\" (\"NationalCode\")"),
      QStringLiteral("CREATE TABLE IF NOT EXISTS \"NEmployeeInfoTbl\" (\"IDEmployeeInfo\" VARCHAR(40), "
                     "\"IDPerson\" VARCHAR(40), %1, \"ShiftStatus\" SMALLINT, \"salaried\" SMALLINT, %2)")
          .arg(columns({"IDManagement", "IDCompany", "IDSubCompany", "IDUnit", "IDEmployeeType", "IDEduField",
                        "IDValidCenter", "EmpStatuschangeDate", "IDEmpolyeeStatus", "IDExitReason", "ExitDate",
                        "IDGrade", "IDWorkCity", "AccountCode", "StatusCode", "RetierDate"},
                       "INTEGER"),
               columns({"WorkPhon", "WorkPostCode", "WorkFax", "WorkAdress", "mobile"}, "VARCHAR(80)")),
      QStringLiteral("CREATE INDEX IF NOT EXISTS \"NEmployeeInfoTbl_PERSON\" ON \"NEmployeeInfoTbl\" (\"IDPerson\")"),
      QStringLiteral("CREATE TABLE IF NOT EXISTS \"NTbl_Relation\" (\"IDSJ\" INTEGER, \"Name\" VARCHAR(50))"),
      QStringLiteral("CREATE TABLE IF NOT EXISTS \"NTbl_ManageMent\" (\"IDCo\" INTEGER, \"Name\" VARCHAR(100))"),
      QStringLiteral("CREATE TABLE IF NOT EXISTS \"NTbl_Company\" (\"IDCo\" INTEGER, \"IDMg\" INTEGER, \"Name\" VARCHAR(100))"),
      QStringLiteral("CREATE TABLE IF NOT EXISTS \"NTbl_City\" (\"IDCity\" INTEGER, \"Name\" VARCHAR(100))"),
      QStringLiteral("CREATE TABLE IF NOT EXISTS \"NTbl_ValidCenter\" (\"IDValidCenter\" INTEGER, \"Name\" VARCHAR(100))"),
      QStringLiteral("CREATE TABLE IF NOT EXISTS \"NTbl_EmployeeType\" (\"IDGrade\" INTEGER, \"IDSJ\" INTEGER, "
                     "\"Name\" VARCHAR(100))"),
      QStringLiteral("CREATE TABLE IF NOT EXISTS \"NTbl_ExitReason\" (\"IDGrade\" INTEGER, \"IDExitReason\" INTEGER, "
                     "\"Name\" VARCHAR(100))"),
  };
}

}  // namespace

// Versions are applied on top of each other, so the column lists above keep their first widths and
// a wider column comes as a further version. The live table and its log are widened together in
// version 2; otherwise a long "paziresh" accepted on admission would no longer fit the log when
// the admission is deleted.
std::vector<db::Migration> ClinicMigrations() {
  QStringList all = ClinicSql();
  all << PersonnelSql();
  return {{kModule, 1, all, {}},
          db::WidenTextColumns(kModule, 2,
                               {{"PPDARMANGAH", "paziresh", kAdmittedByWidth}, {"ZPPDARMANGAH", "paziresh", kAdmittedByWidth}}),
          // The whole display name of the operator who deleted an admission or a fee.
          db::WidenTextColumns(kModule, 3,
                               {{"ZPPDARMANGAH", "OPERATOR", db::kOperatorNameWidth},
                                {"ZPDARMANGAH", "OPERATORHAZF", db::kOperatorNameWidth},
                                {"ZPDARMANGAH1", "OPERATORHAZF", db::kOperatorNameWidth}})};
}

void SeedClinicDemo(db::Connection& conn, const QString& today) {
  // Any physician at all means the clinic is in use or already seeded, and nothing is added. This
  // test alone guards the inserts below, most of which would otherwise be repeated on each run.
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"ppezeshk\"")).toInt() > 0) return;
  // One transaction for all the rows: a failure halfway must not leave physicians behind, since
  // the test above would then skip the rest on the next run.
  db::Transaction tx(conn);
  // The clinic's sale type, proposed for every person taken from the personnel list.
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"CNOEFR\" WHERE \"CODAKH\" = ?"), {kClinicQuickCode}).toInt() == 0)
    db::InsertRow(conn, QStringLiteral("CNOEFR"),
                  {{"NOF", QStringLiteral("شرکت نفت")}, {"S", QStringLiteral("100")}, {"S1", QStringLiteral("0")},
                   {"PRDAHK", QStringLiteral("سازمان")}, {"CODB", QStringLiteral("1001")},
                   {"NUMEB", QStringLiteral("NOS")}, {"CODAKH", kClinicQuickCode}});
  // The physicians' GROHKAR values below repeat these texts letter for letter, since the group is
  // stored as text and not as a key.
  for (const char* g : {"داروخانه", "پزشک عمومي", "اورژانس", "آزمايشگاه", "تصويربرداري", "فيزيوتراپي",
                        "دندانپزشکي", "مسول پذيرش"})
    db::InsertRow(conn, QStringLiteral("PGROHCAR"), {{"grohcar", QString::fromUtf8(g)}});
  struct Physician {
    // Persian texts are UTF-8 and go through fromUtf8; the codes are plain ASCII, for which
    // fromLatin1 is enough. A Persian text put in a code member would come out garbled.
    const char *first, *last, *speciality, *group, *code, *specialityCode, *council;
    qint64 tariff;
  };
  // The first shares the names of the demonstration manager (u.family, u.name).
  const Physician physicians[] = {
      {"مريم", "احمدي", "پزشک عمومي", "پزشک عمومي", kDemoPhysicianCode, "1", "12345", 250000},
      {"علي", "رضايي", "متخصص داخلي", "پزشک عمومي", "102", "14", "23456", 400000},
      {"زهرا", "نوري", "دندانپزشک", "دندانپزشکي", "103", "20", "34567", 300000},
      {"حسن", "موسوي", "پذيرش", "مسول پذيرش", "104", "-", "-", 0},
  };
  for (const Physician& p : physicians)
    db::InsertRow(conn, QStringLiteral("ppezeshk"),
                  {{"NAMEPZ", QString::fromUtf8(p.first)}, {"NAMEPZB", QString::fromUtf8(p.last)},
                   {"TAKHASOS", QString::fromUtf8(p.speciality)}, {"GROHKAR", QString::fromUtf8(p.group)},
                   {"pasword", QString::fromLatin1(p.code)}, {"MOJAVEZ", QString::fromLatin1(p.specialityCode)},
                   {"NEZAMPEZESHKI", QString::fromLatin1(p.council)}, {"TARIFH", p.tariff}});

  // A family in the personnel tables: the employee (relation 1), a spouse and a child.
  for (const auto& [id, name] : std::initializer_list<std::pair<int, const char*>>{
           {1, "خود"}, {2, "همسر"}, {3, "فرزند"}, {4, "پدر"}, {5, "مادر"}})
    db::InsertRow(conn, QStringLiteral("NTbl_Relation"), {{"IDSJ", id}, {"Name", QString::fromUtf8(name)}});
  // The numbers tie these rows together: the company's IDMg 1 is the management's IDCo 1, and each
  // family member's employment row below refers to management, company and city 1.
  db::InsertRow(conn, QStringLiteral("NTbl_ManageMent"), {{"IDCo", 1}, {"Name", QStringLiteral("مديريت پالايش")}});
  db::InsertRow(conn, QStringLiteral("NTbl_Company"), {{"IDCo", 1}, {"IDMg", 1}, {"Name", QStringLiteral("شرکت پالايش نفت")}});
  db::InsertRow(conn, QStringLiteral("NTbl_City"), {{"IDCity", 1}, {"Name", QStringLiteral("تهران")}});
  db::InsertRow(conn, QStringLiteral("NTbl_ValidCenter"), {{"IDValidCenter", 1}, {"Name", QStringLiteral("مرکز تهران")}});
  db::InsertRow(conn, QStringLiteral("NTbl_EmployeeType"), {{"IDGrade", 1}, {"IDSJ", 1}, {"Name", QStringLiteral("رسمي")}});
  db::InsertRow(conn, QStringLiteral("NTbl_EmployeeType"), {{"IDGrade", 1}, {"IDSJ", 2}, {"Name", QStringLiteral("قراردادي")}});
  db::InsertRow(conn, QStringLiteral("NTbl_ExitReason"), {{"IDGrade", 1}, {"IDExitReason", 1}, {"Name", QStringLiteral("بازنشستگي")}});
  // Dates in the personnel tables are integers with the digits of year, month and day, so a birth
  // of 13500312 reads 1350/03/12.
  struct Person {
    const char *guid, *first, *last, *nationalCode;
    int relation, sex, birth, status;
  };
  const Person family[] = {
      {"A0000000-0000-0000-0000-000000000001", "محمد", "کريمي", "0012345678", 1, 0, 13500312, 1},
      {"A0000000-0000-0000-0000-000000000002", "فاطمه", "کريمي", "0012345679", 2, 1, 13550501, 1},
      {"A0000000-0000-0000-0000-000000000003", "سارا", "کريمي", "0012345680", 3, 1, 13850720, 1},
  };
  // All three get the same PersonnelNo and differ in relation. The constant must hold digits only,
  // because toInt gives 0 for anything else. leftJustified(50) pads but does not cut: a name of 4
  // letters gains 46 blanks, so whoever compares these names has to trim them first.
  for (const Person& p : family) {
    // Names padded to the column's width as the employer's system stores them.
    db::InsertRow(conn, QStringLiteral("NPersonTbl"),
                  {{"IDPerson", QString::fromLatin1(p.guid)}, {"PersonnelNo", QString::fromLatin1(kDemoPersonnelNo).toInt()},
                   {"IDRelation", p.relation}, {"Firstname", QString::fromUtf8(p.first).leftJustified(50)},
                   {"Lastname", QString::fromUtf8(p.last).leftJustified(50)},
                   {"NationalCode", QString::fromLatin1(p.nationalCode)}, {"Sex", p.sex}, {"BirthDate", p.birth},
                   {"ExpDate", 14051229}, {"IDValidCenter", 1}});
    // Joined to the person by the same IDPerson. IDExitReason 0 matches no reason seeded above,
    // where the only row has 1.
    db::InsertRow(conn, QStringLiteral("NEmployeeInfoTbl"),
                  {{"IDPerson", QString::fromLatin1(p.guid)}, {"IDManagement", 1}, {"IDCompany", 1}, {"IDWorkCity", 1},
                   {"IDGrade", 1}, {"IDEmployeeType", 1}, {"IDExitReason", 0}, {"StatusCode", p.status}});
  }

  // Today's admissions of the second physician, so that the lists have something to show.
  const QString groups[] = {QStringLiteral("پزشک عمومي"), QStringLiteral("پزشک عمومي")};
  // First name, family name and relation, matching the first two family members and the relation
  // names seeded above.
  const char* patients[][3] = {{"محمد", "کريمي", "خود"}, {"فاطمه", "کريمي", "همسر"}};
  // The queue number is i + 1, giving 1 and 2. They must differ because both admissions share date
  // and physician, and PPDARMANGAH_QUEUE allows a number once for that pair. The booklet is the
  // demonstration personnel number as text, which ties the patients to the family. TRIKHP takes
  // today as passed in, so it must be "yyyy/mm/dd" for the reports' period test to find these
  // rows.
  for (int i = 0; i < 2; ++i) {
    const QVariant key = db::InsertRow(
        conn, QStringLiteral("PPDARMANGAH"),
        {{"NUMBERPZ", i + 1}, {"NUMBARDAFTAR", QString::fromLatin1(kDemoPersonnelNo)},
         {"NAMEBEMAR", QString::fromUtf8(patients[i][0])}, {"NAMEBEMARB", QString::fromUtf8(patients[i][1])},
         {"RILATION", QString::fromUtf8(patients[i][2])}, {"CODMLI", QStringLiteral("-")}, {"CN", 0},
         {"VAZEYT", i == 0 ? QStringLiteral("مرد") : QStringLiteral("زن")}, {"NOF", QStringLiteral("شرکت نفت")},
         {"NAMECO", QStringLiteral("شرکت پالايش نفت")}, {"NAMEPZ", QStringLiteral("علي")},
         {"NAMEPZB", QStringLiteral("رضايي")}, {"TAKHASOSPZ", QStringLiteral("متخصص داخلي")}, {"SHIFT", QStringLiteral("14")},
         {"medical_id", QStringLiteral("23456")}, {"pasword", QStringLiteral("102")}, {"TAREFE", 400000},
         {"grohcar", groups[i]}, {"MABLAGHKOL", 100000}, {"TRIKHP", today},
         {"SAATP", i == 0 ? QStringLiteral("08:10:00") : QStringLiteral("08:25:00")},
         {"paziresh", QStringLiteral("مريم احمدي")}, {"TOZIHAT", QString()}},
        QStringLiteral("PRIMAR"));
    // The fee needs the key the admission was just given, so the admission is inserted first.
    // PRIMAR links the two, and SHOMAR repeats the same key as the document number. The amounts
    // agree with the admission: MABLAG 100000 equals its MABLAGHKOL, and MABLAGKOL 400000 equals
    // its TAREFE. TAVIL is not set and takes its default '-'.
    db::InsertRow(conn, QStringLiteral("PDARMANGAH"),
                  {{"PRIMAR", key}, {"KIND", QStringLiteral("A")}, {"MABLAG", 100000}, {"HAGHTANI", 0},
                   {"MABLAGKOL", 400000}, {"grohcar", groups[i]}, {"SHOMAR", key},
                   {"SAATS", i == 0 ? QStringLiteral("08:10:00") : QStringLiteral("08:25:00")},
                   {"NAMEOPRATR", QStringLiteral("مريم")}, {"FAMILYOPRATR", QStringLiteral("احمدي")}});
  }
  // Must stay the last step: the physicians become permanent only together with everything that
  // refers to them.
  tx.commit();
}

}  // namespace clinic
