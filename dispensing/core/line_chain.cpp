/*
 * Holds what the steps of one line hand to each other, and derives the count of the companion that
 * follows a part.
 */
#include "dispensing/core/line_chain.h"

#include "dispensing/core/line_checks.h"

namespace dispensing {

void LineChain::typeApprovedPrice(const QString& price) {
  typedPrice_ = price;
  typedMark_ = QStringLiteral("1");
}

// A pending merge, restCompanion, items and the click depth survive, since they belong to the
// chain.
void LineChain::nextItem() {
  typedPrice_.reset();
  typedMark_.clear();
  override_.clear();
  pricingFailed_ = false;
  forNothingAgreed_ = false;
}

void LineChain::mergeInto(qint64 rid, qint64 cod1) { merge_ = Merge{rid, cod1}; }

std::optional<qint64> LineChain::takeMerge(const QString& cod1) {
  const std::optional<Merge> m = merge_;
  // Cleared before the comparison, so a mismatch uses it up too.
  merge_.reset();
  if (!m || QString::number(m->cod1) != cod1.trimmed()) return std::nullopt;
  return m->rid;
}

std::optional<CompanionStep> CompanionOf(const QString& k, const QString& k2, const QString& partCount,
                                         bool partNonInsured) {
  bool ok = false;
  const qint64 code = k.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  const std::optional<common::Quantity> n = ParseLineCount(partCount);
  if (!n) return std::nullopt;
  return CompanionStep{code, CompanionCount(*n, k2), partNonInsured};
}

common::Quantity CompanionOwnCount(const CompanionStep& step, const QString& companionK2) {
  // The two doublings stack: a part of 3 with "$" on both rows gives 6, then 12.
  return CompanionCount(step.count, companionK2);
}

}  // namespace dispensing
