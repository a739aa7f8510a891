#pragma once
#include <QDate>
#include <QString>
#include <optional>

// Solar Hijri dates as the whole system keeps them: text "yyyy/mm/dd" (two-digit month
// and day), the eight-digit form "yyyymmdd", month and weekday names.  Conversions use
// the Persian calendar of ICU, which agrees with the official calendar.
namespace common {

struct ShamsiYmd {
  int year = 0, month = 0, day = 0;
  bool operator==(const ShamsiYmd&) const = default;
};

// Gregorian year, month, day → "yyyy/mm/dd".
QString MiladiToShamsi(int year, int month, int day);
QString MiladiToShamsi(const QDate& date);

// Kept for the date fields that apply it: month 09 day 31 becomes month 10 day 01.
// True dates never have that form, so it leaves them as they are.
QString NormalizeShamsiDate(const QString& date);

// Today's date (from the program's clock, platform::Today()).
QString ShamsiToday();

// "1403/07/08" → "14030708".  Text that is not a date text gives "".
QString ShamsiDigits(const QString& date);

// "01".."12" → month name; anything else → std::nullopt (the caller keeps its text).
std::optional<QString> ShamsiMonthName(const QString& twoDigitMonth);

// ISO weekday 1 (Monday) .. 7 (Sunday) → name; anything else → "".
QString PersianWeekdayName(int isoWeekday);

// Checks and conversions for typed dates.
bool IsShamsiLeapYear(int year);
int ShamsiMonthLength(int year, int month);  // 0 for a month outside 1..12
std::optional<ShamsiYmd> ParseShamsiDate(const QString& text);  // strict "yyyy/mm/dd", a real day
bool IsValidShamsiDate(const QString& text);
std::optional<QDate> ShamsiToMiladi(const QString& text);
QString FormatShamsi(const ShamsiYmd& d);
// The date text n days after (or before, for negative n) a valid date text; "" when invalid.
QString AddShamsiDays(const QString& text, int days);

}  // namespace common
