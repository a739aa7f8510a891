#pragma once
#include <QString>
#include <optional>

#include "common/core/money.h"
#include "dispensing/core/line_followups.h"

// One line's chain of steps on the dispensing screen: the coverage question and the
// operator's override, the approved price typed for this line, the pricing, the merge
// with a line already in the prescription, the rest of a count split and the companion
// goods that follow each part.  The screen makes one when a line is started and drops it
// when the line (with its rest and companions) is added or abandoned, so nothing of one
// line reaches the next.
namespace dispensing {

// The companion that follows one part of a line (the line, or the insured part and the
// non-insured rest of a split, each in turn): its goods code, its count, and whether it
// is non-insured like the part it follows.
struct CompanionStep {
  qint64 cod1 = 0;
  common::Quantity count;
  bool nonInsured = false;
  bool splitRest = false;  // it follows a split's rest: a second line of the companion
};

class LineChain {
 public:
  // ---- The current item of the chain (the line, then each companion in turn).

  // An approved price typed on the line holds for this item only; the goods row keeps
  // its own.  The coverage rules and the amounts read typedMark() ("1" while they have
  // not used it up); the price itself stays the item's price until the item ends.
  void typeApprovedPrice(const QString& price);
  bool hasTypedPrice() const { return typedPrice_.has_value(); }
  QString typedMark() const { return typedMark_; }
  void setTypedMark(const QString& mark) { typedMark_ = mark; }
  // The unit approved price the item is priced and stored with: the typed one, else the
  // goods row's.
  QString approvedPrice(const QString& goodsSale1) const { return typedPrice_ ? *typedPrice_ : goodsSale1; }

  // "آزاد" or "بيمه" chosen by the operator ("A"): the checks ask no coverage question.
  void setOverride(const QString& mark) { override_ = mark; }
  QString overrideMark() const { return override_; }

  // The last pricing of the item: an item whose pricing failed is not added.
  void setPriced(bool ok) { pricingFailed_ = !ok; }
  bool pricingFailed() const { return pricingFailed_; }

  // The item ends (its line is in, the companion comes next): what was the item's goes.
  void nextItem();

  // The dispenser agreed to sell the item without a price (SellsForNothing): asked once
  // for the item, never for the next.
  void agreeToSellForNothing() { forNothingAgreed_ = true; }
  bool agreedToSellForNothing() const { return forNothingAgreed_; }

  // ---- A merge: the next line of goods item cod1 takes the place of line rid.
  void mergeInto(qint64 rid, qint64 cod1);
  // The line the addition of a line of cod1 replaces, if any; the merge is then used up
  // (a merge for another item is dropped as well: it belonged to a step that ended).
  std::optional<qint64> takeMerge(const QString& cod1);
  void dropMerge() { merge_.reset(); }
  bool mergePending() const { return merge_.has_value(); }

  // ---- Nesting of the add button's clicks (the rest of a split, the companions).
  void enterClick() { ++depth_; }
  void leaveClick() { --depth_; }
  int depth() const { return depth_; }
  // The click adds a split's non-insured rest.
  bool surplus = false;
  // The goods items already added by the chain: items naming each other end it.
  CompanionChain items;
  // The companion of a split's rest, added after the companion of the insured part.
  std::optional<CompanionStep> restCompanion;

 private:
  std::optional<QString> typedPrice_;
  QString typedMark_;
  QString override_;
  bool pricingFailed_ = false;
  bool forNothingAgreed_ = false;
  struct Merge {
    qint64 rid;
    qint64 cod1;
  };
  std::optional<Merge> merge_;
  int depth_ = 0;
};

// The companion of a part: none when the part's goods row names no companion ("k"
// empty or no code) or the part's count is no count; the count doubles when the part's
// goods row marks it "$" in "K2".
std::optional<CompanionStep> CompanionOf(const QString& k, const QString& k2, const QString& partCount,
                                         bool partNonInsured);

// The companion's count once its own goods row is current: doubled again when the
// companion's own "K2" is "$".
common::Quantity CompanionOwnCount(const CompanionStep& step, const QString& companionK2);

}  // namespace dispensing
