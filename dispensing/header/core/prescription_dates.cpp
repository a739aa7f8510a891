/*
 * Checks the typed parts of Solar Hijri dates, builds the header's date texts in fixed-width form,
 * and decides what a clock tick sets off. Typed parts go through PartValue, whose -1 for unusable
 * text falls below every lower bound tested afterwards. CheckDatePart judges one part against
 * whatever is typed beside it, while CheckPrescriptionDates starts again from all six raw texts
 * and does not rely on the earlier checks. Nothing is kept between calls.
 */
#include "dispensing/header/core/prescription_dates.h"

#include "common/core/shamsi_date.h"

namespace dispensing::header {
namespace {

// A part as typed: ASCII digits only (blanks around it ignored); -1 otherwise.
int PartValue(const QString& text, int maxDigits) {
  const QString t = text.trimmed();
  // The limit of two or four digits, counted after trimming, also keeps the sum below from
  // overflowing an int.
  if (t.isEmpty() || t.size() > maxDigits) return -1;
  int v = 0;
  for (const QChar c : t) {
    // A plain range test, so a sign, an inner blank or a Persian digit makes the whole part -1.
    if (c < u'0' || c > u'9') return -1;
    v = v * 10 + (c.unicode() - '0');
  }
  return v;
}

QString Two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// "yyyy/mm/dd" of three typed parts when they make a real date.
std::optional<common::ShamsiYmd> RealDate(const QString& y, const QString& m, const QString& d) {
  const int year = PartValue(y, 4), month = PartValue(m, 2), day = PartValue(d, 2);
  if (y.trimmed().size() != 4 || year < kEarliestPrescriptionYear || month < 1 || day < 1) return std::nullopt;
  // This also refuses a month above 12: its length is not positive, so a day of 1 or more exceeds
  // it.
  if (day > common::ShamsiMonthLength(year, month)) return std::nullopt;
  return common::ShamsiYmd{year, month, day};
}

}  // namespace

QString ValidityDefaultDay(int year, int month) {
  const int n = common::ShamsiMonthLength(year, month);
  return n > 0 ? QString::number(n) : QString();
}

std::optional<HeaderDates> DatesForDispensingDate(const QString& dispensingDate) {
  const QString date = common::NormalizeShamsiDate(dispensingDate.trimmed());
  const std::optional<common::ShamsiYmd> d = common::ParseShamsiDate(date);
  if (!d) return std::nullopt;
  HeaderDates h;
  h.dispensingDate = common::FormatShamsi(*d);
  h.dispensingDigits = common::ShamsiDigits(h.dispensingDate);
  h.dispensingYear = QString::number(d->year);
  h.visitYear = h.dispensingYear;
  h.visitMonth = Two(d->month);
  h.visitDay = Two(d->day);
  h.visitDate = h.dispensingDate;
  h.visitDigits = h.dispensingDigits;
  // For 1403/02/10 the validity date becomes 1403/02/31.
  const common::ShamsiYmd last{d->year, d->month, common::ShamsiMonthLength(d->year, d->month)};
  h.validityYear = h.dispensingYear;
  h.validityMonth = Two(d->month);
  h.validityDay = Two(last.day);
  h.validityDate = common::FormatShamsi(last);
  h.validityDigits = common::ShamsiDigits(h.validityDate);
  return h;
}

DatePartCheck CheckDatePart(DatePartKind kind, const QString& text, const QString& yearText,
                            const QString& monthText) {
  if (text.trimmed().isEmpty()) return {DatePartStatus::kEmpty, QString()};
  const DatePartCheck rejected{DatePartStatus::kRejected, QString()};
  switch (kind) {
    case DatePartKind::kYear: {
      const int y = PartValue(text, 4);
      if (text.trimmed().size() != 4 || y < kEarliestPrescriptionYear) return rejected;
      return {DatePartStatus::kAccepted, QString::number(y)};
    }
    case DatePartKind::kMonth: {
      const int m = PartValue(text, 2);
      if (m < 1 || m > 12) return rejected;
      return {DatePartStatus::kAccepted, Two(m)};
    }
    case DatePartKind::kDay: {
      const int d = PartValue(text, 2);
      // The day may be typed before its month, so 31 passes for now; if month 07 follows,
      // CheckPrescriptionDates refuses the date.
      int longest = 31;
      const int y = PartValue(yearText, 4), m = PartValue(monthText, 2);
      if (yearText.trimmed().size() == 4 && y >= kEarliestPrescriptionYear && m >= 1 && m <= 12)
        longest = common::ShamsiMonthLength(y, m);
      if (d < 1 || d > longest) return rejected;
      return {DatePartStatus::kAccepted, Two(d)};
    }
  }
  return rejected;
}

PrescriptionDates CheckPrescriptionDates(const QString& visitYear, const QString& visitMonth,
                                         const QString& visitDay, const QString& validityYear,
                                         const QString& validityMonth, const QString& validityDay) {
  PrescriptionDates r;
  // An empty part takes precedence over a wrong one: visit month 13 with no validity day is still
  // kIncomplete.
  for (const QString* p : {&visitYear, &visitMonth, &visitDay, &validityYear, &validityMonth, &validityDay})
    if (p->trimmed().isEmpty()) return r;  // kIncomplete
  const auto visit = RealDate(visitYear, visitMonth, visitDay);
  if (!visit) {
    r.status = PrescriptionDates::kInvalidVisit;
    return r;
  }
  const auto validity = RealDate(validityYear, validityMonth, validityDay);
  if (!validity) {
    r.status = PrescriptionDates::kInvalidValidity;
    return r;
  }
  r.status = PrescriptionDates::kComplete;
  r.visitDate = common::FormatShamsi(*visit);
  r.visitDigits = common::ShamsiDigits(r.visitDate);
  r.validityDate = common::FormatShamsi(*validity);
  r.validityDigits = common::ShamsiDigits(r.validityDate);
  // Comparing as text gives date order because both are eight digits with the year first:
  // "14030231" sorts before "14030305". Equal dates do not warn.
  r.validityBeforeVisit = r.validityDigits < r.visitDigits;
  return r;
}

bool TodayListSecond(const QString& time) {
  if (time.size() < 8) return false;
  const QChar units = time.at(7);
  // The gaps between readings are 4, 4 and 2 seconds: :01, :05, :09, :11.
  return units == QLatin1Char('1') || units == QLatin1Char('5') || units == QLatin1Char('9');
}

ClockTick ClockTickFor(const QString& time, bool listShown, bool listFocused) {
  ClockTick t;
  t.refreshTodayList = listShown && !listFocused && TodayListSecond(time);
  const QChar zero = QLatin1Char('0');
  // The tens of seconds are not tested, so this holds at 00:00:02, 00:00:12 and on to 00:00:52.
  // Units of 2 never coincide with a list refresh.
  t.takeMainDate = time.size() >= 8 && time.at(0) == zero && time.at(1) == zero && time.at(3) == zero &&
                   time.at(4) == zero && time.at(7) == QLatin1Char('2');
  return t;
}

}  // namespace dispensing::header
