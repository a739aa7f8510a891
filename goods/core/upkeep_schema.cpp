#include "goods/core/upkeep_schema.h"

#include <QStringList>

#include "db/connection.h"

namespace goods {

namespace {

QString snapshotSql() {
  QStringList c;
  c << "\"RID\" {ID}" << "\"COD1\" BIGINT NOT NULL";
  for (const char* col : {"COD2", "Name1", "Name2", "Name3", "FORM", "DOZ", "FORM1", "DOZ1", "PRODUC", "COD5",
                          "GROHKA", "SALE", "SALE1", "BUY", "SUPPLY", "SUPPLY1"})
    c << QStringLiteral("\"%1\" VARCHAR(150) NOT NULL DEFAULT ''").arg(QLatin1String(col));
  return QStringLiteral("CREATE TABLE \"D1\" (%1)").arg(c.join(QStringLiteral(", ")));
}

QString nationalListSql() {
  QStringList c;
  c << "\"ID\" {ID}";
  for (const char* col : {"IRC", "RxCode", "GenericCode", "FullEnBrandName", "PackageCount", "ConsumerPrice",
                          "FaName", "NationalId"})
    c << QStringLiteral("\"%1\" VARCHAR(300) NOT NULL DEFAULT ''").arg(QLatin1String(col));
  c << "\"a1\" VARCHAR(10) NOT NULL DEFAULT '0'";
  for (const char* col : {"a2", "a3", "b1", "b2", "b3"})
    c << QStringLiteral("\"%1\" VARCHAR(100) NOT NULL DEFAULT ''").arg(QLatin1String(col));
  return QStringLiteral("CREATE TABLE \"IRX\" (%1)").arg(c.join(QStringLiteral(", ")));
}

// The monograph's ten topics sit in columns named like the goods row's stock columns.
QString monographSql() {
  QStringList c;
  c << "\"COD1\" {ID}" << "\"NAME1\" VARCHAR(300) NOT NULL DEFAULT ''"
    << "\"COD5\" VARCHAR(10) NOT NULL DEFAULT ''";
  for (const char* col : {"STO3", "DR1", "DR2", "DR3", "DR4", "DR5", "DR6", "DR7", "STO1", "STO2"})
    c << QStringLiteral("\"%1\" TEXT").arg(QLatin1String(col));
  return QStringLiteral("CREATE TABLE \"DAROO\" (%1)").arg(c.join(QStringLiteral(", ")));
}

// The sale lines by date, for sums of sales over a date range.  Another module may
// have made it already; a database without the sale lines has nothing to index.
void salesDateIndex(db::Connection& conn) {
  if (!db::TableNames(conn).contains(QStringLiteral("C22"))) return;
  conn.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS \"C22_TARIKH\" ON \"C22\" (\"TARIKH\", \"COD1\")"));
}

}  // namespace

std::vector<db::Migration> GoodsUpkeepMigrations() {
  return {
      {"goods_upkeep", 1,
       {snapshotSql(), "CREATE UNIQUE INDEX \"D1_COD1\" ON \"D1\" (\"COD1\")", nationalListSql(),
        "CREATE INDEX \"IRX_FREE\" ON \"IRX\" (\"GenericCode\", \"a1\", \"ID\")",
        "CREATE INDEX \"IRX_RXCODE\" ON \"IRX\" (\"RxCode\")", monographSql(),
        "CREATE INDEX \"DAROO_COD5\" ON \"DAROO\" (\"COD5\")",
        "CREATE INDEX \"D_BARCOD10\" ON \"D\" (\"BARCOD10\")"},
       salesDateIndex},
  };
}

}  // namespace goods
