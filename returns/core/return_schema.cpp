#include "returns/core/return_schema.h"

#include <QString>
#include <QStringList>

namespace returns {

namespace {

// The goods item, count, amounts and location of one line, then its stock snapshot: the
// plain columns before the line's move and the "1" columns after it.
QStringList LineColumnsSql() {
  QStringList c;
  c << "\"RADEF\" INTEGER" << "\"COD1\" BIGINT" << "\"NAME1\" VARCHAR(500)" << "\"NAME3\" VARCHAR(500)"
    << "\"FORM\" VARCHAR(500)" << "\"DOZ\" VARCHAR(500)" << "\"FORM1\" VARCHAR(500)" << "\"DOZ1\" VARCHAR(200)"
    << "\"GROHKA\" VARCHAR(200)" << "\"BUYUNI\" BIGINT" << "\"BUYTOT\" BIGINT"
    << "\"DATAAN\" VARCHAR(10)" << "\"ANTGAL\" VARCHAR(50)";
  for (const char* s : {"STO1", "STO2", "STO3", "SUPSTO", "SUPDRU", "STODRU", "DRTOTA", "SUPPLY"}) {
    c << QStringLiteral("\"%1\" VARCHAR(50)").arg(QLatin1String(s));
    c << QStringLiteral("\"1%1\" VARCHAR(50)").arg(QLatin1String(s));
  }
  return c;
}

QStringList TablesSql() {
  const QStringList line = LineColumnsSql();
  QStringList work = {"\"RID\" {ID}"};
  work << line << "\"NAMBER\" VARCHAR(50)" << "\"OPRATO\" VARCHAR(200)" << "\"OPRUID\" BIGINT";

  QStringList registered = {"\"PRIMAR\" {ID}", "\"NUMFA\" BIGINT NOT NULL"};
  // The count is a number here, as the goods reports read it.
  registered << line << "\"NAMBER\" NUMERIC(19,4)" << "\"SAAT\" VARCHAR(20)" << "\"TARIKH\" VARCHAR(20)" << "\"NUMEFR\" VARCHAR(200)";

  // "EDITNO" counts the re-registrations, so that a return changed on another workstation
  // since it was loaded is told apart.
  // "SHOMAR" is empty only inside the registration's own transaction.
  QStringList header = {"\"NUMFA\" {ID}", "\"SHOMAR\" BIGINT"};
  for (const char* c : {"NUMFAM", "TARIKM", "NUMEFR", "NUMEOP", "SAAT", "TARIKH", "TARIK1", "NUMEOV", "SAATV",
                        "TARIKV", "OPRATO"})
    header << QStringLiteral("\"%1\" VARCHAR(200)").arg(QLatin1String(c));
  for (const char* c : {"JAMBAH", "TAKHFI", "AVAREZ", "KHDAMA", "JAMTOT"})
    header << QStringLiteral("\"%1\" BIGINT NOT NULL DEFAULT 0").arg(QLatin1String(c));
  header << "\"TOZIHT\" VARCHAR(2000)" << QStringLiteral("\"VRAISH\" VARCHAR(50) NOT NULL DEFAULT 'عدم ويرايش'")
         << "\"EDITNO\" BIGINT NOT NULL DEFAULT 0" << "\"OPRUID\" BIGINT";

  QStringList log = {"\"RID\" {ID}", "\"SHOMAR\" BIGINT"};
  for (const char* c : {"NUMFAM", "NUMEFR", "NUMEOP", "SAAT", "TARIKH", "TARIK1", "OPRATO", "SAATV", "TARIKV"})
    log << QStringLiteral("\"%1\" VARCHAR(200)").arg(QLatin1String(c));
  for (const char* c : {"JAMBAH", "TAKHFI", "AVAREZ", "KHDAMA", "JAMTOT"})
    log << QStringLiteral("\"%1\" BIGINT NOT NULL DEFAULT 0").arg(QLatin1String(c));
  log << "\"TOZIHT\" VARCHAR(2000)";

  QStringList invoicePrint = {"\"RID\" {ID}", "\"OPRUID\" BIGINT"};
  for (const char* c : {"SHOMAR", "NUMFAM", "NUMEFR", "NUMEOP", "OPRATO", "SAAT", "TARIKH", "JAMBAH", "TAKHFI", "AVAREZ",
                        "KHDAMA", "JAMTOT", "TOZIHT", "NBE", "TARIKG", "JAFARS", "username"})
    invoicePrint << QStringLiteral("\"%1\" VARCHAR(500)").arg(QLatin1String(c));
  QStringList listPrint = {"\"RID\" {ID}", "\"OPRUID\" BIGINT"};
  for (const char* c : {"NBE", "OPRATO", "TARIKG"}) listPrint << QStringLiteral("\"%1\" VARCHAR(500)").arg(QLatin1String(c));

  QStringList sql;
  sql << QStringLiteral("CREATE TABLE \"BA\" (%1)").arg(work.join(", "))
      << "CREATE INDEX \"BA_OPRUID\" ON \"BA\" (\"OPRUID\", \"RADEF\")"
      << QStringLiteral("CREATE TABLE \"BAA\" (%1)").arg(work.join(", "))
      << "CREATE INDEX \"BAA_OPRUID\" ON \"BAA\" (\"OPRUID\")"
      << QStringLiteral("CREATE TABLE \"BA2\" (%1)").arg(header.join(", "))
      << "CREATE UNIQUE INDEX \"BA2_SHOMAR\" ON \"BA2\" (\"SHOMAR\")"
      << "CREATE INDEX \"BA2_TARIKH\" ON \"BA2\" (\"TARIKH\", \"SAAT\", \"NUMFA\")"
      << "CREATE INDEX \"BA2_TARIK1\" ON \"BA2\" (\"TARIK1\")"
      << QStringLiteral("CREATE TABLE \"BA2-2\" (%1)").arg(registered.join(", "))
      << "CREATE UNIQUE INDEX \"BA2-2_NUMFA\" ON \"BA2-2\" (\"NUMFA\", \"RADEF\")"
      << "CREATE INDEX \"BA2-2_COD1\" ON \"BA2-2\" (\"COD1\")"
      << QStringLiteral("CREATE TABLE \"ZBA2\" (%1)").arg(log.join(", "))
      << QStringLiteral("CREATE TABLE \"BPRIN1\" (%1)").arg(invoicePrint.join(", "))
      << QStringLiteral("CREATE TABLE \"BPRIN2\" (%1)").arg(listPrint.join(", "));
  // Return numbers go on from the largest one held (the first is 1000) and are never
  // handed out twice, also after the highest return was deleted.
  sql << db::CounterTableSql(QStringLiteral("BBBBB"))
      << "UPDATE \"BBBBB\" SET \"PRIMAR\" = (SELECT COALESCE(MAX(\"SHOMAR\"), 999) FROM \"BA2\")";
  // Returns brought over from older data without an edit mark read as never edited.
  sql << "UPDATE \"BA2\" SET \"VRAISH\" = 'عدم ويرايش' WHERE \"VRAISH\" = ''";
  return sql;
}

}  // namespace

std::vector<db::Migration> ReturnMigrations() { return {{kModule, 1, TablesSql(), {}}}; }

}  // namespace returns
