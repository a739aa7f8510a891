#include "dispensing/core/rule_values.h"

namespace dispensing {

ConversionError::ConversionError(const QString& text)
    : std::runtime_error(QStringLiteral("'%1' is not a valid number").arg(text).toStdString()), text_(text) {}

bool IsNonInsuredForm(const QString& articl) {
  return articl == kNonInsured || articl == QStringLiteral("غير بيمه اي") ||
         articl == QStringLiteral("غيربيمه  اي");
}

common::Rials ReadAmount(const QString& text) {
  // ParseRials also takes thousands separators; the fields hold plain digits, but an
  // amount written "12,000" is still the same amount.
  const common::Parsed<common::Rials> r = common::ParseRials(text);
  if (!r) throw ConversionError(text);
  return *r;
}

common::Quantity ReadCount(const QString& text) {
  const common::Parsed<common::Quantity> q = common::Quantity::Parse(text);
  if (q) return *q;
  if (q.error() == common::ParseError::kOutOfRange) {
    // Zero is a count (its amounts are zero); negatives are not.
    const QString t = text.trimmed();
    bool digit = false, zero = true;
    for (QChar c : t) {
      if (c.isDigit()) {
        digit = true;
        if (c.digitValue() != 0) zero = false;
      } else if (c != QLatin1Char('.') && c != QChar(0x066B)) {
        zero = false;
      }
    }
    if (digit && zero) return common::Quantity();
  }
  throw ConversionError(text);
}

common::Percent ReadPercent(const QString& text) {
  const common::Parsed<common::Percent> p = common::Percent::Parse(text);
  if (!p) throw ConversionError(text);
  return *p;
}

bool IsPercent(const QString& text) {
  const common::Parsed<common::Percent> p = common::Percent::Parse(text);
  if (p) return true;
  if (p.error() == common::ParseError::kOutOfRange) return false;
  throw ConversionError(text);
}

}  // namespace dispensing
