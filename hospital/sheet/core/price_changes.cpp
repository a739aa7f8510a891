/*
 * Turns a typed price or code into a write through the dispensing services and reports the result
 * as a GoodsChangeResult. Both prices share changePrice, while the code is compared with the
 * stored text here. A missing goods row becomes an outcome instead of a GoodsNotFound exception.
 */
#include "hospital/sheet/core/price_changes.h"

#include "db/connection.h"
#include "db/query.h"
#include "dispensing/core/price_changes.h"
#include "goods/core/price_log.h"
#include "goods/core/stock.h"

namespace hospital {

namespace {

// std::nullopt means no row; a NULL column gives an empty text. The column name is put into the
// SQL itself, as names cannot be bound, so pass literals only.
std::optional<QString> storedValue(db::Connection& conn, qint64 cod1, const char* column) {
  db::Query q(conn, QStringLiteral("SELECT \"%1\" FROM \"D\" WHERE \"COD1\" = ?").arg(QLatin1String(column)));
  q.add(cod1).exec();
  if (!q.next()) return std::nullopt;
  return q.value(0).toString();
}

GoodsChangeResult refused(const QString& message) { return {GoodsChangeOutcome::kRefused, message, {}}; }
GoodsChangeResult gone() { return {GoodsChangeOutcome::kNoGoods, kGoodsGoneMessage, {}}; }

// The service gets the trimmed text, while `stored` reports the parsed number in plain digits. An
// approved price must also pass ApprovedPriceStorable.
GoodsChangeResult changePrice(db::Connection& conn, qint64 cod1, const QString& typed, bool approved) {
  const QString text = typed.trimmed();
  if (text.isEmpty()) return refused(kEmptyPriceMessage);
  const std::optional<qint64> price = goods::ParsePrice(text);
  if (!price || (approved && !dispensing::ApprovedPriceStorable(text))) return refused(dispensing::kBadTypedPriceMessage);
  try {
    const bool changed = approved ? dispensing::StoreApprovedPrice(conn, cod1, text)
                                  : dispensing::StoreSalePrice(conn, cod1, text);
    return {changed ? GoodsChangeOutcome::kStored : GoodsChangeOutcome::kUnchanged, {}, QString::number(*price)};
  } catch (const goods::GoodsNotFound&) {
    return gone();
  }
}

}  // namespace

std::optional<QString> ApprovedPriceFieldStart(db::Connection& conn, qint64 cod1) {
  return storedValue(conn, cod1, "SALE1");
}

GoodsChangeResult ChangeApprovedPrice(db::Connection& conn, qint64 cod1, const QString& typed) {
  return changePrice(conn, cod1, typed, true);
}

GoodsChangeResult ChangeSalePrice(db::Connection& conn, qint64 cod1, const QString& typed) {
  return changePrice(conn, cod1, typed, false);
}

// Compared as text, so "07" replaces "7". An empty entry becomes "0" first, so clearing a code
// already "0" writes nothing. The row may vanish after the first read, hence the second check for
// it.
GoodsChangeResult ChangeOptionalCode(db::Connection& conn, qint64 cod1, const QString& typed) {
  const std::optional<QString> before = storedValue(conn, cod1, "COD2");
  if (!before) return gone();
  const QString code = typed.isEmpty() ? QStringLiteral("0") : typed;
  if (*before == code) return {GoodsChangeOutcome::kUnchanged, {}, code};
  try {
    return {GoodsChangeOutcome::kStored, {}, dispensing::StoreOptionalCode(conn, cod1, code)};
  } catch (const goods::GoodsNotFound&) {
    return gone();
  }
}

}  // namespace hospital
