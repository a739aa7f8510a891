/*
 * Prepares typed text for messages and comparison, recognises the digit and minus characters a
 * user may type, and words the refusals for number fields.
 */
#include "common/core/typed_text.h"

#include "common/core/money.h"

namespace common {

QString QuotedInput(const QString& typed) {
  constexpr int kMost = 40;
  const QString whole = typed.trimmed();
  QString line = whole.section(QLatin1Char('\n'), 0, 0).trimmed();
  if (line.size() > kMost) line = line.left(kMost);
  // Comparing with the whole input catches both a cut line and dropped further lines: "abc", a
  // line break and "def" give "abc…", and 45 characters give 40 plus the ellipsis.
  if (line.size() < whole.size()) line += QChar(0x2026);
  return line;
}

// Each letter is replaced by exactly one other, so length and positions stay the same.
QString FoldKafYeh(QStringView text) {
  QString folded = text.toString();
  for (QChar& c : folded) {
    switch (c.unicode()) {
      case 0x0643: c = QChar(0x06A9); break;  // Arabic kaf
      case 0x064A:                            // Arabic yeh
      case 0x0649: c = QChar(0x06CC); break;  // alef maksura
      default: break;
    }
  }
  return folded;
}

bool IsMinusSign(QChar c) {
  return c == QLatin1Char('-') || c == QChar(0x2212) || c == QChar(0x2013) || c == QChar(0x2010);
}

QString MinusRefusal(const QString& field) {
  return QStringLiteral("«%1» عدد منفي نمي پذيرد.").arg(field);
}

// Accepts ASCII, Persian and Arabic-Indic digits.
bool IsTypedDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= 0x06F0 && u <= 0x06F9) || (u >= 0x0660 && u <= 0x0669);
}

QString DigitsOnlyRefusal(const QString& field) {
  return QStringLiteral("«%1» فقط رقم مي پذيرد.").arg(field);
}

QString AmountTooLargeRefusal(const QString& field, qint64 most) {
  return QStringLiteral("«%1» حداکثر %2 ريال مي‌پذيرد.").arg(field, FormatRials(most));
}

}  // namespace common
