#pragma once
#include <QSet>
#include <QString>
#include <optional>

#include "common/core/money.h"

// What follows a line once it is in the work table: the companion goods item that the
// goods row names (column "K") is added with it, merged with a line of the companion the
// operator already has.
namespace dispensing {

// The companion's count: the line's count, doubled when the line's goods row marks its
// companion with "$" in "K2".
common::Quantity CompanionCount(common::Quantity count, const QString& k2);

// Whether the new companion line takes the place of the operator's existing line of the
// companion (the existing count is then added to it):
//   existingMark      the existing line's coverage mark "ARTICL";
//   coverageMark      the companion's coverage entry "KHAREJ" for the sale type, when
//                     there is one, else the companion goods row's own "ARTICL";
//   newMark           the new companion line's coverage mark.
// An insured existing line merges with a companion that is insured on the list, unless
// the new line is non-insured; a line that is not insured merges with a companion that is
// non-insured on the list.
bool CompanionMerges(const QString& existingMark, const QString& coverageMark, const QString& newMark);

// The sum of two counts (a template count and an existing line's count), in the shortest
// decimal text; std::nullopt when either is no count.
std::optional<QString> MergedCount(const QString& a, const QString& b);

// The payable after a line, rounded to tens for the till: a last digit above 5 rounds up,
// 5 and below round down ("1236" gives "1240", "1235" gives "1230", "6" gives "10");
// amounts of more than 8 digits, and texts that are not plain digits, stay as they are.
QString PayableRoundedToTens(const QString& payable);

// The running amount: the payable added to the previous sale's amount as the screen shows
// it, signed and of any length ("1,250,000", "-1,247,500", "980"; a text of another shape
// counts as 0), written with "," every three digits when it has 4 to 8 digits and as
// plain digits otherwise, after a "-" when it is negative.  Both figures are signed: a
// customer return's payable is money given back (common::SignedBySaleType), taken from
// the previous sale.
QString RunningAmount(const QString& previousSale, const QString& payable);

// The goods items a chain of additions has already added (the line itself, its surplus,
// its companion, the companion's companion ...): an item already in the chain is not
// added again as a companion, so items that name each other end the chain.
class CompanionChain {
 public:
  // True when the item is new to the chain (and records it).
  bool enter(qint64 cod1) {
    if (seen_.contains(cod1)) return false;
    seen_.insert(cod1);
    return true;
  }
  bool contains(qint64 cod1) const { return seen_.contains(cod1); }
  void clear() { seen_.clear(); }

 private:
  QSet<qint64> seen_;
};

}  // namespace dispensing
