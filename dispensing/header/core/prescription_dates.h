#pragma once
#include <QString>
#include <optional>

// The dates of a prescription on the header: the dispensing date, the physician's visit
// date and the validity date (the last day the prescription may be dispensed).  Every
// date is a real Solar Hijri date, kept as "yyyy/mm/dd" and as eight digits "yyyymmdd";
// the visit and validity dates are typed in three parts each.
namespace dispensing::header {

// The earliest year a visit or validity date may carry.
inline constexpr int kEarliestPrescriptionYear = 1380;

// The header's dates as a new prescription starts them from the dispensing date.
struct HeaderDates {
  QString dispensingDate;    // "yyyy/mm/dd"
  QString dispensingDigits;  // "yyyymmdd" (stored as "TARIK1")
  QString dispensingYear;    // "yyyy" (the yearly chart's year)
  // The visit date is the dispensing date.
  QString visitYear, visitMonth, visitDay;
  QString visitDate, visitDigits;
  // The validity date is the last day of the dispensing month (day 30 of the twelfth
  // month in a leap year, 29 in the others).
  QString validityYear, validityMonth, validityDay;
  QString validityDate, validityDigits;
  bool operator==(const HeaderDates&) const = default;
};

// The dates for a dispensing date "yyyy/mm/dd"; std::nullopt when it is not a real date.
std::optional<HeaderDates> DatesForDispensingDate(const QString& dispensingDate);

// The last day of a month as the validity part shows it ("31", "30", "29"), or "" for a
// month outside 1..12.
QString ValidityDefaultDay(int year, int month);

// One typed part of the visit or validity date, checked when the dispenser leaves it.
enum class DatePartKind { kYear, kMonth, kDay };
enum class DatePartStatus {
  kEmpty,     // nothing typed: the part keeps the focus
  kAccepted,  // text holds the part as it is kept (month and day with two digits)
  kRejected,  // not a number, or outside the calendar: the part is emptied and keeps the focus
};
struct DatePartCheck {
  DatePartStatus status = DatePartStatus::kEmpty;
  QString text;
  bool operator==(const DatePartCheck&) const = default;
};
// A year is four digits from kEarliestPrescriptionYear; a month 1..12; a day 1 up to the
// length of its month when the year and month typed beside it are valid (1..31 while
// they are not).
DatePartCheck CheckDatePart(DatePartKind kind, const QString& text, const QString& yearText = QString(),
                            const QString& monthText = QString());

// The visit and validity dates as typed, checked as a whole.
struct PrescriptionDates {
  enum Status {
    kComplete,         // both dates are real dates
    kIncomplete,       // a part is still empty
    kInvalidVisit,     // the visit parts do not make a real date
    kInvalidValidity,  // the validity parts do not make a real date
  };
  Status status = kIncomplete;
  QString visitDate, visitDigits;        // "yyyy/mm/dd", "yyyymmdd" when complete
  QString validityDate, validityDigits;
  // A validity date before the visit date only warns (kValidityBeforeVisitMessage); the
  // prescription may still be registered.
  bool validityBeforeVisit = false;
};
PrescriptionDates CheckPrescriptionDates(const QString& visitYear, const QString& visitMonth,
                                         const QString& visitDay, const QString& validityYear,
                                         const QString& validityMonth, const QString& validityDay);

// What the dispensing screen's clock does when its time text "hh:mm:ss" changes.
struct ClockTick {
  bool refreshTodayList = false;  // today's list is read again (shown and not being read)
  bool takeMainDate = false;      // after midnight: the working date follows the main window's
};
ClockTick ClockTickFor(const QString& time, bool listShown, bool listFocused);
// Whether a time text falls on a second at which today's list is read again (units 1, 5, 9).
bool TodayListSecond(const QString& time);

}  // namespace dispensing::header
