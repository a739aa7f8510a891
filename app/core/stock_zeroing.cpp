/*
 * Sets stock to zero for all goods or one group, keeps a log of each zeroing, and marks goods
 * without stock as not in use. ZeroStock turns the request into a list of moves and applies them
 * to the selection in one transaction with the log row, so neither is stored without the other.
 * Both writing functions take effect only at their commit.
 */
#include "app/core/stock_zeroing.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "goods/core/goods_schema.h"
#include "goods/core/stock.h"
#include "goods/core/stock_changes.h"

namespace app {
namespace {
// Empty until a test sets it, and then kept for later zeroings until it is replaced.
std::function<void(db::Connection&)>& zeroingHook() {
  static std::function<void(db::Connection&)> hook;
  return hook;
}
}  // namespace

void SetZeroingHookForTesting(std::function<void(db::Connection&)> hook) { zeroingHook() = std::move(hook); }

int ZeroStock(db::Connection& conn, const ZeroingRequest& request) {
  using goods::Location;
  using goods::StockMove;
  std::vector<StockMove> moves;
  if (request.storesOnly) {
    // The stores are numbered from 1, whereas the full zeroing below counts locations from 0.
    for (int s = 1; s <= 3; ++s) moves.push_back(StockMove::Set(goods::StoreLocation(s), goods::Quantity()));
  } else {
    for (int i = 0; i < goods::kLocationCount; ++i) moves.push_back(StockMove::Set(Location(i), goods::Quantity()));
  }
  QVariantMap others;
  // Stays empty for a group or a stores-only request, so those leave the minimum stocks and the
  // order quantity as they are.
  if (!request.storesOnly && !request.group) {
    others.insert(QStringLiteral("MINTOT"), 10000);
    others.insert(QStringLiteral("MINDUR"), 10000);
    others.insert(QStringLiteral("SEFARESH"), 1);
  }
  db::Transaction tx(conn);
  db::InsertRow(conn, QString::fromLatin1(kZeroingLogTable),
                {{"TARIKG", request.date}, {"NBE", request.time}, {"OPRATO", request.operatorName},
                 {"OPRUID", request.operatorId}});
  const goods::GoodsSelection selection =
      request.group ? goods::GoodsSelection::Group(*request.group) : goods::GoodsSelection::All();
  const int changed = goods::ApplyStockMovesToSelection(
      conn, selection, moves, {goods::kChangeZeroing, request.operatorId, request.date, request.time}, others);
  // Called between the last write and the commit, so an exception thrown by the hook leaves before
  // anything is committed, the log row included.
  if (zeroingHook()) zeroingHook()(conn);
  tx.commit();
  return changed;
}

QVector<ZeroingLogRow> ReadZeroingLog(db::Connection& conn) {
  QVector<ZeroingLogRow> rows;
  db::Query q(conn, QStringLiteral("SELECT \"OPRATO\", \"TARIKG\", \"NBE\" FROM \"%1\" ORDER BY \"PRIMAR\"")
                        .arg(QString::fromLatin1(kZeroingLogTable)));
  q.exec();
  while (q.next()) rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
  return rows;
}

int DeactivateGoodsWithoutStock(db::Connection& conn) {
  db::Transaction tx(conn);
  // The last condition passes over goods already marked, so the returned count holds only rows
  // changed now: a second run straight after gives 0. The cast makes the bound zero a number for
  // the comparison with "SUPPLY".
  db::Query q(conn, QStringLiteral("UPDATE \"D\" SET \"USABLE\" = ? WHERE \"SUPPLY\" = CAST(? AS NUMERIC) AND \"USABLE\" <> ?"));
  q.add(goods::kUsableNo).add(0).add(goods::kUsableNo).exec();
  const int n = q.rowsAffected();
  tx.commit();
  return n;
}

}  // namespace app
