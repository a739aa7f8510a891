#pragma once
#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>

// Input rules of the goods screen's fields, kept apart from the widgets.
namespace goods {

// Which characters a field takes.
enum class KeySet {
  Any,
  Digits,          // 0-9, blank, and the control keys (Backspace, Enter, Esc, Ctrl+P/Q/R)
  DigitsAndMinus,  // the same and "-"
};
// Whether a typed character reaches the field.
bool AcceptsKey(KeySet set, QChar c);

// A field whose text is emptied when it reaches limit characters (so the longest text
// that stays is limit - 1).  Returns the text to show.
QString ApplyLengthLimit(const QString& text, int limit);

// The limits of the goods screen's fields, by field name ("MaskEdit5", "DBEdit18"...);
// 0 for a field without one.
int LengthLimit(const QString& fieldName);
// The key set of a field, by name.
KeySet FieldKeySet(const QString& fieldName);

// Expiry lists: years from "1386" on, months "01".."12", days "01".."31".  The years
// run to lastYear (by default ten years after today's, so goods bought today can be
// given their expiry).
QStringList ExpiryYears(int lastYear = 0);
QStringList ExpiryMonths();
QStringList ExpiryDays();
// The eight digits "yyyymmdd" of a choice in all three lists, or "" when one is missing.
QString ExpiryDigits(const QString& year, const QString& month, const QString& day);
// The three list texts a stored expiry shows: empty, or not above zero, shows none.
struct ExpiryParts {
  QString year, month, day;
};
ExpiryParts SplitExpiry(const QString& dataan);

// The price field's remembered value on entering: empty counts as 0.
std::optional<qint64> PriceFieldValue(const QString& text);

}  // namespace goods
