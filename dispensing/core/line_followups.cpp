#include "dispensing/core/line_followups.h"

#include <algorithm>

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

namespace {

bool plainDigits(const QString& t) {
  return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

QString PayableRoundedToTens(const QString& payable) {
  const qsizetype l = payable.size();
  if (l < 1 || l > 8 || !plainDigits(payable)) return payable;
  const int d = payable.back().digitValue();
  const QString before = payable.left(l - 1);
  if (d > 5) return QString::number(before.isEmpty() ? 1 : before.toLongLong() + 1) + QLatin1Char('0');
  return before + QLatin1Char('0');
}

QString RunningAmount(const QString& previousSale, const QString& payable) {
  // The previous sale as the screen shows it, signed and of any length ("-1,247,500" for
  // a customer return); a text of another shape counts as 0.
  const qint64 previous = common::ParseRials(previousSale.trimmed()).valueOr(0);
  // A customer return's payable is negative: it takes from the previous sale.
  const qint64 current = common::ParseRials(payable.trimmed()).valueOr(0);
  const qint64 sum = current + previous;
  QString text = QString::number(sum < 0 ? -sum : sum);
  if (text.size() >= 4 && text.size() <= 8)
    for (qsizetype i = text.size() - 3; i > 0; i -= 3) text.insert(i, QLatin1Char(','));
  return sum < 0 ? QLatin1Char('-') + text : text;
}

}  // namespace dispensing
