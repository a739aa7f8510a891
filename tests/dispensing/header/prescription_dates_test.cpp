/*
 * Checks the date rules of the prescription header in the Persian calendar, all as plain functions
 * on texts. One dispensing date yields the default visit and validity dates; single typed parts
 * are checked and padded; six parts together make the two dates and the warning about their order.
 * The last test covers the clock tick, which decides from the time text and the state of the list
 * whether to refresh it or take a new date.
 */
#include <gtest/gtest.h>

#include "common/core/shamsi_date.h"
#include "dispensing/header/core/prescription_dates.h"

namespace {

using namespace dispensing::header;

// The visit date defaults to the dispensing date itself and the validity to the last day of that
// month, here the 30th of month 8.
TEST(HeaderDates, FromTheDispensingDate) {
  const auto d = DatesForDispensingDate(QStringLiteral("1402/08/20"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->dispensingDate, "1402/08/20");
  EXPECT_EQ(d->dispensingDigits, "14020820");
  EXPECT_EQ(d->dispensingYear, "1402");
  // Joining the three parts also checks that month and day keep their leading zeros.
  EXPECT_EQ(d->visitYear + d->visitMonth + d->visitDay, "14020820");
  EXPECT_EQ(d->visitDate, "1402/08/20");
  EXPECT_EQ(d->visitDigits, "14020820");
  EXPECT_EQ(d->validityYear + d->validityMonth + d->validityDay, "14020830");
  EXPECT_EQ(d->validityDate, "1402/08/30");
  EXPECT_EQ(d->validityDigits, "14020830");
}

TEST(HeaderDates, ValidityIsTheRealLastDayOfTheMonth) {
  // The cases for month 12 rest on these two years: it ends on day 30 in 1403, a leap year, and on
  // day 29 in 1402.
  ASSERT_TRUE(common::IsShamsiLeapYear(1403));
  ASSERT_FALSE(common::IsShamsiLeapYear(1402));
  const struct {
    const char* date;
    const char* validity;
  } cases[] = {
      {"1402/01/01", "1402/01/31"}, {"1402/06/31", "1402/06/31"}, {"1402/07/05", "1402/07/30"},
      {"1402/11/30", "1402/11/30"}, {"1402/12/10", "1402/12/29"}, {"1403/12/10", "1403/12/30"},
  };
  for (const auto& c : cases) {
    const auto d = DatesForDispensingDate(QString::fromLatin1(c.date));
    ASSERT_TRUE(d) << c.date;
    EXPECT_EQ(d->validityDate, QString::fromLatin1(c.validity)) << c.date;
  }
  EXPECT_EQ(ValidityDefaultDay(1403, 12), "30");
  EXPECT_EQ(ValidityDefaultDay(1402, 12), "29");
  // A month that does not exist gives an empty text.
  EXPECT_EQ(ValidityDefaultDay(1402, 13), "");
}

TEST(HeaderDates, MonthNineDayThirtyOneIsTheFirstOfMonthTen) {
  const auto d = DatesForDispensingDate(QStringLiteral("1402/09/31"));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->dispensingDate, "1402/10/01");
  EXPECT_EQ(d->visitDate, "1402/10/01");
  // The validity follows the moved date, so it is the end of month 10 and not of month 9.
  EXPECT_EQ(d->validityDate, "1402/10/30");
}

TEST(HeaderDates, NoDatesForATextThatIsNoDate) {
  // Day 31 of month 7 is refused, unlike that of month 9 above. A date also needs its slashes and
  // two-digit month and day.
  for (const char* t : {"", "1402/13/01", "1402/07/31", "1402/12/30", "14020801", "1402/8/1"})
    EXPECT_FALSE(DatesForDispensingDate(QString::fromLatin1(t))) << t;
}

TEST(DateParts, Cases) {
  const auto Y = DatePartKind::kYear;
  const auto M = DatePartKind::kMonth;
  const auto D = DatePartKind::kDay;
  // An accepted part carries the text in its padded form, so "5" for a month is expected back as
  // "05". Rejected and empty parts carry no text.
  const auto ok = [](const char* t) { return DatePartCheck{DatePartStatus::kAccepted, QString::fromLatin1(t)}; };
  const DatePartCheck no{DatePartStatus::kRejected, QString()};
  const DatePartCheck empty{DatePartStatus::kEmpty, QString()};
  // Years count from 1380 on. A day is measured against its month and year when they are given: 30
  // is refused in 1402/12 and accepted in 1403/12. Without them 31 still passes but 32 does not.
  const struct {
    DatePartKind kind;
    const char* text;
    const char* year;
    const char* month;
    DatePartCheck expected;
  } cases[] = {
      {Y, "", "", "", empty},          {Y, "  ", "", "", empty},
      {Y, "1402", "", "", ok("1402")}, {Y, "1380", "", "", ok("1380")},
      {Y, "1379", "", "", no},         {Y, "402", "", "", no},
      {Y, "14a2", "", "", no},         {M, "5", "", "", ok("05")},
      {M, "12", "", "", ok("12")},     {M, "13", "", "", no},
      {M, "0", "", "", no},            {M, ".", "", "", no},
      {M, " ", "", "", empty},         {D, "9", "1402", "07", ok("09")},
      {D, "31", "1402", "01", ok("31")}, {D, "31", "1402", "07", no},
      {D, "30", "1402", "12", no},     {D, "30", "1403", "12", ok("30")},
      {D, "29", "1402", "12", ok("29")}, {D, "45", "1402", "01", no},  // no month has 45 days
      {D, "32", "", "", no},           {D, "31", "", "", ok("31")},     // month not typed yet
      {D, "0", "1402", "01", no},      {D, "1 2", "1402", "01", no},
  };
  for (const auto& c : cases) {
    const DatePartCheck r = CheckDatePart(c.kind, QString::fromLatin1(c.text), QString::fromLatin1(c.year),
                                          QString::fromLatin1(c.month));
    EXPECT_EQ(r, c.expected) << int(c.kind) << " '" << c.text << "' in " << c.year << "/" << c.month;
  }
}

TEST(PrescriptionDatesCheck, CompleteDatesAndTheOrderWarning) {
  auto r = CheckPrescriptionDates("1402", "08", "20", "1402", "08", "20");
  EXPECT_EQ(r.status, PrescriptionDates::kComplete);
  EXPECT_EQ(r.visitDate, "1402/08/20");
  EXPECT_EQ(r.visitDigits, "14020820");
  EXPECT_EQ(r.validityDate, "1402/08/20");
  EXPECT_FALSE(r.validityBeforeVisit) << "the same day is no warning";

  r = CheckPrescriptionDates("1402", "08", "20", "1402", "08", "19");
  EXPECT_EQ(r.status, PrescriptionDates::kComplete);
  // The wrong order only warns; the dates still count as complete.
  EXPECT_TRUE(r.validityBeforeVisit);

  r = CheckPrescriptionDates("1402", "12", "29", "1403", "01", "01");
  // Month 01 is lower than month 12, so comparing months without the year would warn wrongly.
  EXPECT_FALSE(r.validityBeforeVisit) << "across the year";
  EXPECT_EQ(r.validityDigits, "14030101");

  // Parts typed without their leading zero still make the date.
  r = CheckPrescriptionDates("1402", "8", "5", "1402", "8", "30");
  EXPECT_EQ(r.visitDate, "1402/08/05");
}

TEST(PrescriptionDatesCheck, IncompleteOrUnrealDates) {
  EXPECT_EQ(CheckPrescriptionDates("1402", "08", "", "1402", "08", "30").status, PrescriptionDates::kIncomplete);
  // The status tells which of the two dates is unreal. Day 30 does not exist in 1402/12, while the
  // same day in 1403 below completes.
  EXPECT_EQ(CheckPrescriptionDates("1402", "12", "30", "1403", "01", "01").status, PrescriptionDates::kInvalidVisit);
  EXPECT_EQ(CheckPrescriptionDates("1402", "08", "01", "1402", "08", "31").status,
            PrescriptionDates::kInvalidValidity);
  EXPECT_EQ(CheckPrescriptionDates("1403", "12", "30", "1403", "12", "30").status, PrescriptionDates::kComplete);
  // The year 1379 lies below the lowest one accepted, so the visit date is refused although its
  // month and day exist.
  EXPECT_EQ(CheckPrescriptionDates("1379", "12", "01", "1403", "12", "30").status, PrescriptionDates::kInvalidVisit);
}

TEST(DispensingClock, TodayListRefreshAndMidnightDate) {
  // The list is refreshed at seconds ending in 1, 5 or 9, provided it is shown and not focused.
  // The date is taken in the first minute after midnight at seconds ending in 2, even with the
  // list hidden: 00:00:52 counts, 00:01:02 does not.
  struct C {
    const char* time;
    bool shown, focused;
    bool refresh, takeDate;
  };
  const C cases[] = {
      {"10:20:31", true, false, true, false},   {"10:20:35", true, false, true, false},
      {"10:20:39", true, false, true, false},   {"10:20:30", true, false, false, false},
      {"10:20:38", true, false, false, false},  {"10:20:31", false, false, false, false},  // hidden
      {"10:20:31", true, true, false, false},   // being read
      {"00:00:02", false, false, false, true},  {"00:00:52", false, false, false, true},
      {"00:01:02", false, false, false, false}, {"00:00:03", false, false, false, false},
      {"10:00:02", false, false, false, false}, {"0:0:2", true, false, false, false},
  };
  for (const C& c : cases) {
    const ClockTick t = ClockTickFor(QLatin1String(c.time), c.shown, c.focused);
    EXPECT_EQ(t.refreshTodayList, c.refresh) << c.time;
    EXPECT_EQ(t.takeMainDate, c.takeDate) << c.time;
  }
}

}  // namespace
