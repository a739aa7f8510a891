#include "dispensing/core/line_followups.h"

#include "dispensing/core/line_checks.h"
#include "dispensing/core/rule_values.h"

namespace dispensing {

common::Quantity CompanionCount(common::Quantity count, const QString& k2) {
  if (k2 != QLatin1String("$")) return count;
  return common::Quantity::FromHundredths(count.hundredths() * 2);
}

bool CompanionMerges(const QString& existingMark, const QString& coverageMark, const QString& newMark) {
  if (existingMark == kInsured) return coverageMark != kNonInsured && newMark != kNonInsured;
  return coverageMark == kNonInsured;
}

std::optional<QString> MergedCount(const QString& a, const QString& b) {
  const std::optional<common::Quantity> x = ParseLineCount(a);
  const std::optional<common::Quantity> y = ParseLineCount(b);
  if (!x || !y) return std::nullopt;
  return common::Quantity::FromHundredths(x->hundredths() + y->hundredths()).toString();
}

}  // namespace dispensing
