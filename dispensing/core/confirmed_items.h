#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "common/core/money.h"

namespace db {
class Connection;
}

// The lines of a sale priced from what an insurer confirmed share the confirmed items:
// each confirmed item (a generic code, the count the insurer confirmed and its shares) is
// claimed by its lines together, never more.  A line goes to the items of its goods'
// generic code: the item that names its goods first, then the others in the
// confirmation's order, the first with room for the whole line; a goods code counts only
// for goods of the item's generic code.  The lines of one item are priced cumulatively:
// the first n units of c carry n/c of the item's approved total and organisation share
// (half to even), and the line that takes its last unit takes exactly what is left, so
// that together they claim the item's count, shares and total.  The counter prices a new
// line so (the lines already entered keep their amounts), the registration checks the
// lines so, and a correction of a claimed sale prices its lines so.
namespace dispensing {

// One item the insurer confirmed.
struct ConfirmedItem {
  QString generic;        // its generic code
  qint64 goodsCode = 0;   // the goods it names; 0 for none
  QString name;           // as a refusal names it
  common::Quantity count; // the count confirmed; 0: confirmed without a count
  common::Rials organisation = 0, insured = 0, total = 0;
  qint64 key = 0;         // its line at the insurer ("LINEKEY"); 0 when not known
};

// What a line claims of an item.
struct ItemShares {
  common::Rials organisation = 0, insured = 0, total = 0;
  bool operator==(const ItemShares&) const = default;
};

// A line of the sale, in line order.
struct ItemLine {
  qint64 goodsCode = 0;
  QString generic;              // its goods' generic code; empty when not known
  common::Quantity count;
  std::optional<ItemShares> kept;  // a line whose amounts stand as they are
};

// Where a line went.
struct ItemPlacement {
  std::optional<std::size_t> item;  // the item it claims from
  bool confirmed = false;           // an item of its goods was confirmed (placed, or refused for room)
  std::optional<std::size_t> full;  // refused: the item of its goods with the most room
  ItemShares shares;                // what it claims (kept, or its part of the item)
};

// Whether a line of these goods belongs to the item: goods of its generic code, or (an item
// confirmed without one) the goods it names.
bool ItemHoldsGoods(const ConfirmedItem& item, qint64 goodsCode, const QString& generic);

// Places and prices the lines, in order (see above).  A kept line is placed as any other
// and keeps its amounts; the others of its item share what the kept ones left.
std::vector<ItemPlacement> PlaceOnConfirmedItems(const std::vector<ConfirmedItem>& items,
                                                 const std::vector<ItemLine>& lines);

// The count of the item no placed line has taken.
common::Quantity CountLeft(const std::vector<ConfirmedItem>& items, const std::vector<ItemLine>& lines,
                           const std::vector<ItemPlacement>& placed, std::size_t item);

// A line for which no item of its goods has room: %1 the item, %2 the count confirmed,
// %3 the count left of it.
QString ItemFullRefusal(const QString& item, common::Quantity confirmed, common::Quantity left);

// The items of the owner's last hand-back, in the confirmation's order.
std::vector<ConfirmedItem> HandedBackItems(db::Connection& conn, qint64 owner);

// The line entered at the counter while an insurer's prescription is in hand.
struct HandBackLinePrice {
  bool confirmed = false;  // an item of the goods was confirmed: the line is the insurer's
  qint64 key = 0;          // the item's line at the insurer
  ItemShares shares;       // what the line claims
  QString refusal;         // no item of the goods has room for it: nothing is priced
};
// Prices count units of the goods against the owner's hand-back, after the owner's work
// lines that carry its identifier (all but replacing, the line a count edit rewrites).
// Nothing when no prescription is in hand.
std::optional<HandBackLinePrice> PriceFromHandBack(db::Connection& conn, qint64 owner, qint64 goodsCode,
                                                   const QString& generic, common::Quantity count,
                                                   std::optional<qint64> replacing = std::nullopt);

// Whether a line is stored outside insurance: marked «غيربيمه اي» where its goods carry a
// mark of their own.  A line of goods without one is stored unmarked whatever its pricing
// said (a generic missing from the insurer's price list), and so counts against the items
// of the prescription it carries as any insured line: the counter prices it against them.
bool StoredOutsideInsurance(const QString& goodsMark, const QString& lineMark);

// The owner's work lines that carry the prescription in hand, as the registration claims
// them: the first refusal of a line the insurer did not price that claims an organisation
// share (typed before the hand-back), of a line beyond its item, or of an item whose
// lines claim more than it, or empty.
QString HandBackLinesBeyondConfirmation(db::Connection& conn, qint64 owner);

// The lines of one item claim more than the insurer confirmed of it: %1 the item.
inline const QString kItemClaimedBeyondConfirmation = QStringLiteral(
    "رديف هاي «%1» روي هم بيش از آنچه بيمه براي آن تاييد کرده است (تعداد يا سهم سازمان) ادعا مي کنند و نسخه ثبت "
    "نمي شود.\n"
    "رديف ها را حذف و دوباره وارد کنيد، يا با F9 از نسخه منتقل شده صرف نظر کنيد.");

}  // namespace dispensing
