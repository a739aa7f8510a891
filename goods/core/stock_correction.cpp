#include "goods/core/stock_correction.h"

#include "common/core/money.h"
#include "db/connection.h"
#include "db/transaction.h"
#include "goods/core/goods_schema.h"
#include "goods/core/stock_changes.h"

namespace goods {

const QStringList& CorrectableColumns() {
  static const QStringList cols = LocationColumns() + QStringList{QStringLiteral("SEFARESH")};
  return cols;
}

QString LocationName(Location location) {
  const int i = int(location);
  if (location == Location::kPharmacy) return QStringLiteral("داروخانه");
  if (i <= int(Location::kStore3)) return QStringLiteral("انبار%1").arg(i - int(Location::kStore1) + 1);
  return QStringLiteral("داروخانه فرعي%1").arg(i - int(Location::kSub1) + 1);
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
                              const QString& typed, qint64 operatorId) {
  if (!CorrectableColumns().contains(column)) return {false, QStringLiteral("اين ستون با دست اصلاح نمي شود."), {}, {}};
  const std::optional<Quantity> typedFigure = ParseCount(typed);
  if (!typedFigure) return {false, QStringLiteral("موجودي را با رقم وارد کنيد (مانند 12 يا 2.5)."), {}, {}};
  if (column == QLatin1String("SEFARESH")) {
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("UPDATE \"D\" SET \"SEFARESH\" = ? WHERE \"COD1\" = ?"), {typedFigure->toString(), cod1});
    tx.commit();
    return {true, {}, std::nullopt, {}};
  }
  const std::optional<Quantity> seen = ParseCount(shown.trimmed().isEmpty() ? QStringLiteral("0") : shown);
  if (!seen) return {false, QStringLiteral("موجودي پيشين اين کالا عدد نيست."), {}, {}};
  const Location location = *LocationFromColumn(column);
  db::Transaction tx(conn);
  // The typed figure replaces the one the operator saw, and only that one: a figure
  // changed meanwhile (a sale, another correction) is shown instead of overwritten.
  const Quantity stored = ReadStockForUpdate(conn, cod1).at(location);
  if (stored != *seen)
    return {false, kStockChangedElsewhere.arg(LocationName(location), stored.toString()), std::nullopt,
            stored.toString()};
  if (*typedFigure == stored) return {true, {}, std::nullopt, {}};
  const StockSnapshot snap = ApplyStockMove(conn, cod1, StockMove::Set(location, *typedFigure));
  RecordStockChanges(conn, {kChangeCorrection, operatorId, {}, {}}, {snap});
  tx.commit();
  return {true, {}, snap, {}};
}

}  // namespace goods
