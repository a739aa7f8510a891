// The location box of a hospital sheet and the screen's date fields.
#include <gtest/gtest.h>

#include "hospital/sheet/core/locations.h"

namespace {

// A name outside the list, such as one with the digit 8, gets an empty column name rather than the
// main pharmacy's column, and so does a null name.
TEST(DispensingLocations, EightInListOrderEachWithItsStockColumn) {
  const QStringList all = hospital::DispensingLocations();
  ASSERT_EQ(all.size(), 8);
  EXPECT_EQ(all.first(), QStringLiteral("داروخانه"));
  EXPECT_EQ(all.last(), QStringLiteral("داروخانه فرعي7"));
  EXPECT_EQ(hospital::StockColumnOf(QStringLiteral("داروخانه")), QStringLiteral("SUPDRU"));
  EXPECT_EQ(hospital::StockColumnOf(QStringLiteral("داروخانه فرعي3")), QStringLiteral("DR3"));
  EXPECT_EQ(hospital::StockColumnOf(QStringLiteral("داروخانه فرعي8")), QString());
  EXPECT_EQ(hospital::StockColumnOf(QString()), QString());
}

// A lone digit from 0 to 7 becomes the matching name and a full listed name stays as it is. "13"
// empties the box instead of being read as 1 or 3.
TEST(DispensingLocations, TheBoxTakesADigitOrAPickedNameAndEmptiesOnAnythingElse) {
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"3", "داروخانه فرعي3"},
      {"0", "داروخانه"},
      {"7", "داروخانه فرعي7"},
      {"8", ""},
      {"13", ""},
      {"داروخانه فرعي13", ""},  // "3" typed after the location of "1"
      {"a", ""},
      {"ب", ""},
      {" 3", ""},
      {"داروخانه فرعي5", "داروخانه فرعي5"},  // picked from the list
      {"داروخانه", "داروخانه"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hospital::LocationBoxText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept)) << c.typed;
}

// The four-digit part shows which end the year is on, and the rest is read day before month. Both
// 10 and 12 could be a month: read as 12 October, the second text would give 1405/07/20, not
// 1405/09/19.
TEST(ScreenDate, TheShortDateInEitherOrderGivesTheSameFields) {
  const hospital::ScreenDate yearFirst = hospital::ScreenDateOfShortDate(QStringLiteral("2026/12/10"));
  const hospital::ScreenDate dayFirst = hospital::ScreenDateOfShortDate(QStringLiteral("10/12/2026"));
  EXPECT_EQ(yearFirst, dayFirst);
  EXPECT_EQ(yearFirst.date, QStringLiteral("1405/09/19"));
  EXPECT_EQ(yearFirst.digits, QStringLiteral("14050919"));
  EXPECT_EQ(yearFirst.year, QStringLiteral("1405"));
  // Other separators and single-digit parts read the same way.
  EXPECT_EQ(hospital::ScreenDateOfShortDate(QStringLiteral("10.12.2026")), yearFirst);
  // 21 March 2026 is the first day of 1405, and the month and day come out padded to two digits.
  EXPECT_EQ(hospital::ScreenDateOfShortDate(QStringLiteral("2026-3-21")).date, QStringLiteral("1405/01/01"));
}

TEST(ScreenDate, AShortDateThatCannotBeReadGivesNoFields) {
  for (const char* text : {"", "12/10/26", "31/02/2026", "10 Dec 2026", "2026/13/01"})
    EXPECT_EQ(hospital::ScreenDateOfShortDate(QString::fromLatin1(text)), hospital::ScreenDate{}) << text;
  // ScreenDateOf takes a date already in the Persian calendar, so the year stays 1403. The outer
  // parentheses keep the macro from splitting the braces at their commas.
  EXPECT_EQ(hospital::ScreenDateOf(QStringLiteral("1403/07/08")),
            (hospital::ScreenDate{QStringLiteral("1403/07/08"), QStringLiteral("14030708"), QStringLiteral("1403")}));
  EXPECT_EQ(hospital::ScreenDateOf(QStringLiteral("-")), hospital::ScreenDate{});
}

}  // namespace
