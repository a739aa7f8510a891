/*
 * Builds the SQL for the health-record tables and hands it out as three numbered migration steps:
 * create everything, move older lines to their own table, widen the operator name columns. Table
 * layouts come partly from lists kept here and partly from ArchiveFields() and ValueSets(), so the
 * schema follows those descriptions. Seeding runs separately, needs the value-set tables to exist,
 * and writes through the same LayoutColumns() order that created them.
 */
#include "eprescription/healthrecord/core/schema.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>

#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/tables.h"
#include "eprescription/healthrecord/core/archive.h"
#include "eprescription/healthrecord/core/value_sets.h"

namespace eprescription::healthrecord {

namespace {

// The text columns of a dispensed line, in the grid's order.
const char* const kLineTexts[] = {"AGHDAM", "A1", "A2", "NAMEKHANEVADGIBEMAR", "CN", "SHOMARHTAMAS",
                                  "NAMEKHANEVADGITAMAS", "NAMEBEMAR", "TRYAJ", "NAMETAMAS", "NESBAT", "SAATTAMAS",
                                  "ADRES", "GENSIT", "SHOMAREPERSONELY", "TAREKHTAMAS", "IRC", "SHOMARH", "A5"};

// Gives a comma-separated list with no comma at either end, e.g. {"P", "N"} becomes "P" TEXT, "N"
// TEXT; the caller's statement supplies the commas around it. Names are put between the quotes
// unescaped, so pass only fixed column names.
QString textColumns(std::initializer_list<const char*> names) {
  QStringList c;
  for (const char* n : names) c << QStringLiteral("\"%1\" TEXT").arg(QLatin1String(n));
  return c.join(QStringLiteral(", "));
}

// Shared by "EHRLINES" and its archive "ANFOLANZA44", which keeps their text columns alike. Adding
// a name to kLineTexts changes only the CREATE TABLE text; tables that already exist need a
// migration step of their own.
QString lineTextColumns() {
  QStringList c;
  for (const char* n : kLineTexts) c << QStringLiteral("\"%1\" TEXT").arg(QLatin1String(n));
  return c.join(QStringLiteral(", "));
}

// arg() fills %1 only and leaves {ID} in the text for the key column. The amounts are NOT NULL
// with default 0, so a row inserted without them holds 0 rather than null. The index serves one
// operator's rows in "PRIMAR" order.
QStringList LinesSql() {
  return {QStringLiteral("CREATE TABLE \"EHRLINES\" (\"PRIMAR\" {ID}, \"OPRATOR\" VARCHAR(100), \"OPRUID\" BIGINT, %1, "
                         "\"B\" BIGINT NOT NULL DEFAULT 0, \"B1\" BIGINT NOT NULL DEFAULT 0, "
                         "\"SHOMARHDOVOM\" BIGINT NOT NULL DEFAULT 0)")
              .arg(lineTextColumns()),
          QStringLiteral("CREATE INDEX \"EHRLINES_OPRUID\" ON \"EHRLINES\" (\"OPRUID\", \"PRIMAR\")")};
}

QStringList ItemsSql() {
  return {QStringLiteral("CREATE TABLE \"APRIN4\" (\"PRIMAR\" {ID}, %1, \"OPRATO\" VARCHAR(100), \"OPRUID\" BIGINT)")
              .arg(textColumns({"SAATSA", "NUMEOP", "TARIKS", "NBKHSH", "TARIKV", "NB", "TB", "SB", "BB", "TAKNOS", "P",
                                "SAATSV", "MARJOO", "NK", "RNOSHK", "MAHASE", "VRAISH", "N", "LEISTJ", "TOZHAT"})),
          QStringLiteral("CREATE INDEX \"APRIN4_OPRUID\" ON \"APRIN4\" (\"OPRUID\", \"PRIMAR\")")};
}

// The name index needs "NAME" and "NAMEKHANEVADGH" to stay among the ArchiveFields() columns.
// "HEADER_PRIMAR" is declared without a foreign key, so the database itself does not remove a
// header's lines along with it.
QStringList ArchiveSql() {
  QStringList header;
  for (const ArchiveField& f : ArchiveFields()) header << QStringLiteral("\"%1\" TEXT").arg(f.column);
  return {QStringLiteral("CREATE TABLE \"ANFOLANZA444\" (\"PRIMAR\" {ID}, %1, \"HID\" TEXT)").arg(header.join(QStringLiteral(", "))),
          QStringLiteral("CREATE INDEX \"ANFOLANZA444_NAME\" ON \"ANFOLANZA444\" (\"NAME\", \"NAMEKHANEVADGH\")"),
          QStringLiteral("CREATE TABLE \"ANFOLANZA44\" (\"PRIMAR\" {ID}, \"HEADER_PRIMAR\" BIGINT NOT NULL, "
                         "\"HID\" TEXT, \"OPRATOR\" VARCHAR(100), %1, \"B\" BIGINT NOT NULL DEFAULT 0, "
                         "\"B1\" BIGINT NOT NULL DEFAULT 0, \"SHOMARHDOVOM\" BIGINT NOT NULL DEFAULT 0)")
              .arg(lineTextColumns()),
          QStringLiteral("CREATE INDEX \"ANFOLANZA44_HEADER\" ON \"ANFOLANZA44\" (\"HEADER_PRIMAR\", \"PRIMAR\")")};
}

QStringList ValueSetsSql() {
  QStringList sql;
  for (const ValueSet& s : ValueSets()) {
    // Entries 1 to 3 name the text columns, so each layout must have at least four entries; entry
    // 0 is not used, as the key is written out as "ID".
    const QStringList cols = LayoutColumns(s.layout);
    sql << QStringLiteral("CREATE TABLE %1 (\"ID\" {ID}, \"%2\" TEXT, \"%3\" TEXT, \"%4\" TEXT)")
               .arg(db::Dialect::quote(s.table), cols[1], cols[2], cols[3]);
  }
  return sql;
}

// Demonstration rows: code, text.
struct DemoRow {
  // Kept as text even when it looks numeric: "26.1" and "26.11" are separate codes. It is read as
  // Latin-1 when stored, so Persian belongs in text.
  const char* code;
  QString text;
};

// The table name must match exactly, case included ("…-Job" but "…-gender"); an unknown name gives
// no rows, and its table then stays empty.
std::vector<DemoRow> demoRows(const QString& table) {
  if (table == QLatin1String("IRX-SNOMED_Frequency"))
    return {{"229797004", QStringLiteral("Once daily")}, {"229799001", QStringLiteral("Twice a day")},
            {"229798009", QStringLiteral("Three times daily")}, {"307439001", QStringLiteral("Four times daily")}};
  if (table == QLatin1String("IRX-SNOMED_Route"))
    return {{"26643006", QStringLiteral("Oral route")}, {"78421000", QStringLiteral("Intramuscular route")},
            {"6064005", QStringLiteral("Topical route")}};
  if (table == QLatin1String("IRX-SNOMEDCT_DrugShape"))
    return {{"385055001", QStringLiteral("Tablet")}, {"385049006", QStringLiteral("Capsule")},
            {"385023001", QStringLiteral("Oral solution")}, {"385219001", QStringLiteral("Injection solution")}};
  if (table == QLatin1String("IRX-SNOMEDCT_Religion"))
    return {{"1", QStringLiteral("اسلام")}, {"2", QStringLiteral("مسيحيت")}, {"3", QStringLiteral("زرتشتي")}};
  if (table == QLatin1String("IRX-thritaEHR-admissionType"))
    return {{"1", QStringLiteral("سرپايي")}, {"2", QStringLiteral("بستري")}};
  if (table == QLatin1String("IRX-thritaEHR-birthDateAccuracy"))
    return {{"1", QStringLiteral("روز، ماه و سال")}, {"2", QStringLiteral("ماه و سال")}, {"3", QStringLiteral("سال")}};
  if (table == QLatin1String("IRX-thritaEHR-educationLevel"))
    return {{"1", QStringLiteral("بي سواد")}, {"2", QStringLiteral("ديپلم")}, {"3", QStringLiteral("کارشناسي")}};
  if (table == QLatin1String("IRX-thritaEHR-gender"))
    return {{"1", QStringLiteral("مرد")}, {"2", QStringLiteral("زن")}, {"3", QStringLiteral("دوجنسي/ نامشخص")}};
  if (table == QLatin1String("IRX-thritaEHR-insuranceBox"))
    return {{"1", QStringLiteral("کارکنان دولت")}, {"2", QStringLiteral("ساير اقشار")}, {"16", QStringLiteral("روستاييان")},
            {"26.1", QStringLiteral("بيمه شدگان اجباري")}, {"26.11", QStringLiteral("بيمه شدگان اختياري")}};
  if (table == QLatin1String("IRX-thritaEHR-insurer"))
    return {{"1", QStringLiteral("بيمه سلامت")}, {"2", QStringLiteral("تامين اجتماعي")},
            {"3", QStringLiteral("نيروهاي مسلح")}, {"5", QStringLiteral("بيمه حمايتي")}};
  if (table == QLatin1String("IRX-thritaEHR-Job"))
    return {{"1", QStringLiteral("کارمند")}, {"2", QStringLiteral("آزاد")}, {"3", QStringLiteral("خانه دار")}};
  if (table == QLatin1String("IRX-thritaEHR-maritalStatus"))
    return {{"1", QStringLiteral("مجرد")}, {"2", QStringLiteral("متاهل")}};
  if (table == QLatin1String("IRX-ISO_3166-1"))
    return {{"IR", QStringLiteral("ايران")}, {"AF", QStringLiteral("افغانستان")}, {"IQ", QStringLiteral("عراق")}};
  return {};
}

}  // namespace

// Databases made before the dispensed lines had a table of their own kept them in
// "ANFOLANZA4", which is the triage's call table: they move, rows and all.
void MoveLinesOutOfCallTable(db::Connection& conn) {
  if (!conn.database().tables().contains(QStringLiteral("ANFOLANZA4"))) return;
  // "OPRUID" tells the two uses of the name apart: a table without it is taken for the triage's
  // calls and left alone. Without this check those calls would be renamed away.
  if (conn.database().record(QStringLiteral("ANFOLANZA4")).indexOf(QStringLiteral("OPRUID")) < 0) return;
  // An index keeps its name when its table is renamed, so the old one is dropped and rebuilt under
  // the name LinesSql() gives it. The rename needs "EHRLINES" not to exist yet.
  conn.exec(QStringLiteral("DROP INDEX IF EXISTS \"ANFOLANZA4_OPRUID\""));
  conn.exec(QStringLiteral("ALTER TABLE \"ANFOLANZA4\" RENAME TO \"EHRLINES\""));
  conn.exec(QStringLiteral("CREATE INDEX \"EHRLINES_OPRUID\" ON \"EHRLINES\" (\"OPRUID\", \"PRIMAR\")"));
}

// Step 2 must come before step 3, which looks for the lines under "EHRLINES". The VARCHAR(100) in
// the CREATE statements is therefore not the final width: step 3 takes those columns to
// kOperatorWidth. In "APRIN4" the column is "OPRATO", without the last R.
std::vector<db::Migration> HealthRecordMigrations() {
  QStringList all = LinesSql();
  all << ItemsSql() << ArchiveSql() << ValueSetsSql();
  return {{kModule, 1, all, {}},
          {kModule, 2, {}, MoveLinesOutOfCallTable},
          // The operator's whole display name on the lines, their archive and the print.
          db::WidenTextColumns(kModule, 3,
                               {{"EHRLINES", "OPRATOR", kOperatorWidth},
                                {"ANFOLANZA44", "OPRATOR", kOperatorWidth},
                                {"APRIN4", "OPRATO", kOperatorWidth}})};
}

void SeedHealthRecordDemo(db::Connection& conn) {
  for (const ValueSet& s : ValueSets()) {
    const QString t = db::Dialect::quote(s.table);
    // One existing row is enough to leave a table untouched, so installed value sets are not mixed
    // with demonstration rows and a second run adds no duplicates. The name is quoted because it
    // contains hyphens.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt() > 0) continue;
    const QStringList cols = LayoutColumns(s.layout);
    for (const DemoRow& r : demoRows(s.table))
      db::InsertRow(conn, s.table, {{cols[1], QLatin1String(r.code)}, {cols[2], r.text}, {cols[3], QString()}});
  }
}

}  // namespace eprescription::healthrecord
