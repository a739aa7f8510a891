#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "common/core/money.h"
#include "goods/core/stock_documents.h"

namespace db {
class Connection;
}

// The lines of the purchase return being entered: the operator's rows of the work table
// "BA" ("OPRUID" = the operator's user id).  A line names a goods item, the count sent
// back, its unit price and amount, and the location the goods leave ("ANTGAL"), and keeps
// a preview of its move: the goods row's stock when the line was added (the plain
// columns) and after the count left (the "1" columns).  Adding a line changes no stock;
// registration does.
namespace returns {

using common::Rials;
using Operator = goods::WorkOwner;  // the owner of work rows: user id and display name

// The four locations a return takes goods from, typed as a digit: "0" the main pharmacy,
// "1" to "3" the stores.  Returns the location's name, or an empty text for anything else.
QString LocationFromTyped(const QString& text);
// The location a stored name stands for, when it is one of the four.
std::optional<goods::Location> ReturnLocation(const QString& name);

// One line as the screen adds it: the current goods item, the fields as typed, and the
// header fields a line needs before it may be added.
struct LineDraft {
  qint64 cod1 = 0;     // 0 when no goods item is current
  QString count;       // "2", "2.5"
  QString unitPrice;   // whole rials; empty when the amount is given
  QString amount;      // the line amount; empty when worked out from the price
  QString location;    // "داروخانه", "انبار1" ...
  QString supplier;    // the header's supplier
  QString reference;   // the header's reference invoice number
};

enum class AddLineStatus {
  kAdded,
  kIncomplete,       // a field of the line is empty: nothing is said
  kNoSupplier,       // the header's supplier is empty
  kUnknownLocation,  // not one of the four locations
  kBadCount,         // not a positive number with at most two decimals
  kBadAmount,        // a price or amount that is not whole rials
  kDuplicate,        // the goods item is already on the return
  kNoGoods,          // the goods row is gone
};

struct AddLineResult {
  AddLineStatus status = AddLineStatus::kAdded;
  QString message;  // Persian; empty for kAdded and kIncomplete
  bool added() const { return status == AddLineStatus::kAdded; }
};

inline const QString kDuplicateMessage = QStringLiteral("نام اين کالا قبلا ثبت گرديده است.");
inline const QString kBadCountMessage = QStringLiteral("تعداد را به صورت عددي بزرگتر از صفر وارد کنيد.");
inline const QString kBadAmountMessage = QStringLiteral("قيمت و مبلغ را به صورت عدد صحيح ريالي وارد کنيد.");
inline const QString kUnknownLocationMessage =
    QStringLiteral("محل برگشت را با يک رقم وارد کنيد: 0 داروخانه، 1 تا 3 انبارها.");

// The refusal of a line's price or amount that is no whole rials: the one rule of a
// figure past the line total's eighteen digits (purchases::kMaxLineTotal) when the
// amount typed is one, else kBadAmountMessage.
QString BadAmountMessage(const QString& amount);

// The line's amount and unit price from what was typed: the amount as typed, or count ×
// price; the price as typed, or amount ÷ count (each to the nearest rial, a half to the
// even neighbour).  std::nullopt with the status when a text is no number.
struct LinePrice {
  Rials unitPrice = 0, amount = 0;
};
struct LinePriceResult {
  AddLineStatus status = AddLineStatus::kAdded;
  LinePrice price;
};
LinePriceResult PriceLine(const QString& count, const QString& unitPrice, const QString& amount);

// A unit price typed as a whole number below 1 rial ("0", "00") is no price: the field
// is emptied when it is left, so that the line's amount is asked for instead.
bool UnitPriceIsEmptied(const QString& unitPrice);

// Adds a line for the operator: refuses an item already on the return (unless its price
// is 0), numbers the line the largest number plus one and numbers the operator's lines
// 1, 2, 3 ... in their order.
AddLineResult AddReturnLine(db::Connection& conn, const Operator& op, const LineDraft& draft);

// One line of the work table, as the lines grid shows it.
struct WorkLine : goods::WorkLineView {
  QString location;
  Rials unitPrice = 0, amount = 0;
};
std::vector<WorkLine> OperatorLines(db::Connection& conn, qint64 ownerId);

// The sum of the operator's line amounts.
Rials GoodsTotal(db::Connection& conn, qint64 ownerId);

// Deletes one of the operator's lines and numbers the rest 1, 2, 3 ...; false when the
// row is not the operator's.
bool DeleteReturnLine(db::Connection& conn, qint64 ownerId, qint64 rid);

// Empties the operator's rows of the work table and of the edit copy.
void ClearReturnWork(db::Connection& conn, qint64 ownerId);

// The grand total: goods total − discount + levy + services.  A discount above the goods
// total is refused (std::nullopt).
struct Amounts {
  Rials goods = 0, discount = 0, levy = 0, services = 0;
};
std::optional<Rials> GrandTotal(const Amounts& a);
// The discount a whole percentage of the goods total gives (a half to the even neighbour).
Rials DiscountFromPercent(Rials goodsTotal, qint64 percent);

}  // namespace returns
