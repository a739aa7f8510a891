#include "goods/core/upkeep_schema.h"

#include <QStringList>

#include "db/connection.h"
#include "db/dialect.h"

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

// PostgreSQL writes a row's new version beside the old one without touching any index
// (a "HOT" update) only when no indexed column changes and the page has room.  The
// runs here rewrite thousands of rows at once:
// - the price copy writes "SALE1" and the national list matching "BARCOD10" of most
//   goods rows; an index on either column makes each such row enter the goods table's
//   twenty-odd indexes afresh (most over folded names), seconds for a whole catalogue
//   instead of a fraction of one.  The searches by these two columns (an approved
//   price, a prescription code) read the table instead, as the search by the second
//   sale price always has: some tens of milliseconds.
// - the matching marks each list entry it gives ("a1"), and the snapshot's "after"
//   step writes "SUPPLY1" of every snapshot row: neither column indexed, and pages kept
//   partly free for the new versions.  The free entries of a generic code are found
//   by the code alone.
// SQLite writes only the indexes whose columns change; its indexes stay as they are.
void rowsRewrittenInPlace(db::Connection& conn) {
  if (!conn.dialect().isPostgres()) return;
  conn.exec(QStringLiteral("DROP INDEX IF EXISTS \"D_SALE1\""));
  conn.exec(QStringLiteral("DROP INDEX IF EXISTS \"D_BARCOD10\""));
  conn.exec(QStringLiteral("DROP INDEX IF EXISTS \"IRX_FREE\""));
  conn.exec(QStringLiteral("CREATE INDEX \"IRX_GENERIC\" ON \"IRX\" (\"GenericCode\", \"ID\")"));
  const struct {
    const char* table;
    int fillfactor;  // percent of each page filled by inserts
  } rewritten[] = {{"IRX", 70}, {"D1", 50}};
  for (const auto& r : rewritten) {
    const QString t = db::Dialect::quote(QLatin1String(r.table));
    conn.exec(QStringLiteral("ALTER TABLE %1 SET (fillfactor = %2)").arg(t).arg(r.fillfactor));
    // The rows already stored are rewritten into such pages.
    conn.exec(QStringLiteral("CLUSTER %1 USING %2").arg(t, db::Dialect::quote(QLatin1String(r.table) + QStringLiteral("_pkey"))));
    conn.exec(QStringLiteral("ALTER TABLE %1 SET WITHOUT CLUSTER").arg(t));
  }
}

// The snapshot is filled whole at once (a row for every usable goods item), and each row
// written enters every index of the table.  On SQLite the row key is the table's own, so
// its one index is that of the goods code; on PostgreSQL the key "RID" was a second index,
// a third of the fill's log records.  There the goods code, unique already, becomes the
// key instead ("RID" keeps numbering the rows).
void snapshotKeyedByGoods(db::Connection& conn) {
  if (!conn.dialect().isPostgres()) return;
  conn.exec(QStringLiteral("ALTER TABLE \"D1\" DROP CONSTRAINT \"D1_pkey\""));
  conn.exec(QStringLiteral("ALTER TABLE \"D1\" ADD CONSTRAINT \"D1_COD1\" PRIMARY KEY USING INDEX \"D1_COD1\""));
}

}  // namespace

std::vector<db::Migration> GoodsUpkeepMigrations() {
  return {
      {"goods_upkeep", 1,
       {snapshotSql(), "CREATE UNIQUE INDEX \"D1_COD1\" ON \"D1\" (\"COD1\")", nationalListSql(),
        "CREATE INDEX \"IRX_FREE\" ON \"IRX\" (\"GenericCode\", \"a1\", \"ID\")",
        "CREATE INDEX \"IRX_RXCODE\" ON \"IRX\" (\"RxCode\")", monographSql(),
        "CREATE INDEX \"DAROO_COD5\" ON \"DAROO\" (\"COD5\")",
        "CREATE INDEX IF NOT EXISTS \"D_BARCOD10\" ON \"D\" (\"BARCOD10\")"},
       salesDateIndex},
      {"goods_upkeep", 2, {}, rowsRewrittenInPlace},
      // The code system of the national drug code, and one more column the list carries.
      // The health record's search by brand-name prefix lists its drugs in "RxCode"
      // order: walking this index in that order, the names are compared in the index
      // itself and only the drugs found are read.
      {"goods_upkeep", 3,
       {"ALTER TABLE \"IRX\" ADD COLUMN \"b4\" VARCHAR(100) NOT NULL DEFAULT ''",
        "ALTER TABLE \"IRX\" ADD COLUMN \"B5\" VARCHAR(100) NOT NULL DEFAULT ''",
        "CREATE INDEX \"IRX_RXCODE_BRAND\" ON \"IRX\" (\"RxCode\", \"ID\", \"FullEnBrandName\")"},
       {}},
      {"goods_upkeep", 4, {}, snapshotKeyedByGoods},
  };
}

}  // namespace goods
