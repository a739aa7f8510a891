#pragma once
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariantMap>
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

// The caption a refusal names a goods screen's field by ("MaskEdit7" and "DBEdit15" are
// both "قيمت فروش مصوبه بيمه"); empty for a field without one.
QString FieldCaption(const QString& fieldName);
// Why a field reaching its length limit was emptied, naming it: "«caption» حداکثر 9 رقم
// مي‌پذيرد؛ عدد 10 رقمي پاک شد." for a limit of 10.
QString LengthLimitMessage(const QString& fieldName);

// Whether a saved edit would replace a stored approved price ("SALE1") above 0 with 0
// (or an emptied one): changes as the screen would write them, start the row as read.
bool ZeroesApprovedPrice(const QVariantMap& changes, const QVariantMap& start);
inline const QString kZeroApprovedPriceQuestion =
    QStringLiteral("قيمت فروش مصوبه بيمه صفر شده است (قيمت ثبت شده: %1 ريال). با قيمت صفر ثبت شود؟");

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
