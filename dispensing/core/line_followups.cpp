#include "dispensing/core/line_followups.h"

#include "dispensing/core/line_checks.h"
#include "dispensing/core/rule_values.h"

namespace dispensing {

common::Quantity CompanionCount(common::Quantity count, const QString& k2) {
  if (k2 != QLatin1String("$")) return count;
  return count + count;
}

bool CompanionMerges(const QString& existingMark, const QString& coverageMark, const QString& newMark) {
  if (existingMark == kInsured) return coverageMark != kNonInsured && newMark != kNonInsured;
  return coverageMark == kNonInsured;
}

std::optional<QString> MergedCount(const QString& a, const QString& b) {
  const std::optional<common::Quantity> x = ParseLineCount(a);
  const std::optional<common::Quantity> y = ParseLineCount(b);
  if (!x || !y) return std::nullopt;
  return (*x + *y).toString();
}

}  // namespace dispensing
