/*
 * Reads typed prices and sends them one of two ways: permanent ones to the goods row through the
 * catalogue, temporary ones to the price log alone. Parsing comes before any write, so a
 * PriceTextError leaves nothing behind.
 */
#include "dispensing/core/price_changes.h"

#include "goods/core/goods_item.h"
#include "goods/core/price_log.h"

namespace dispensing {

// The message is kept as UTF-8 for what(), the typed text unchanged for text().
PriceTextError::PriceTextError(const QString& text)
    : std::runtime_error(QStringLiteral("'%1' is not a valid price").arg(text).toStdString()), text_(text) {}

qint64 ReadTypedPrice(const QString& text) {
  const std::optional<qint64> p = goods::ParsePrice(text);
  if (!p) throw PriceTextError(text);
  return *p;
}

bool StoreApprovedPrice(db::Connection& conn, qint64 cod1, const QString& typed) {
  const qint64 price = ReadTypedPrice(typed);
  return goods::ChangeGoodsPrice(conn, cod1, goods::PriceKind::Approved, price,
                                 goods::price_action::kDispensingPermanent);
}

bool StoreSalePrice(db::Connection& conn, qint64 cod1, const QString& typed) {
  const qint64 price = ReadTypedPrice(typed);
  return goods::ChangeGoodsPrice(conn, cod1, goods::PriceKind::Sale, price, goods::price_action::kDispensingFree);
}

namespace {

qint64 logTemporary(db::Connection& conn, qint64 cod1, const QString& goodsName, qint64 oldPrice, const QString& typed,
                    goods::PriceKind kind, const QString& action) {
  const qint64 price = ReadTypedPrice(typed);
  // The old price is the caller's, not read from the goods row. With oldPrice 12000, "15000" is
  // logged and returned, while "12000" is returned without a log row.
  if (price != oldPrice) {
    goods::PriceChange c;
    c.cod1 = cod1;
    c.goodsName = goodsName;
    c.kind = kind;
    c.oldPrice = oldPrice;
    c.newPrice = price;
    c.action = action;
    goods::AppendPriceLog(conn, c);
  }
  return price;
}

}  // namespace

qint64 LogTemporarySalePrice(db::Connection& conn, qint64 cod1, const QString& goodsName, qint64 oldPrice,
                             const QString& typed) {
  return logTemporary(conn, cod1, goodsName, oldPrice, typed, goods::PriceKind::Sale,
                      goods::price_action::kDispensingFree);
}

qint64 LogTemporaryApprovedPrice(db::Connection& conn, qint64 cod1, const QString& goodsName, qint64 oldPrice,
                                 const QString& typed) {
  return logTemporary(conn, cod1, goodsName, oldPrice, typed, goods::PriceKind::Approved,
                      goods::price_action::kDispensingTemporary);
}

TypedPriceLeave ApprovedPriceOnLeaving(qint64 entryPrice, const QString& text) {
  // Tested before parsing, because an empty text parses as 0 and a cleared field would otherwise
  // become a change to 0.
  if (text.trimmed().isEmpty()) return {TypedPriceOutcome::kRestored, entryPrice};
  const std::optional<qint64> p = goods::ParsePrice(text);
  // With an entry price of 5000, "05000" is unchanged, "6000" is a change to 6000, and
  // "2147483648" is refused and leaves 5000.
  if (!p || *p > kMaxApprovedPrice) return {TypedPriceOutcome::kRefused, entryPrice};
  if (*p == entryPrice) return {TypedPriceOutcome::kUnchanged, entryPrice};
  return {TypedPriceOutcome::kChanged, *p};
}

// To be asked before StoreApprovedPrice, which makes no comparison with the limit itself.
bool ApprovedPriceStorable(const QString& typed) {
  const std::optional<qint64> p = goods::ParsePrice(typed.trimmed());
  return p && *p <= kMaxApprovedPrice;
}

QString StoreOptionalCode(db::Connection& conn, qint64 cod1, const QString& typed) {
  // The text returned is the one saved, so the caller receives "0" for an emptied field.
  const QString code = typed.isEmpty() ? QStringLiteral("0") : typed;
  goods::SaveGoodsEdit(conn, cod1, {{QStringLiteral("COD2"), code}});
  return code;
}

}  // namespace dispensing
