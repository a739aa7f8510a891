/*
 * Checks, prices and stores the lines of a return while it is being typed, and works out its
 * totals. AddReturnLine runs the typed fields through ReturnLocation and PriceLine before it opens
 * a transaction, then appends a row carrying the goods item's stock before and after the move.
 * OperatorLines and GoodsTotal read those rows back by the operator's id. Nothing is kept in
 * memory between calls: the state is the operator's rows in the work table.
 */
#include "returns/core/return_lines.h"
#include "returns/core/return_document.h"

#include "common/core/book_amounts.h"
#include "common/core/money.h"
#include "common/core/typed_text.h"
#include "db/connection.h"
#include "db/line_numbers.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "goods/core/goods_schema.h"
#include "purchases/core/entry_rules.h"
#include "transfers/core/locations.h"

namespace returns {

namespace {

const QString kWork = QStringLiteral("BA");

AddLineResult Refused(AddLineStatus status, const QString& message = QString()) {
  AddLineResult r;
  r.status = status;
  r.message = message;
  return r;
}

}  // namespace

// Digits from a Persian keyboard count too: "۲" becomes "2" and gives "انبار2", while "12" gives
// the empty text.
QString LocationFromTyped(const QString& text) {
  const QString t = common::LatinDigits(text.trimmed());
  if (t == QLatin1String("0")) return transfers::kPharmacy;
  if (t == QLatin1String("1") || t == QLatin1String("2") || t == QLatin1String("3"))
    return QStringLiteral("انبار") + t;
  return {};
}

std::optional<goods::Location> ReturnLocation(const QString& name) {
  const std::optional<goods::Location> l = transfers::LocationOf(name);
  if (!l) return std::nullopt;
  switch (*l) {
    case goods::Location::kStore1:
    case goods::Location::kStore2:
    case goods::Location::kStore3:
    case goods::Location::kPharmacy:
      return l;
    default:
      return std::nullopt;
  }
}

LinePriceResult PriceLine(const QString& countText, const QString& priceText, const QString& amountText) {
  LinePriceResult r;
  const std::optional<common::Quantity> count = purchases::ParseCount(countText);
  if (!count) {
    r.status = AddLineStatus::kBadCount;
    return r;
  }
  const bool hasPrice = !priceText.trimmed().isEmpty(), hasAmount = !amountText.trimmed().isEmpty();
  const std::optional<Rials> price = hasPrice ? purchases::ParseAmount(priceText) : std::nullopt;
  std::optional<Rials> amount = hasAmount ? purchases::ParseAmount(amountText) : std::nullopt;
  // An amount above the line limit is dropped here so that the next test refuses it like
  // unreadable text.
  if (amount && *amount > purchases::kMaxLineTotal) amount.reset();
  if ((hasPrice && !price) || (hasAmount && !amount) || (!hasPrice && !hasAmount)) {
    r.status = AddLineStatus::kBadAmount;
    return r;
  }
  // At least one figure is present by now, so each dereference reads one that was typed. With both
  // typed, both are kept as they are. A count of 2.5 at 1000 gives an amount of 2500; a count of 3
  // for 1000 gives a unit price of 333.
  r.price.unitPrice = price ? *price : purchases::UnitPriceFromTotal(*amount, *count).value_or(0);
  r.price.amount = amount ? *amount : purchases::LineTotal(*count, *price);
  return r;
}

bool UnitPriceIsEmptied(const QString& unitPrice) {
  const std::optional<Rials> price = purchases::ParseAmount(unitPrice);
  return price && *price < 1;
}

// TForm19::addLine compares a refusal's text with this one to choose the field that gets the
// focus, so both must take it from here.
QString BadAmountMessage(const QString& amount) {
  return common::AmountAbove(common::LatinDigits(amount.trimmed()), purchases::kMaxLineTotal)
             ? common::AmountTooLargeRefusal(QStringLiteral("بهاءخريدکل"), purchases::kMaxLineTotal)
             : kBadAmountMessage;
}

AddLineResult AddReturnLine(db::Connection& conn, const Operator& op, const LineDraft& d) {
  // An amount past what a line holds is told whatever else the line still lacks.
  if (common::AmountAbove(common::LatinDigits(d.amount.trimmed()), purchases::kMaxLineTotal))
    return Refused(AddLineStatus::kBadAmount, BadAmountMessage(d.amount));
  if (d.cod1 <= 0 || d.count.trimmed().isEmpty() || d.location.isEmpty() || d.reference.trimmed().isEmpty() ||
      (d.unitPrice.trimmed().isEmpty() && d.amount.trimmed().isEmpty()))
    return Refused(AddLineStatus::kIncomplete);
  // A line typed under a header without its supplier is told as the registration tells it.
  if (d.supplier.trimmed().isEmpty()) return Refused(AddLineStatus::kNoSupplier, kNoSupplierMessage);
  const std::optional<goods::Location> location = ReturnLocation(d.location);
  if (!location) return Refused(AddLineStatus::kUnknownLocation, kUnknownLocationMessage);
  const LinePriceResult priced = PriceLine(d.count, d.unitPrice, d.amount);
  if (priced.status == AddLineStatus::kBadCount) return Refused(AddLineStatus::kBadCount, kBadCountMessage);
  if (priced.status != AddLineStatus::kAdded) return Refused(priced.status, BadAmountMessage(d.amount));
  // PriceLine has already parsed this same text, so the value is present.
  const common::Quantity count = *purchases::ParseCount(d.count);

  // The item, the duplicate test, the stock and the new row share one transaction; a refusal below
  // leaves it uncommitted.
  db::Transaction tx(conn);
  std::optional<QVariantMap> row = goods::ReadLineItem(conn, d.cod1);
  if (!row) return Refused(AddLineStatus::kNoGoods, QStringLiteral("اين کالا در فهرست کالاها نيست."));
  // A line priced 0 may repeat an item. A worked-out price can be 0 too, as with an amount of 1
  // rial for a count of 4.
  if (priced.price.unitPrice != 0 && goods::WorkHoldsItem(conn, kWork, op.id, d.cod1))
    return Refused(AddLineStatus::kDuplicate, kDuplicateMessage);

  const goods::StockLevels before = goods::ReadStock(conn, d.cod1);
  goods::StockLevels after = before;
  after.at(*location) -= count;
  // The totals must follow the subtraction: when a store's 10 becomes 7.5 after a count of 2.5,
  // sums taken earlier would still hold the 10.
  after.recomputeTotals();

  row->insert(QStringLiteral("COD1"), d.cod1);
  row->insert(QStringLiteral("NAMBER"), count.toString());
  row->insert(QStringLiteral("BUYUNI"), priced.price.unitPrice);
  row->insert(QStringLiteral("BUYTOT"), priced.price.amount);
  row->insert(QStringLiteral("ANTGAL"), d.location);
  goods::PutSnapshot(*row, before, after, goods::PurchaseSnapshotColumns());
  goods::AppendWorkLine(conn, kWork, op, *row);
  tx.commit();
  return {};
}

std::vector<WorkLine> OperatorLines(db::Connection& conn, qint64 ownerId) {
  std::vector<WorkLine> out;
  // The order of these names fixes the indexes 0, 1 and 2 read below.
  for (auto& [shown, own] : goods::ShownWorkLines(conn, kWork, ownerId, {"ANTGAL", "BUYUNI", "BUYTOT"})) {
    WorkLine l{std::move(shown)};
    l.location = own.value(0).toString();
    l.unitPrice = own.value(1).toLongLong();
    l.amount = own.value(2).toLongLong();
    out.push_back(std::move(l));
  }
  return out;
}

Rials GoodsTotal(db::Connection& conn, qint64 ownerId) {
  db::Query q(conn, QStringLiteral("SELECT \"BUYTOT\" FROM \"BA\" WHERE \"OPRUID\" = ?"));
  q.add(ownerId).exec();
  Rials sum = 0;
  while (q.next()) sum = common::AddRials(sum, q.value(0).toLongLong());
  return sum;
}

bool DeleteReturnLine(db::Connection& conn, qint64 ownerId, qint64 rid) {
  return goods::DeleteWorkLine(conn, kWork, ownerId, rid);
}

void ClearReturnWork(db::Connection& conn, qint64 ownerId) { goods::ClearWork(conn, {kWork, QStringLiteral("BAA")}, ownerId); }

// A negative discount is refused as well; one equal to the goods total is allowed. Goods 1000,
// discount 100, levy 50 and services 20 give 970.
std::optional<Rials> GrandTotal(const Amounts& a) {
  if (a.discount < 0 || a.discount > a.goods) return std::nullopt;
  return purchases::GrandTotal(a.goods, a.discount, a.levy, a.services);
}

Rials DiscountFromPercent(Rials goodsTotal, qint64 percent) { return purchases::DiscountFromPercent(goodsTotal, percent); }

}  // namespace returns
