/*
 * Defines the database side of the social-security screens: the work tables, the saved
 * registrations with their pack codes, the lookup lists and the summary log. Small helpers build
 * the SQL texts, and the migration list puts them in numbered steps, where later steps widen or
 * extend tables that earlier ones created. Widening functions act on PostgreSQL alone and leave
 * other databases untouched. Captions for the hand-back table and the demo rows are separate
 * calls; the demo rows need the tables of the first step to exist.
 */
#include "eprescription/social_security/core/eprescription_schema.h"

#include <QStringList>

#include "db/column_widths.h"
#include "db/connection.h"
#include "db/name_widths.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "eprescription/social_security/core/registration.h"
#include "eprescription/social_security/core/simulator.h"

namespace eprescription::social_security {

namespace {

// Both markers are filled in a single arg call, so a percent sign inside the column text would not
// be taken for a marker. The {ID} placeholder of a key column passes through unchanged.
QString Table(const char* name, const QStringList& columns) {
  return QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(QLatin1String(name), columns.join(QStringLiteral(", ")));
}

// Gives the statements of the first step in running order, each index after its table. The names
// are quoted and so keep their case on PostgreSQL: "PRIMAR" of the work lines and "primar" of the
// heads must be written exactly so in queries.
QStringList TablesSql() {
  QStringList lines = {"\"PRIMAR\" {ID}", "\"OPRATO\" VARCHAR(100)", "\"OPRUID\" BIGINT", "\"HeadId\" VARCHAR(50)",
                       "\"COD5\" VARCHAR(50)", "\"COD1\" VARCHAR(50)", "\"NAME1\" VARCHAR(500)", "\"FORM\" VARCHAR(500)"};
  // Columns of one type are added by loops; the order of the appends is the column order of the
  // created table.
  for (const char* c : {"RequestedCount", "TotalNumber", "AvailableCount"})
    lines << QStringLiteral("\"%1\" NUMERIC(19,4)").arg(QLatin1String(c));
  lines << "\"PhaDrugPrice\" BIGINT" << "\"MaxDrugPrice\" NUMERIC(19,4)";
  for (const char* c : {"InsuranceStatus", "IsInDoctorSpecialty", "RequiresBarcodeInquiry", "NeededToHaveFile"})
    lines << QStringLiteral("\"%1\" NUMERIC(19,4)").arg(QLatin1String(c));
  lines << "\"HospitalDrug\" BIGINT" << "\"MaxAge\" NUMERIC(19,4)" << "\"MaxCount\" NUMERIC(19,4)"
        << "\"NOEFRO\" VARCHAR(50)" << "\"AKHTEL\" BIGINT" << "\"DrugInstruction\" VARCHAR(1000)"
        << "\"ASD\" VARCHAR(50)" << "\"SAHMSA\" BIGINT" << "\"SAHMBE\" BIGINT" << "\"DRTOTA\" NUMERIC(19,4)"
        << "\"TTY\" NUMERIC(19,4)" << "\"ANTGAL\" VARCHAR(100)" << "\"SALTOT\" NUMERIC(19,4)"
        << "\"DOZ1\" VARCHAR(50)" << "\"FORM1\" VARCHAR(50)" << "\"NAME3\" VARCHAR(500)" << "\"FGH\" NUMERIC(19,4)"
        << "\"RADEF\" INTEGER" << "\"DOZ\" VARCHAR(500)" << "\"MOSHAB\" VARCHAR(50)" << "\"SATOTM\" NUMERIC(19,4)"
        << "\"1SUPPLY\" NUMERIC(19,4)";

  QStringList heads = {"\"primar\" {ID}", "\"oprator\" VARCHAR(100)", "\"OPRUID\" BIGINT"};
  for (const char* c : {"HeadEprscId", "prescDate", "doctorFirstName", "doctorLastName", "doctorFullName", "docId",
                        "docSpec", "patientFirstName", "patientLastName", "custName", "IsSpecialPatient", "RegStatus"})
    heads << QStringLiteral("\"%1\" VARCHAR(100)").arg(QLatin1String(c));
  heads << "\"comments\" VARCHAR(2000)";
  // Gives a1 to a4 as integers, and the next loop b1 to b4 as texts of 100.
  for (int i = 1; i <= 4; ++i) heads << QStringLiteral("\"a%1\" INTEGER").arg(i);
  for (int i = 1; i <= 4; ++i) heads << QStringLiteral("\"b%1\" VARCHAR(100)").arg(i);

  // The head id starts at 100 characters here and reaches 200 in step 3. The count and "b1" are
  // texts in this table but numbers in the saved codes, so a row copied from here to there needs
  // values that convert.
  const QStringList barcodes = {"\"primar\" {ID}",          "\"HeadEprscId\" VARCHAR(100)", "\"DrugCode\" VARCHAR(50)",
                                "\"Identifier\" VARCHAR(100)", "\"s2\" VARCHAR(100)",        "\"BarcodeCount\" VARCHAR(50)",
                                "\"b1\" VARCHAR(50)",         "\"s7\" VARCHAR(200)",         "\"OPRATO\" VARCHAR(100)",
                                "\"OPRUID\" BIGINT"};

  // Later steps change this table: "ADRES8" grows from 200 to 1000 characters in step 2, "LINEKEY"
  // is added in step 4 and "ADRES6" is widened in step 7.
  const QStringList handBack = {"\"ADRES\" {ID}",          "\"ADRES1\" VARCHAR(50)",  "\"ADRES2\" VARCHAR(200)",
                                "\"ADRES3\" VARCHAR(10)",  "\"ADRES4\" INTEGER",      "\"ADRES5\" INTEGER",
                                "\"ADRES6\" VARCHAR(100)", "\"ADRES7\" VARCHAR(100)", "\"ADRES8\" VARCHAR(200)",
                                "\"ADRES9\" VARCHAR(50)",  "\"ADRES10\" VARCHAR(100)", "\"OPRUID\" BIGINT"};

  // The index on the work lines holds the operator first and the key second, so one operator's
  // lines can be read in key order from it. The pack-code index likewise narrows by operator, then
  // by head.
  return {QStringLiteral("CREATE TABLE \"tamintoken\" (\"primar\" {ID}, \"E_SoftwareClientID\" VARCHAR(500), "
                         "\"E_SoftwareClientSecret\" VARCHAR(500), \"E_username\" VARCHAR(500), "
                         "\"E_Password\" VARCHAR(500))"),
          Table("taminc2", lines),
          QStringLiteral("CREATE INDEX \"taminc2_OPRUID\" ON \"taminc2\" (\"OPRUID\", \"PRIMAR\")"),
          Table("tamintajviz", heads),
          QStringLiteral("CREATE INDEX \"tamintajviz_OPRUID\" ON \"tamintajviz\" (\"OPRUID\")"),
          Table("taminbarcod", barcodes),
          QStringLiteral("CREATE INDEX \"taminbarcod_OPRUID\" ON \"taminbarcod\" (\"OPRUID\", \"HeadEprscId\")"),
          Table("PADRES", handBack),
          QStringLiteral("CREATE INDEX \"PADRES_OPRUID\" ON \"PADRES\" (\"OPRUID\")"),
          QStringLiteral("CREATE TABLE \"taminshekl\" (\"primar\" {ID}, \"other\" VARCHAR(50), \"shape\" VARCHAR(100))"),
          QStringLiteral(
              "CREATE TABLE \"taminmeghdar\" (\"primar\" {ID}, \"other\" VARCHAR(50), \"meghdar\" VARCHAR(100))"),
          QStringLiteral(
              "CREATE TABLE \"taminzaman\" (\"primar\" {ID}, \"other\" VARCHAR(100), \"zaman\" VARCHAR(100))")};
}

// The saved registrations and their pack codes, searched by each of the saved list's
// filters.
QStringList SavedSql() {
  // Some columns differ in type from their namesakes in the work table: "DOZ1" is unlimited text
  // here against 50 characters there, and "ASD" is a number here against a text there. "OPRUID" is
  // not in this list because step 5 adds it.
  QStringList saved = {"\"PRIMAR\" {ID}",           "\"codmli\" VARCHAR(50)",   "\"E_RequestId\" VARCHAR(200)",
                       "\"EHeadEprscId\" VARCHAR(200)", "\"tarekh\" VARCHAR(50)", "\"dEocId\" VARCHAR(50)",
                       "\"SALTOT\" NUMERIC(19,4)",   "\"SATOTM\" NUMERIC(19,4)", "\"NAME3\" VARCHAR(2000)",
                       "\"MOSHAB\" VARCHAR(50)",     "\"DOZ1\" TEXT"};
  // Columns named as in the work table, left empty.
  for (const char* c : {"RADEF", "SAHMSA", "SAHMBE", "HospitalDrug", "AKHTEL", "PhaDrugPrice"})
    saved << QStringLiteral("\"%1\" BIGINT").arg(QLatin1String(c));
  for (const char* c : {"COD1", "COD5", "FORM1", "HeadId", "NOEFRO"})
    saved << QStringLiteral("\"%1\" VARCHAR(50)").arg(QLatin1String(c));
  saved << "\"ANTGAL\" VARCHAR(100)" << "\"OPRATO\" VARCHAR(100)" << "\"DrugInstruction\" VARCHAR(1000)";
  for (const char* c : {"InsuranceStatus", "IsInDoctorSpecialty", "RequiresBarcodeInquiry", "ASD", "FGH",
                        "NeededToHaveFile", "1SUPPLY", "MaxAge", "DRTOTA", "TTY", "MaxCount", "TotalNumber",
                        "AvailableCount"})
    saved << QStringLiteral("\"%1\" NUMERIC(19,4)").arg(QLatin1String(c));

  // "b1" and "s7" are declared here, ahead of the numbered loops below.
  QStringList codes = {"\"primar\" {ID}",          "\"DrugCode\" VARCHAR(50)",    "\"BarcodeCount\" NUMERIC(19,4)",
                       "\"Identifier\" VARCHAR(200)", "\"s7\" VARCHAR(200)",         "\"HeadEprscId\" VARCHAR(200)",
                       "\"b1\" BIGINT",               "\"OPRATO\" VARCHAR(100)"};
  for (int i = 1; i <= 5; ++i) codes << QStringLiteral("\"a%1\" NUMERIC(19,4)").arg(i);
  // Starts at 2 because "b1" already stands in the list above; starting at 1 would declare the
  // column twice and the CREATE TABLE would fail. For the same reason the next loop stops at 6,
  // before "s7".
  for (int i = 2; i <= 5; ++i) codes << QStringLiteral("\"b%1\" BIGINT").arg(i);
  for (int i = 1; i <= 6; ++i) codes << QStringLiteral("\"s%1\" VARCHAR(200)").arg(i);

  // The index on the saved codes' head id must follow both tables' statements; the indexes of the
  // saved registrations are appended further down.
  QStringList out = {Table("taminc2save", saved), Table("taminbarcodsave1", codes),
                     QStringLiteral("CREATE INDEX \"taminbarcodsave1_head\" ON \"taminbarcodsave1\" (\"HeadEprscId\")")};
  // The log of electronic-prescription summaries, of every insurer's screen.
  out << QStringLiteral("CREATE TABLE \"eprescription_summary\" (\"RID\" {ID}, \"INSURER\" VARCHAR(100), "
                        "\"WRITTEN\" VARCHAR(30), \"SUMMARY\" TEXT, \"OPRATO\" VARCHAR(100), \"OPRUID\" BIGINT)");
  // The marker %1 occurs twice and one arg call fills both: "codmli" gives the index
  // "taminc2save_codmli" on the column "codmli". The table name in front keeps the index names
  // distinct.
  for (const char* c : {"codmli", "E_RequestId", "EHeadEprscId", "tarekh", "dEocId"})
    out << QStringLiteral("CREATE INDEX \"taminc2save_%1\" ON \"taminc2save\" (\"%1\")").arg(QLatin1String(c));
  return out;
}

// A use instruction of the service is text of up to 1000 characters: the hand-back's
// copy and the sale lines that receive it take it whole (SQLite keeps any length).
constexpr std::pair<const char*, const char*> kInstructionColumns[] = {{"PADRES", "ADRES8"}, {"C", "FORM1"}, {"C22", "FORM1"}};

// ALTER COLUMN with TYPE is PostgreSQL syntax that SQLite does not accept, so the result may be
// executed only after a check of the dialect.
QString WidenInstructionSql(const char* table, const char* column) {
  return QStringLiteral("ALTER TABLE \"%1\" ALTER COLUMN \"%2\" TYPE VARCHAR(1000)").arg(QLatin1String(table), QLatin1String(column));
}

// The widths hold on SQLite too, so that both databases take the same texts.
QStringList WidenedInstructionColumns() {
  // Lists the statements for all the columns, whether or not their tables exist, from the same
  // array the executing function reads; a column added to the array reaches both.
  QStringList sql;
  for (const auto& [table, column] : kInstructionColumns) sql << WidenInstructionSql(table, column);
  return sql;
}

// The sale tables "C" and "C22" are not created by this module's steps, and altering an absent
// table is an error, so the existing names are read first and absent tables are skipped.
void WidenInstructionColumns(db::Connection& conn) {
  if (!conn.dialect().isPostgres()) return;
  const QStringList tables = db::TableNames(conn);
  for (const auto& [table, column] : kInstructionColumns)
    if (tables.contains(QLatin1String(table))) conn.exec(WidenInstructionSql(table, column));
}

// The recorded pack codes keep the head id as wide as the saved codes do (SQLite keeps
// any length).
const char kWidenPackCodeHeadId[] = "ALTER TABLE \"taminbarcod\" ALTER COLUMN \"HeadEprscId\" TYPE VARCHAR(200)";

// Needs no look at the table names, unlike the instruction columns: "taminbarcod" is created by
// this module's own first step.
void WidenPackCodeHeadId(db::Connection& conn) {
  if (!conn.dialect().isPostgres()) return;
  conn.exec(QString::fromLatin1(kWidenPackCodeHeadId));
}

}  // namespace

// The steps build on each other, so their order matters: 3, 4 and 7 alter tables of step 1, 5
// alters one of step 2, and 8 alters tables of both. A width given in an early step is not the
// final one: "HeadEprscId" of "taminbarcod" is created with 100 characters and has 200 after step
// 3. A new change belongs in a further step with the next number, after the tables it touches.
std::vector<db::Migration> EprescriptionMigrations() {
  return {{kModule, 1, TablesSql(), {}},
          {kModule, 2, SavedSql(), WidenInstructionColumns, WidenedInstructionColumns()},
          {kModule, 3, {}, WidenPackCodeHeadId, {QString::fromLatin1(kWidenPackCodeHeadId)}},
          // Each handed-back item names the work line it came from, so that the dispensing
          // screen reads the shares of that line and not of another item of the same code.
          {kModule, 4, {QStringLiteral("ALTER TABLE \"PADRES\" ADD COLUMN \"LINEKEY\" BIGINT")}, {}},
          // Each saved copy names the operator who saved it, so that a withdrawal acts on
          // its own copy; one copy per request id, once none is saved twice (a request id
          // saved twice before is kept and logged, never dropped).
          {kModule,
           5,
           {QStringLiteral("ALTER TABLE \"taminc2save\" ADD COLUMN \"OPRUID\" BIGINT")},
           [](db::Connection& conn) { KeepOneSavedRowPerRequestId(conn); }},
          // The simulator's numbers (request ids, temporary codes, pack-code identifiers,
          // paper heads) come from the site's database, so that two workstations' simulators
          // never give one number twice.
          {kModule, 6, db::CounterTableSql(QString::fromLatin1(kSimulatorCounter)), {}},
          // The operator's whole display name (family, a blank, given name) on each item.
          db::WidenTextColumns(kModule, 7, {{"PADRES", "ADRES6", kHandBackOperatorWidth}}),
          // The operator's whole display name on the work rows, their saved copies and the
          // summaries.
          db::WidenTextColumns(kModule, 8,
                               {{"taminc2", "OPRATO", db::kOperatorNameWidth},
                                {"tamintajviz", "oprator", db::kOperatorNameWidth},
                                {"taminbarcod", "OPRATO", db::kOperatorNameWidth},
                                {"taminc2save", "OPRATO", db::kOperatorNameWidth},
                                {"taminbarcodsave1", "OPRATO", db::kOperatorNameWidth},
                                {"eprescription_summary", "OPRATO", db::kOperatorNameWidth}})};
}

// "ADRES7" and the key columns get no caption here. The captions are Persian and must be decoded
// as UTF-8, while the column names are plain ASCII and can go through QLatin1String.
void CaptionHandBackColumns() {
  const std::pair<const char*, const char*> captions[] = {
      {"ADRES1", "کد کامپيوتر"}, {"ADRES2", "نام"},   {"ADRES3", "کد 5رقمي"}, {"ADRES4", "تحويل"},
      {"ADRES5", "بهاء"},        {"ADRES6", "اپراتور"}, {"ADRES8", "دستور"},    {"ADRES9", "تجويز"},
      {"ADRES10", "يارانه"}};
  for (const auto& [column, caption] : captions)
    db::SetColumnCaption(QStringLiteral("PADRES"), QLatin1String(column), QString::fromUtf8(caption));
}

// Can be called again without doubling rows, because each table is filled only when it is empty. A
// table that was emptied in the meantime is filled anew by the next call.
void SeedEprescriptionDemo(db::Connection& conn) {
  db::Transaction tx(conn);
  // One existing row of any content is enough to keep the demo credentials out, so credentials
  // entered by a site are neither replaced nor joined by a second row.
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"tamintoken\"")).toInt() == 0)
    db::InsertRow(conn, QStringLiteral("tamintoken"),
                  {{"E_SoftwareClientID", kDemoClientId},
                   {"E_SoftwareClientSecret", kDemoClientSecret},
                   {"E_username", kDemoUsername},
                   {"E_Password", kDemoPassword}});
  // The three lookup tables share the code column "other" but each names its text column
  // differently, so that name travels with the rows.
  struct List {
    const char* table;
    const char* textColumn;
    std::vector<std::pair<const char*, const char*>> rows;
  };
  const List lists[] = {
      {"taminshekl", "shape", {{"1", "قرص"}, {"2", "کپسول"}, {"3", "شربت"}, {"4", "آمپول"}}},
      {"taminmeghdar", "meghdar", {{"77", "طبق دستور"}, {"78", "قبل از غذا"}, {"79", "بعد از غذا"}, {"80", "هنگام خواب"}}},
      {"taminzaman", "zaman", {{"170", "يک عدد"}, {"171", "دو عدد"}, {"172", "نصف"}, {"173", "يک قاشق"}}},
  };
  for (const List& l : lists) {
    // Skips only this list; the remaining ones are still examined and filled if empty. A list
    // holding even a single row is left as it is, not completed.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(l.table))).toInt() > 0) continue;
    // The code is stored as text: the first row of "taminmeghdar" gets "77" in "other" and its
    // Persian text in "meghdar".
    for (const auto& [code, text] : l.rows)
      db::InsertRow(conn, QLatin1String(l.table),
                    {{"other", QLatin1String(code)}, {QLatin1String(l.textColumn), QString::fromUtf8(text)}});
  }
  // The credentials and the lists are committed together, after the last insert; a return added
  // above this line would leave the inserts uncommitted.
  tx.commit();
}

}  // namespace eprescription::social_security
