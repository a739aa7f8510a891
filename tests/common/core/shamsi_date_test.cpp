/*
 * Checks conversion between Gregorian dates and Solar Hijri text of the form yyyy/mm/dd in both
 * directions, first against a table of new years and then against fixed examples. The table is
 * read from a test data file, and each row after the first is checked together with the one before
 * it, because the earlier year's leap flag decides how its Esfand ends. The remaining tests cover
 * accepted text shapes, the results for invalid input, names and day arithmetic. Today's date is
 * tested under a fixed clock, so it does not depend on the day of the run.
 */
#include "common/core/shamsi_date.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "tests/support/test_db.h"

namespace common {
namespace {

// Text that fails to parse stays visible: the year becomes 0 or the date invalid, and the table
// test then fails on that row.
struct NewYear {
  int year = 0;
  bool leap = false;  // this year's Esfand has 30 days
  QDate farvardinFirst;
};

// The official table: "1403* 2024-03-20", a star (or two) after a leap year.
std::vector<NewYear> LoadNewYears() {
  std::vector<NewYear> rows;
  QFile file(testsupport::TestDataPath(QStringLiteral("solar-hijri-new-years.txt")));
  // An unreadable file gives an empty list rather than an error; the row count checked by the
  // caller turns that into a failure.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return rows;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 2) continue;
    QString year = parts[0];
    NewYear row;
    // The star has to be read before the loop below strips it: "1403*" gives leap = true and year
    // 1403.
    row.leap = year.endsWith(u'*');
    while (year.endsWith(u'*')) year.chop(1);
    row.year = year.toInt();
    row.farvardinFirst = QDate::fromString(parts[1], Qt::ISODate);
    rows.push_back(row);
  }
  return rows;
}

TEST(ShamsiDate, AgreesWithTheOfficialNewYearTable) {
  const std::vector<NewYear> rows = LoadNewYears();
  // Stops here on a wrong count, since a short table would make the loop check fewer years without
  // failing.
  ASSERT_EQ(rows.size(), 293u) << "table not found or not read";
  for (size_t i = 0; i < rows.size(); ++i) {
    const NewYear& row = rows[i];
    SCOPED_TRACE(row.year);
    ASSERT_TRUE(row.farvardinFirst.isValid());
    const QString first = FormatShamsi({row.year, 1, 1});
    EXPECT_EQ(MiladiToShamsi(row.farvardinFirst), first);
    EXPECT_EQ(ShamsiToMiladi(first), row.farvardinFirst);
    EXPECT_EQ(IsShamsiLeapYear(row.year), row.leap);

    if (i == 0) continue;
    // The day before 1 Farvardin is the last day of the previous year's Esfand.
    const NewYear& previous = rows[i - 1];
    // The rows must be consecutive: with a year left out, the day before this new year would not
    // belong to previous.
    ASSERT_EQ(previous.year, row.year - 1);
    // For 1403, a leap year, the last day is 1403/12/30, which is 2025-03-20; for 1402 it is
    // 1402/12/29, which is 2024-03-19.
    const int esfandLength = previous.leap ? 30 : 29;
    const QString lastDay = FormatShamsi({previous.year, 12, esfandLength});
    const QDate dayBefore = row.farvardinFirst.addDays(-1);
    EXPECT_EQ(MiladiToShamsi(dayBefore), lastDay);
    EXPECT_EQ(ShamsiToMiladi(lastDay), dayBefore);
    EXPECT_EQ(ShamsiMonthLength(previous.year, 12), esfandLength);
    EXPECT_EQ(IsValidShamsiDate(FormatShamsi({previous.year, 12, 30})), previous.leap);
    EXPECT_EQ(AddShamsiDays(lastDay, 1), first);
    EXPECT_EQ(AddShamsiDays(first, -1), lastDay);
  }
}

TEST(ShamsiDate, GregorianDatesGiveTheTrueSolarHijriDate) {
  struct Case {
    int y, m, d;
    const char* expected;
  };
  const Case cases[] = {
      // 20 March in years where the arithmetic rule jumped to 1 Farvardin a day early.
      {2001, 3, 20, "1379/12/30"},
      {2005, 3, 20, "1383/12/30"},
      {2025, 3, 20, "1403/12/30"},
      {2025, 3, 21, "1404/01/01"},
      {2025, 3, 19, "1403/12/29"},
      // 1408 begins on 20 March 2029, a day before the arithmetic rule's start.
      {2029, 3, 20, "1408/01/01"},
      {2029, 3, 21, "1408/01/02"},
      {2030, 3, 20, "1408/12/30"},
      {2030, 3, 21, "1409/01/01"},
      {2033, 3, 21, "1412/01/02"},
      {2024, 3, 19, "1402/12/29"},
      {2024, 3, 20, "1403/01/01"},
      {2023, 3, 20, "1401/12/29"},
      {2023, 3, 21, "1402/01/01"},
      {2024, 1, 1, "1402/10/11"},
      {2025, 1, 1, "1403/10/12"},
      {2024, 2, 29, "1402/12/10"},
      {2024, 3, 1, "1402/12/11"},
      {2024, 2, 19, "1402/11/30"},
      {2024, 2, 20, "1402/12/01"},
      // Azar has 30 days: the day after 1402/09/30 is 1402/10/01, never 09/31.
      {2023, 12, 21, "1402/09/30"},
      {2023, 12, 22, "1402/10/01"},
      {2023, 12, 23, "1402/10/02"},
      {2024, 12, 21, "1403/10/01"},
      {2024, 12, 31, "1403/10/11"},
      // Month ends of the first half (31 days) and the second (30).
      {2024, 9, 21, "1403/06/31"},
      {2024, 9, 22, "1403/07/01"},
      {2024, 10, 21, "1403/07/30"},
      {2024, 10, 22, "1403/08/01"},
      {2000, 1, 1, "1378/10/11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(c.y).arg(c.m).arg(c.d).toStdString());
    const QString expected = QString::fromLatin1(c.expected);
    EXPECT_EQ(MiladiToShamsi(c.y, c.m, c.d), expected);
    EXPECT_EQ(ShamsiToMiladi(expected), QDate(c.y, c.m, c.d));
    EXPECT_EQ(NormalizeShamsiDate(expected), expected) << "true dates are left alone";
  }
  // QString equality treats null and empty alike, so this asks only for a result without text.
  EXPECT_EQ(MiladiToShamsi(2023, 2, 30), QString()) << "not a Gregorian date";
}

TEST(ShamsiDate, NormalizeRewritesOnlyAzarThirtyFirst) {
  // 1403/08/31 is just as impossible, since Aban has 30 days, yet it passes through unchanged, as
  // does the unpadded 1402/9/31: the rewrite is neither a general repair nor a validity check.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"1402/09/31", "1402/10/01"}, {"1402/09/30", "1402/09/30"}, {"1402/10/31", "1402/10/31"},
      {"1403/08/31", "1403/08/31"}, {"", ""},                     {"1402/9/31", "1402/9/31"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeShamsiDate(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(ShamsiDate, DigitsOfADateText) {
  EXPECT_EQ(ShamsiDigits(QStringLiteral("1403/07/08")), QStringLiteral("14030708"));
  EXPECT_EQ(ShamsiDigits(QStringLiteral("1402/09/31")), QStringLiteral("14020931")) << "shape, not validity";
  // Each of these breaks the exact shape: no text, unpadded numbers, missing or other separators,
  // a trailing space or non-ASCII digits.
  for (const char* bad : {"", "1403/7/8", "14030708", "1403-07-08", "1403/07/08 ", "۱۴۰۳/۰۷/۰۸"})
    EXPECT_EQ(ShamsiDigits(QString::fromUtf8(bad)), QString()) << bad;
}

TEST(ShamsiDate, MonthNames) {
  const char* const names[] = {"فروردين", "ارديبهشت", "خرداد", "تير",  "مرداد", "شهريور",
                               "مهر",     "آبان",     "آذر",   "دي",   "بهمن",  "اسفند"};
  for (int m = 1; m <= 12; ++m) {
    // Pads the number to two digits, 1 to "01", because the function refuses "1", as the list
    // below shows.
    const auto name = ShamsiMonthName(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    ASSERT_TRUE(name.has_value()) << m;
    EXPECT_EQ(*name, QString::fromUtf8(names[m - 1])) << m;
    // The stored spelling uses the Arabic yeh (U+064A), never the Persian one.
    EXPECT_FALSE(name->contains(QChar(0x06CC))) << m;
  }
  for (const char* bad : {"00", "13", "1", "001", "", "ab", "1 ", "۰۱"})
    EXPECT_EQ(ShamsiMonthName(QString::fromUtf8(bad)), std::nullopt) << bad;
}

TEST(ShamsiDate, WeekdayNames) {
  // Numbers follow QDate::dayOfWeek, from 1 for Monday to 7 for Sunday; 3 and 4 are covered by the
  // two calendar dates below.
  EXPECT_EQ(PersianWeekdayName(1), QStringLiteral("دوشنبه"));
  EXPECT_EQ(PersianWeekdayName(2), QStringLiteral("سه شنبه"));
  EXPECT_EQ(PersianWeekdayName(5), QStringLiteral("جمعه"));
  EXPECT_EQ(PersianWeekdayName(6), QStringLiteral("شنبه"));
  // Arabic yeh, Persian kaf, exactly as stored.
  EXPECT_EQ(PersianWeekdayName(7), QString::fromUtf16(u"\u064A\u06A9\u0634\u0646\u0628\u0647"));
  EXPECT_EQ(PersianWeekdayName(QDate(2024, 3, 20).dayOfWeek()), QStringLiteral("چهارشنبه"));
  EXPECT_EQ(PersianWeekdayName(QDate(2024, 3, 21).dayOfWeek()), QStringLiteral("پنجشنبه"));
  EXPECT_EQ(PersianWeekdayName(0), QString());
  EXPECT_EQ(PersianWeekdayName(8), QString());
}

TEST(ShamsiDate, Validity) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"1403/12/30", true},   // 1403 is a leap year
      {"1402/12/30", false},  // 1402 is not
      {"1402/12/29", true},  {"1403/06/31", true},  {"1403/07/31", false}, {"1403/07/30", true},
      {"1403/13/01", false}, {"1403/00/10", false}, {"1403/07/00", false}, {"1403/07/32", false},
      {"0000/01/01", false}, {"1403/7/8", false},   {"14030708", false},   {"1403-07-08", false},
      {"1403/07/08x", false}, {"", false},          {"۱۴۰۳/۰۷/۰۸", false},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(IsValidShamsiDate(text), c.valid) << c.text;
    // In these cases conversion refuses exactly what validation refuses, so an impossible date
    // does not roll over into the next month.
    EXPECT_EQ(ShamsiToMiladi(text).has_value(), c.valid) << c.text;
  }
  EXPECT_EQ(ParseShamsiDate(QStringLiteral("1403/07/08")), (ShamsiYmd{1403, 7, 8}));
  // A month outside 1 to 12 has length 0, so no day number can fit in it.
  EXPECT_EQ(ShamsiMonthLength(1403, 0), 0);
  EXPECT_EQ(ShamsiMonthLength(1403, 13), 0);
}

TEST(ShamsiDate, AddDays) {
  // 1403 has 366 days, so 365 days after its first day is still 1403/12/30 and 366 days after is
  // 1404/01/01.
  const struct {
    const char* from;
    int days;
    const char* to;
  } cases[] = {
      {"1402/12/29", 1, "1403/01/01"},   {"1403/12/29", 1, "1403/12/30"}, {"1403/12/30", 1, "1404/01/01"},
      {"1404/01/01", -1, "1403/12/30"},  {"1403/06/31", 1, "1403/07/01"}, {"1403/01/01", 365, "1403/12/30"},
      {"1403/01/01", 366, "1404/01/01"}, {"1403/07/08", 0, "1403/07/08"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AddShamsiDays(QString::fromLatin1(c.from), c.days), QString::fromLatin1(c.to)) << c.from << " + " << c.days;
  EXPECT_EQ(AddShamsiDays(QStringLiteral("1402/12/30"), 1), QString()) << "invalid start";
}

TEST(ShamsiDate, TodayFollowsTheProgramClock) {
  // Declared before scope, which is given its address, so the clock outlives it.
  platform::FixedClock clock(QDateTime(QDate(2025, 3, 20), QTime(23, 59, 59)));
  platform::ScopedClock scope(&clock);
  EXPECT_EQ(ShamsiToday(), QStringLiteral("1403/12/30"));
  // From 23:59:59 one second reaches midnight, so the date, and here the year, must change.
  clock.advanceSeconds(1);
  EXPECT_EQ(ShamsiToday(), QStringLiteral("1404/01/01"));
}

TEST(ShamsiDate, ConvertsOnOtherThreads) {
  // Each thread opens its own calendar.
  QString fromThread;
  // The lambda writes fromThread by reference; join must come before the read so that the value is
  // there and the two threads do not race.
  std::thread worker([&] { fromThread = MiladiToShamsi(2024, 3, 20); });
  worker.join();
  EXPECT_EQ(fromThread, QStringLiteral("1403/01/01"));
}

}  // namespace
}  // namespace common
