#include "common/core/shamsi_date.h"

#include <unicode/ucal.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/clock.h"

namespace common {
namespace {

// Julian day number of 1970-01-01, the origin of ICU's millisecond clock.
constexpr qint64 kUnixEpochJulianDay = 2440588;
constexpr double kMillisPerDay = 86400000.0;

// The four-digit year of the date text limits the years we convert.
constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;

// One ICU Persian calendar per thread, opened on first use.  Opening a calendar loads
// locale data and costs far more than a conversion, and the conversions run in the
// screens' one-second clocks and inside pricing loops.
class PersianCalendar {
 public:
  PersianCalendar() {
    UErrorCode status = U_ZERO_ERROR;
    cal_ = ucal_open(u"UTC", -1, "fa_IR@calendar=persian", UCAL_TRADITIONAL, &status);
    if (U_FAILURE(status) || cal_ == nullptr)
      throw std::runtime_error(std::string("ICU cannot open the Persian calendar: ") + u_errorName(status));
    status = U_ZERO_ERROR;
    const char* type = ucal_getType(cal_, &status);
    if (U_FAILURE(status) || type == nullptr || std::string(type) != "persian") {
      ucal_close(cal_);
      throw std::runtime_error("ICU has no Persian calendar data");
    }
  }
  ~PersianCalendar() { ucal_close(cal_); }
  PersianCalendar(const PersianCalendar&) = delete;
  PersianCalendar& operator=(const PersianCalendar&) = delete;

  static PersianCalendar& ForThisThread() {
    thread_local PersianCalendar calendar;
    return calendar;
  }

  // Gregorian (as a Julian day) → Solar Hijri.  nullopt when ICU refuses the instant.
  std::optional<ShamsiYmd> FromJulianDay(qint64 jd) {
    UErrorCode status = U_ZERO_ERROR;
    ucal_clear(cal_);
    ucal_setMillis(cal_, static_cast<UDate>(jd - kUnixEpochJulianDay) * kMillisPerDay, &status);
    ShamsiYmd d;
    d.year = ucal_get(cal_, UCAL_YEAR, &status);
    d.month = ucal_get(cal_, UCAL_MONTH, &status) + 1;
    d.day = ucal_get(cal_, UCAL_DATE, &status);
    if (U_FAILURE(status)) return std::nullopt;
    return d;
  }

  // Solar Hijri year, month, day → Julian day.  The fields are not checked here: ICU's
  // calendar is lenient, so day 30 of Esfand in a common year lands on 1 Farvardin.
  std::optional<qint64> ToJulianDay(int year, int month, int day) {
    UErrorCode status = U_ZERO_ERROR;
    ucal_clear(cal_);
    ucal_setDate(cal_, year, month - 1, day, &status);
    const UDate millis = ucal_getMillis(cal_, &status);
    if (U_FAILURE(status)) return std::nullopt;
    return static_cast<qint64>(std::llround(millis / kMillisPerDay)) + kUnixEpochJulianDay;
  }

 private:
  UCalendar* cal_ = nullptr;
};

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// "dddd/dd/dd": ten characters, ASCII digits, "/" at the fifth and eighth place.
bool HasDateShape(QStringView text) {
  if (text.size() != 10) return false;
  for (qsizetype i = 0; i < 10; ++i) {
    const bool slash = (i == 4 || i == 7);
    if (slash ? text[i] != u'/' : !IsAsciiDigit(text[i])) return false;
  }
  return true;
}

int Digits(QStringView text) {
  int v = 0;
  for (QChar c : text) v = v * 10 + (c.unicode() - u'0');
  return v;
}

std::optional<qint64> JulianDayOf(const ShamsiYmd& d) {
  return PersianCalendar::ForThisThread().ToJulianDay(d.year, d.month, d.day);
}

QString FromJulianDay(qint64 jd) {
  const auto d = PersianCalendar::ForThisThread().FromJulianDay(jd);
  if (!d || d->year < kMinYear || d->year > kMaxYear) return {};
  return FormatShamsi(*d);
}

// Gregorian years whose dates can fall in Solar Hijri years 1 to 9999.
bool GregorianYearInRange(int year) { return year >= 600 && year <= 10700; }

}  // namespace

QString MiladiToShamsi(int year, int month, int day) {
  return MiladiToShamsi(QDate(year, month, day));
}

QString MiladiToShamsi(const QDate& date) {
  if (!date.isValid() || !GregorianYearInRange(date.year())) return {};
  return FromJulianDay(date.toJulianDay());
}

QString NormalizeShamsiDate(const QString& date) {
  if (HasDateShape(date) && QStringView(date).mid(5, 2) == u"09" && QStringView(date).mid(8, 2) == u"31")
    return date.left(5) + QStringLiteral("10/01");
  return date;
}

QString ShamsiToday() { return MiladiToShamsi(platform::Today()); }

QString ShamsiDigits(const QString& date) {
  if (!HasDateShape(date)) return {};
  return date.left(4) + date.mid(5, 2) + date.mid(8, 2);
}

std::optional<QString> ShamsiMonthName(const QString& twoDigitMonth) {
  // The spellings are the ones stored and printed everywhere (Arabic yeh and kaf).
  static const std::array<QString, 12> kNames = {
      QStringLiteral("فروردين"), QStringLiteral("ارديبهشت"), QStringLiteral("خرداد"),
      QStringLiteral("تير"),     QStringLiteral("مرداد"),    QStringLiteral("شهريور"),
      QStringLiteral("مهر"),     QStringLiteral("آبان"),     QStringLiteral("آذر"),
      QStringLiteral("دي"),      QStringLiteral("بهمن"),     QStringLiteral("اسفند")};
  if (twoDigitMonth.size() != 2 || !IsAsciiDigit(twoDigitMonth[0]) || !IsAsciiDigit(twoDigitMonth[1]))
    return std::nullopt;
  const int month = Digits(twoDigitMonth);
  if (month < 1 || month > 12) return std::nullopt;
  return kNames[month - 1];
}

QString PersianWeekdayName(int isoWeekday) {
  static const std::array<QString, 7> kNames = {
      QStringLiteral("دوشنبه"),  QStringLiteral("سه شنبه"), QStringLiteral("چهارشنبه"),
      QStringLiteral("پنجشنبه"), QStringLiteral("جمعه"),    QStringLiteral("شنبه"),
      QStringLiteral("يکشنبه")};
  if (isoWeekday < 1 || isoWeekday > 7) return {};
  return kNames[isoWeekday - 1];
}

bool IsShamsiLeapYear(int year) {
  if (year < kMinYear || year > kMaxYear) return false;
  const auto first = JulianDayOf({year, 1, 1});
  const auto next = JulianDayOf({year + 1, 1, 1});
  return first && next && *next - *first == 366;
}

int ShamsiMonthLength(int year, int month) {
  if (month < 1 || month > 12) return 0;
  if (month <= 6) return 31;
  if (month <= 11) return 30;
  return IsShamsiLeapYear(year) ? 30 : 29;
}

std::optional<ShamsiYmd> ParseShamsiDate(const QString& text) {
  if (!HasDateShape(text)) return std::nullopt;
  const QStringView v(text);
  const ShamsiYmd d{Digits(v.mid(0, 4)), Digits(v.mid(5, 2)), Digits(v.mid(8, 2))};
  if (d.year < kMinYear || d.day < 1 || d.day > ShamsiMonthLength(d.year, d.month)) return std::nullopt;
  return d;
}

bool IsValidShamsiDate(const QString& text) { return ParseShamsiDate(text).has_value(); }

std::optional<QDate> ShamsiToMiladi(const QString& text) {
  const auto d = ParseShamsiDate(text);
  if (!d) return std::nullopt;
  const auto jd = JulianDayOf(*d);
  if (!jd) return std::nullopt;
  return QDate::fromJulianDay(*jd);
}

QString FormatShamsi(const ShamsiYmd& d) {
  return QStringLiteral("%1/%2/%3")
      .arg(d.year, 4, 10, QLatin1Char('0'))
      .arg(d.month, 2, 10, QLatin1Char('0'))
      .arg(d.day, 2, 10, QLatin1Char('0'));
}

QString AddShamsiDays(const QString& text, int days) {
  const auto d = ParseShamsiDate(text);
  if (!d) return {};
  const auto jd = JulianDayOf(*d);
  if (!jd) return {};
  return FromJulianDay(*jd + days);
}

}  // namespace common
