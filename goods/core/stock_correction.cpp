/*
 * Checks and stores a stock figure typed by hand. CorrectStock refuses a column outside
 * CorrectableColumns() or text that is no number, and then takes one of two paths: the order
 * quantity is written directly, while a location is first compared under lock with the figure the
 * operator saw and then set through ApplyStockMove. Its early returns inside the transaction come
 * before commit, so they store nothing.
 */
#include "goods/core/stock_correction.h"

#include "common/core/money.h"
#include "db/connection.h"
#include "db/transaction.h"
#include "goods/core/goods_schema.h"

namespace goods {

const QStringList& CorrectableColumns() {
  static const QStringList cols = LocationColumns() + QStringList{QStringLiteral("SEFARESH")};
  return cols;
}

bool AccessCodeMatches(db::Connection& conn, const QString& typed) {
  if (typed.isEmpty()) return false;
  const QVariant code = conn.scalar(QStringLiteral("SELECT \"DASTRE\" FROM \"ADASTR\" ORDER BY \"RID\" LIMIT 1"));
  return common::CodeMatches(code.toString(), typed);
}

bool IsNegativeFigure(const QString& typed) {
  const std::optional<Quantity> q = ParseCount(typed);
  return q && *q < Quantity();
}

CorrectionResult CorrectStock(db::Connection& conn, qint64 cod1, const QString& column, const QString& shown,
                              const QString& typed) {
  if (!CorrectableColumns().contains(column)) return {false, QStringLiteral("اين ستون با دست اصلاح نمي شود."), {}};
  const std::optional<Quantity> now = ParseCount(typed);
  if (!now) return {false, QStringLiteral("موجودي را با رقم وارد کنيد (مانند 12 يا 2.5)."), {}};
  if (column == QLatin1String("SEFARESH")) {
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("UPDATE \"D\" SET \"SEFARESH\" = ? WHERE \"COD1\" = ?"), {now->toString(), cod1});
    tx.commit();
    return {true, {}, std::nullopt};
  }
  const std::optional<Quantity> before = ParseCount(shown.trimmed().isEmpty() ? QStringLiteral("0") : shown);
  if (!before) return {false, QStringLiteral("موجودي پيشين اين کالا عدد نيست."), {}};
  // The dereference relies on the column check above: a name that gets this far comes from
  // LocationColumns().
  const Location location = *LocationFromColumn(column);
  // The location read under the row's lock: the typed figure stands only over the figure
  // the operator saw; a change made elsewhere meanwhile is shown, not overwritten.
  db::Transaction tx(conn);
  const Quantity stored = ApplyStockPlan(conn, {{cod1, {}, true}}).front().before.at(location);
  // Compared before the unchanged-figure test, so with 5 shown, 5 typed and 3 stored the operator
  // is told of the 3 instead of getting a silent success.
  if (stored != *before)
    return {false, kStockChangedElsewhere.arg(stored.toString()), std::nullopt};
  if (*now == *before) return {true, {}, std::nullopt};
  const StockSnapshot snap = ApplyStockMove(conn, cod1, StockMove::Set(location, *now));
  tx.commit();
  return {true, {}, snap};
}

}  // namespace goods
