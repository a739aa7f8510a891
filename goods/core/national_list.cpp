#include "goods/core/national_list.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"
#include "goods/core/bulk_rows.h"

namespace goods {

namespace {

// Goods with a generic code and no national codes yet.
const QString kWithoutCodes = QStringLiteral(
    "\"COD5\" <> ? AND \"COD5\" <> ? AND (\"BARCOD10\" = ? OR \"BARCOD10\" = ?)");
QVariantList withoutCodesValues() { return {QStringLiteral("0"), QString(""), QString(""), QStringLiteral("-")}; }
const QString kFree = QStringLiteral("0");

}  // namespace

int MatchNationalList(db::Connection& conn) {
  db::Transaction tx(conn);
  LockGoodsRows(conn, kWithoutCodes, withoutCodesValues());
  if (conn.dialect().isPostgres())
    conn.exec(QStringLiteral("SELECT \"ID\" FROM \"IRX\" WHERE \"a1\" = ? ORDER BY \"ID\" FOR UPDATE"), {kFree});
  ScratchTable pairs(conn, QStringLiteral("irx_pairs"),
                     {QStringLiteral("cod1 BIGINT PRIMARY KEY"), QStringLiteral("entry BIGINT"),
                      QStringLiteral("irc VARCHAR(300)"), QStringLiteral("rx VARCHAR(300)")});
  // The n-th goods item of a generic code takes the n-th free entry of that code.
  db::Query fill(conn, QStringLiteral(
                "INSERT INTO %1 (cod1, entry, irc, rx) "
                "SELECT g.\"COD1\", e.\"ID\", e.\"IRC\", e.\"RxCode\" FROM "
                "(SELECT \"COD1\", \"COD5\", ROW_NUMBER() OVER (PARTITION BY \"COD5\" ORDER BY \"COD1\") AS n "
                " FROM \"D\" WHERE %2) AS g "
                "JOIN (SELECT \"ID\", \"IRC\", \"RxCode\", \"GenericCode\", "
                " ROW_NUMBER() OVER (PARTITION BY \"GenericCode\" ORDER BY \"ID\") AS n "
                " FROM \"IRX\" WHERE \"a1\" = ?) AS e ON e.\"GenericCode\" = g.\"COD5\" AND e.n = g.n")
                .arg(pairs.name(), kWithoutCodes));
  for (const QVariant& v : withoutCodesValues()) fill.add(v);
  fill.add(kFree).exec();
  // Both updates below join the pairs: without their statistics the planner takes them for
  // a few rows and looks the list entries up one by one.
  const QString refresh = conn.dialect().refreshStatistics(pairs.name());
  if (!refresh.isEmpty()) conn.exec(refresh);
  conn.exec(QStringLiteral("UPDATE \"D\" SET \"BARCOD10\" = p.rx, \"BARCOD9\" = p.irc FROM %1 AS p "
                           "WHERE \"D\".\"COD1\" = p.cod1")
                .arg(pairs.name()));
  conn.exec(QStringLiteral("UPDATE \"IRX\" SET \"a1\" = ? WHERE \"ID\" IN (SELECT entry FROM %1)").arg(pairs.name()),
            {QStringLiteral("1")});
  const int matched = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(pairs.name())).toInt();
  tx.commit();
  return matched;
}

int ResetNationalCodes(db::Connection& conn, const QString& text) {
  db::Transaction tx(conn);
  LockGoodsRows(conn);
  // Only the rows that hold something else are written.
  db::Query q(conn, QStringLiteral("UPDATE \"D\" SET \"BARCOD10\" = ?, \"BARCOD9\" = ?, \"BARCOD8\" = ? "
                                   "WHERE \"BARCOD10\" <> ? OR \"BARCOD9\" <> ? OR \"BARCOD8\" <> ?"));
  q.add(text).add(text).add(text).add(text).add(text).add(text).exec();
  const int n = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"D\"")).toInt();
  conn.exec(QStringLiteral("UPDATE \"IRX\" SET \"a1\" = ? WHERE \"a1\" <> ?"), {kFree, kFree});
  tx.commit();
  return n;
}

}  // namespace goods
