#include "transfers/core/transfer_schema.h"

#include <QString>
#include <QStringList>

#include "goods/core/goods_schema.h"

namespace transfers {

namespace {

// The goods item and the move of one line, then its stock snapshot: the plain columns
// and the "1" columns.
QStringList LineColumnsSql() {
  QStringList c;
  c << "\"RADEF\" INTEGER" << "\"COD1\" BIGINT" << "\"NAME1\" VARCHAR(500)" << "\"NAME3\" VARCHAR(500)"
    << "\"FORM\" VARCHAR(500)" << "\"DOZ\" VARCHAR(500)" << "\"FORM1\" VARCHAR(500)" << "\"DOZ1\" VARCHAR(200)"
    << "\"GROHKA\" VARCHAR(200)" << "\"ANTGAL\" VARCHAR(50)" << "\"1ANTGA\" VARCHAR(50)";
  for (const QString& s : goods::StockColumns()) {
    c << QStringLiteral("\"%1\" VARCHAR(50)").arg(s);
    c << QStringLiteral("\"1%1\" VARCHAR(50)").arg(s);
  }
  return c;
}

QStringList TablesSql() {
  const QStringList line = LineColumnsSql();
  QStringList work = {"\"RID\" {ID}"};
  work << line << "\"NAMBER\" VARCHAR(50)" << "\"OPRATO\" VARCHAR(200)" << "\"OPRUID\" BIGINT";

  QStringList registered = {"\"PRIMAR\" {ID}", "\"NUMFA\" BIGINT NOT NULL"};
  registered << line << "\"NAMBER\" NUMERIC(19,4)";

  // "EDITNO" counts the re-registrations, so that a sheet changed by another workstation
  // since it was loaded is told apart.
  QStringList header = {"\"RID\" {ID}", "\"NUMFA\" BIGINT NOT NULL", "\"SHOMAR\" BIGINT NOT NULL"};
  for (const char* c : {"NUMFAM", "NUMEOP", "SAAT", "TARIKH", "TARIK1", "TOZIHT", "NUMEOV", "SAATV", "TARIKV", "OPRATO"})
    header << QStringLiteral("\"%1\" VARCHAR(500)").arg(QLatin1String(c));
  header << QStringLiteral("\"VRAISH\" VARCHAR(50) NOT NULL DEFAULT 'عدم ويرايش'")
         << "\"EDITNO\" BIGINT NOT NULL DEFAULT 0" << "\"OPRUID\" BIGINT";

  QStringList log = {"\"RID\" {ID}", "\"SHOMAR\" BIGINT"};
  for (const char* c : {"NUMFAM", "NUMEOP", "SAAT", "TARIKH", "TARIK1", "TOZIHT", "OPRATO", "SAATV", "TARIKV"})
    log << QStringLiteral("\"%1\" VARCHAR(500)").arg(QLatin1String(c));

  QStringList sheetPrint = {"\"RID\" {ID}", "\"OPRUID\" BIGINT"};
  for (const char* c : {"SHOMAR", "NUMFAM", "NUMEOP", "OPRATO", "TARIKH", "TOZIHT", "NBE", "TARIKG", "username"})
    sheetPrint << QStringLiteral("\"%1\" VARCHAR(500)").arg(QLatin1String(c));
  QStringList listPrint = {"\"RID\" {ID}", "\"OPRUID\" BIGINT"};
  for (const char* c : {"NBE", "OPRATO", "TARIKG"}) listPrint << QStringLiteral("\"%1\" VARCHAR(500)").arg(QLatin1String(c));

  QStringList sql;
  sql << QStringLiteral("CREATE TABLE \"M\" (%1)").arg(work.join(", "))
      << "CREATE INDEX \"M_OPRUID\" ON \"M\" (\"OPRUID\", \"RADEF\")"
      << QStringLiteral("CREATE TABLE \"MM\" (%1)").arg(work.join(", "))
      << "CREATE INDEX \"MM_OPRUID\" ON \"MM\" (\"OPRUID\")"
      << QStringLiteral("CREATE TABLE \"M2\" (%1)").arg(header.join(", "))
      << "CREATE UNIQUE INDEX \"M2_NUMFA\" ON \"M2\" (\"NUMFA\")"
      << "CREATE INDEX \"M2_TARIKH\" ON \"M2\" (\"TARIKH\", \"SAAT\", \"NUMFA\")"
      << "CREATE INDEX \"M2_TARIK1\" ON \"M2\" (\"TARIK1\")"
      << QStringLiteral("CREATE TABLE \"M22\" (%1)").arg(registered.join(", "))
      << "CREATE UNIQUE INDEX \"M22_NUMFA\" ON \"M22\" (\"NUMFA\", \"RADEF\")"
      << "CREATE INDEX \"M22_COD1\" ON \"M22\" (\"COD1\")"
      << QStringLiteral("CREATE TABLE \"ZM2\" (%1)").arg(log.join(", "))
      << QStringLiteral("CREATE TABLE \"MPRIN1\" (%1)").arg(sheetPrint.join(", "))
      << QStringLiteral("CREATE TABLE \"MPRIN2\" (%1)").arg(listPrint.join(", "));
  sql << db::CounterTableSql(QStringLiteral("MMMMM"), QStringLiteral("RPIMAR"));
  // Sheets brought over from older data without an edit mark read as never edited.
  sql << "UPDATE \"M2\" SET \"VRAISH\" = 'عدم ويرايش' WHERE \"VRAISH\" = ''";
  return sql;
}

}  // namespace

std::vector<db::Migration> TransferMigrations() { return {{kModule, 1, TablesSql(), {}}}; }

}  // namespace transfers
