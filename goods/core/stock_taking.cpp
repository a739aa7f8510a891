#include "goods/core/stock_taking.h"

#include <QStringList>

#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"
#include "goods/core/goods_schema.h"

namespace goods {

int EmptyStockTaking(db::Connection& conn) {
  db::Transaction tx(conn);
  // The next snapshot fills the table afresh: on PostgreSQL it is emptied whole, with no
  // dead rows left for the fill to step over; held from the count to the commit.
  if (conn.dialect().isPostgres()) conn.exec(QStringLiteral("LOCK TABLE \"D1\" IN ACCESS EXCLUSIVE MODE"));
  const int n = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"D1\"")).toInt();
  conn.exec(conn.dialect().emptyTable(QStringLiteral("\"D1\"")));
  tx.commit();
  return n;
}

BeforeStatus TakeStockBefore(db::Connection& conn, int* rows) {
  db::Transaction tx(conn);
  // SQLite's write transaction already excludes the other workstation; PostgreSQL
  // needs the table itself, or both would find it empty and both insert.
  if (conn.dialect().isPostgres()) conn.exec(QStringLiteral("LOCK TABLE \"D1\" IN EXCLUSIVE MODE"));
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"D1\"")).toInt() > 0) return BeforeStatus::kNotEmpty;
  auto text = [](const char* col) { return QStringLiteral("CAST(\"%1\" AS VARCHAR(150))").arg(QLatin1String(col)); };
  const QStringList source = {QStringLiteral("\"COD1\""), text("COD2"), text("NAME1"), text("NAME2"), text("NAME3"),
                              text("FORM"), text("DOZ"), text("FORM1"), text("DOZ1"), text("PRODUC"), text("COD5"),
                              text("GROHKA"), text("SALE"), text("SALE1"), text("BUY"), text("SUPPLY")};
  db::Query q(conn, QStringLiteral("INSERT INTO \"D1\" (\"COD1\", \"COD2\", \"Name1\", \"Name2\", \"Name3\", \"FORM\", "
                                   "\"DOZ\", \"FORM1\", \"DOZ1\", \"PRODUC\", \"COD5\", \"GROHKA\", \"SALE\", "
                                   "\"SALE1\", \"BUY\", \"SUPPLY\") SELECT %1 FROM \"D\" WHERE \"USABLE\" = ? "
                                   "ORDER BY \"COD1\"")
                        .arg(source.join(QStringLiteral(", "))));
  q.add(kUsableYes).exec();
  if (rows) *rows = q.rowsAffected();
  tx.commit();
  return BeforeStatus::kTaken;
}

int TakeStockAfter(db::Connection& conn) {
  db::Transaction tx(conn);
  // One joined update over the whole snapshot (both databases take UPDATE … FROM); a
  // snapshot row whose item has since been deleted keeps what it had.
  db::Query q(conn, QStringLiteral("UPDATE \"D1\" SET \"SUPPLY1\" = CAST(\"D\".\"SUPPLY\" AS VARCHAR(150)) "
                                   "FROM \"D\" WHERE \"D\".\"COD1\" = \"D1\".\"COD1\""));
  q.exec();
  const int n = q.rowsAffected();
  tx.commit();
  return n;
}

}  // namespace goods
