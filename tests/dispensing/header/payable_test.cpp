/*
 * Checks how a payable amount is rounded, refused and displayed, without a database.
 * RoundPayableTo500 is checked against a fixed table and then against a second implementation that
 * works on the digits as text. MakePayable is checked for the refusal of negative amounts, for the
 * rounding option and for the rounding to tens that follows it.
 */
#include <gtest/gtest.h>

#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/payable.h"

namespace {

using namespace dispensing::header;
using common::Rials;

// The last three digits decide: up to 249 goes down to the thousand, 250 to 749 becomes 500, and
// 750 or more goes up. So 7260 gives 7500 and 7760 gives 8000.
TEST(RoundTo500, Table) {
  const struct {
    Rials in, out;
  } cases[] = {
      {0, 0},           {1, 1},           {50, 50},         {99, 99},  // below 100: kept
      {100, 0},         {120, 0},         {249, 0},         {250, 500},
      {500, 500},       {749, 500},       {750, 1000},      {999, 1000},
      {1000, 1000},     {1249, 1000},     {1250, 1500},     {1749, 1500},
      {1750, 2000},     {7000, 7000},     {7260, 7500},     {7760, 8000},
      {9950, 10000},    {123456789, 123457000}, {123456489, 123456500},             {999999749, 999999500},
      {999999750, 1000000000},            {999999999, 1000000000},
      {1000000000, 1000000000},           {1000000249, 1000000249},  // ten digits: kept
      {-1200, -1200},   {-100, -100},     // negatives are refused, never rounded
  };
  for (const auto& c : cases) EXPECT_EQ(RoundPayableTo500(c.in), c.out) << c.in;
}

// The rounding as the amount field applies it to its text: the last three characters of
// a text of 3 to 9 characters decide, and the field rounds again after its own change.
Rials RoundTheText(Rials amount) {
  QString text = QString::number(amount);
  for (;;) {
    const qsizetype n = text.size();
    if (n < 3 || n > 9) break;
    const QString head = text.left(n - 3), tail = text.right(3);
    // A full thousand is final. 7760 becomes 7760 + 1000 - 760 = 8000 in one pass and stops here
    // in the next.
    if (tail == QLatin1String("000")) break;
    const int v = tail.toInt();
    QString next;
    if (v > 0 && v < 250) next = n == 3 ? QStringLiteral("0") : head + QStringLiteral("000");
    else if (v >= 250 && v < 750) next = n == 3 ? QStringLiteral("500") : head + QStringLiteral("500");
    else if (v >= 750) next = QString::number(text.toLongLong() + 1000 - v);
    else break;
    // A text ending in 500 yields itself again, so without this check the loop would not end.
    if (next == text) break;
    text = next;
  }
  return text.toLongLong();
}

TEST(RoundTo500, AgreesWithTheFieldsTextRuleForEveryAmount) {
  // The two ranges cover the limits of the rule: amounts under three digits, and the step from
  // nine digits to ten. ASSERT stops at the first mismatch instead of reporting a long run of
  // them.
  for (Rials a = 0; a <= 300000; ++a) ASSERT_EQ(RoundPayableTo500(a), RoundTheText(a)) << a;
  for (Rials a = 999'990'000; a <= 1'000'010'000; ++a) ASSERT_EQ(RoundPayableTo500(a), RoundTheText(a)) << a;
}

TEST(MakePayable, NegativeAmountsAreRefusedHoweverSmall) {
  // Rounded as text, -100 to -249 would become "-000", which reads as zero: the number
  // is checked, before any rounding.
  for (Rials a : {-1, -99, -100, -120, -249, -250, -800, -1200}) {
    // Refusal does not depend on the option, and the amount and its display keep the original
    // negative figure.
    for (bool rounding : {true, false}) {
      const Payable p = MakePayable(a, rounding);
      EXPECT_FALSE(p.registrable) << a;
      EXPECT_EQ(p.refusal, kNegativePayableMessage) << a;
      EXPECT_EQ(p.amount, a) << a;
      EXPECT_EQ(p.display, common::FormatRials(a)) << a;
    }
  }
}

TEST(MakePayable, RoundingOptionAndDisplay) {
  const struct {
    Rials in;
    bool rounding;
    Rials amount;
    const char* display;
  } cases[] = {
      {7260, true, 7500, "7,500"},
      {7260, false, 7260, "7,260"},
      {9950, true, 10000, "10,000"},
      {120, true, 0, "0"},
      {0, true, 0, "0"},
      {500, true, 500, "500"},
      {999999999, true, 1000000000, "1,000,000,000"},
      {999999999, false, 999999999, "999,999,999"},
  };
  for (const auto& c : cases) {
    const Payable p = MakePayable(c.in, c.rounding);
    EXPECT_TRUE(p.registrable) << c.in;
    EXPECT_TRUE(p.refusal.isEmpty()) << c.in;
    EXPECT_EQ(p.amount, c.amount) << c.in << " rounding " << c.rounding;
    EXPECT_EQ(p.display, QString::fromLatin1(c.display)) << c.in;
  }
}

// A last digit up to 5 goes down and 6 or more goes up: 125 gives 120, 126 gives 130. The order of
// the two roundings matters: 1246 gives 1000 by the option, but taken to 1250 first it would end
// at 1500.
TEST(MakePayable, RoundedToTensByTheLastDigitUpToEightDigits) {
  const struct {
    Rials in;
    bool option, tens;
    Rials amount;
  } cases[] = {
      {5, false, true, 0},          {6, false, true, 10},               {125, false, true, 120},
      {126, false, true, 130},      {1235, false, true, 1230},          {1236, false, true, 1240},
      {99999996, false, true, 100000000}, {123456789, false, true, 123456789},  // nine digits: kept
      {1236, false, false, 1236},   // a payable registered before keeps its own figure
      {1246, true, true, 1000},     // the option's 500 first: 1246 is not taken up to 1250
      {7760, true, true, 8000},
  };
  for (const auto& c : cases) {
    const Payable p = MakePayable(c.in, c.option, c.tens);
    EXPECT_EQ(p.amount, c.amount) << c.in << " option " << c.option << " tens " << c.tens;
    EXPECT_EQ(p.display, common::FormatRials(c.amount)) << c.in;
  }
  // A negative amount keeps its figure although it ends in 6.
  EXPECT_EQ(MakePayable(-1236, false).amount, -1236);
}

}  // namespace
