/*
 * Checks exact money arithmetic on whole 64-bit amounts, with counts, percentages and factors held
 * as decimals rather than floating point. Most tests walk a table of literal inputs and expected
 * results, turning text into values through the parsers, so a parser error can also surface in the
 * arithmetic tests. Two failure styles are kept apart: unusable text comes back as an error inside
 * the parse result, while arithmetic that leaves the range throws. The tests share only the limits
 * and the three short helpers below, so they can run in any order.
 */
#include "common/core/money.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace common {
namespace {

// The limits serve as ordinary inputs too: kMax is odd and ends in 807, kMin ends in 808, and
// several expected values below depend on those digits.
constexpr Rials kMax = std::numeric_limits<Rials>::max();
constexpr Rials kMin = std::numeric_limits<Rials>::min();

// Goes through the strict parser for typed counts, so the text must be positive with at most two
// significant decimals. A bad literal makes value() throw and fails the test instead of passing on
// a zero. Zero, negative or finer quantities have to be built another way.
Quantity Q(const char* text) { return Quantity::Parse(QString::fromUtf8(text)).value(); }
// Accepts 0 to 100 only; "10.1" means 10.1 percent, not a ratio.
Percent P(const char* text) { return Percent::Parse(QString::fromUtf8(text)).value(); }
Factor F(const char* text) { return Factor::Parse(QString::fromUtf8(text)).value(); }

TEST(Money, ProductsAreRoundedFromTheExactValue) {
  // Separates the two MultiplyHalfEven overloads, which differ only in the type of their first
  // argument, and the two roundings of a percentage.
  enum Op { kCountTimesPrice, kPercentCeil, kPercentHalfEven, kFactorHalfEven };
  // Operands stay as text so that the decimal reaches the parser exactly; a double such as 2.3
  // would already be off. In the kMax row, half of an odd number is a tie: kMax / 2 drops the .5
  // and is itself odd, so half to even goes up to kMax / 2 + 1.
  const struct {
    Op op;
    const char* operand;
    Rials amount;
    Rials expected;
  } cases[] = {
      // count × unit price, half to even
      {kCountTimesPrice, "2.3", 12345, 28394},  // 28393.5; in floating point 28393.4999…
      {kCountTimesPrice, "1.5", 3, 4},          // 4.5 → 4
      {kCountTimesPrice, "1.5", 5, 8},          // 7.5 → 8
      {kCountTimesPrice, "0.25", 10, 2},        // 2.5 → 2
      {kCountTimesPrice, "0.25", 14, 4},        // 3.5 → 4
      {kCountTimesPrice, "0.25", 1001, 250},    // 250.25
      {kCountTimesPrice, "0.75", 1001, 751},    // 750.75
      {kCountTimesPrice, "2", 12000, 24000},
      {kCountTimesPrice, "0.01", -150, -2},  // −1.5 → −2
      {kCountTimesPrice, "0.01", -250, -2},  // −2.5 → −2
      {kCountTimesPrice, "0.5", kMax, kMax / 2 + 1},  // the product needs more than 64 bits
      // percentage of an amount, rounded up
      {kPercentCeil, "10.1", 3000, 303},  // exactly 303; in floating point 303.00000000000006
      {kPercentCeil, "70", 1237, 866},    // 865.9
      {kPercentCeil, "70", 20000, 14000},
      {kPercentCeil, "90", 18000, 16200},
      {kPercentCeil, "12.5", 8, 1},
      {kPercentCeil, "33.333333", 3, 1},  // 0.99999999
      {kPercentCeil, "0.000001", 1, 1},
      {kPercentCeil, "0", 5000, 0},
      {kPercentCeil, "100", 5000, 5000},
      {kPercentCeil, "70", -1237, -865},  // up means toward +infinity
      {kPercentCeil, "100", kMax, kMax},
      {kPercentCeil, "100", kMin, kMin},
      // percentage of an amount, half to even (fee rules)
      {kPercentHalfEven, "5", 10, 0},  // 0.5 → 0
      {kPercentHalfEven, "5", 30, 2},  // 1.5 → 2
      {kPercentHalfEven, "15", 10000, 1500},
      {kPercentHalfEven, "15", 3, 0},  // 0.45
      {kPercentHalfEven, "10.1", 3000, 303},
      {kPercentHalfEven, "70", 1237, 866},  // 865.9
      {kPercentHalfEven, "100", 50000, 50000},
      // decimal factor, half to even
      {kFactorHalfEven, "0.5", 1977, 988},  // 988.5 → 988
      {kFactorHalfEven, "0.5", 1979, 990},  // 989.5 → 990
      {kFactorHalfEven, "0.1", 3000, 300},
      {kFactorHalfEven, "0.1", 5, 0},   // 0.5 → 0
      {kFactorHalfEven, "0.1", 15, 2},  // 1.5 → 2
      {kFactorHalfEven, "1.5", 3, 4},   // 4.5 → 4
      {kFactorHalfEven, "0", 123456, 0},
  };
  for (const auto& c : cases) {
    // The comparison after the switch is shared by all rows, so the trace is what identifies a
    // failing one. The op is printed as its number, 0 to 3 in the order of the enum.
    SCOPED_TRACE(::testing::Message() << "op " << c.op << ", " << c.operand << " and " << c.amount);
    Rials got = 0;
    switch (c.op) {
      case kCountTimesPrice: got = MultiplyHalfEven(Q(c.operand), c.amount); break;
      case kPercentCeil: got = PercentOfCeil(P(c.operand), c.amount); break;
      case kPercentHalfEven: got = PercentOfHalfEven(P(c.operand), c.amount); break;
      case kFactorHalfEven: got = MultiplyHalfEven(F(c.operand), c.amount); break;
    }
    EXPECT_EQ(got, c.expected);
  }
}

// The result is amount × part / whole with a single rounding at the end. The row 100001, 1.5, 3
// tells the difference: the exact value 50000.5 goes to 50000, whereas rounding 150001.5 to 150002
// first and then dividing gives 50000.67, hence 50001.
TEST(Money, ShareOfACountIsRoundedOnceFromTheExactValue) {
  const struct {
    Rials amount;
    const char* part;
    const char* whole;
    Rials expected;
  } cases[] = {
      {855000, "1", "2", 427500},
      {598500, "1", "2", 299250},
      {250000, "0.5", "2", 62500},
      {175001, "1", "2", 87500},   // 87500.5 → 87500
      {175003, "1", "2", 87502},   // 87501.5 → 87502
      {100000, "1", "3", 33333},   // 33333.33…
      {100000, "2", "3", 66667},   // 66666.66…
      {100001, "1.5", "3", 50000},  // 50000.5 → 50000
      {123456, "2", "2", 123456},
      {0, "1", "2", 0},
      {kMax, "1", "1", kMax},  // the product needs more than 64 bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.amount << " x " << c.part << " / " << c.whole);
    EXPECT_EQ(ShareOfCountHalfEven(c.amount, Q(c.part), Q(c.whole)), c.expected);
  }
  // A default Quantity is zero. It is used here because Q("0") would be refused by the parser
  // before the division is reached.
  EXPECT_THROW(ShareOfCountHalfEven(1000, Q("1"), Quantity()), std::invalid_argument);
  // Only the final result has to fit: kMax × 1 / 1 passes in the table, but one and a half times
  // kMax has no 64-bit value.
  EXPECT_THROW(ShareOfCountHalfEven(kMax, Q("3"), Q("2")), std::overflow_error);
}

TEST(Money, PercentAndFactorParsing) {
  // Percentages keep up to six decimals and include both ends of the range. Well-formed numbers
  // that are too large or negative give kOutOfRange however many digits they have, while signs,
  // symbols or separators that do not belong give kMalformed. "-0" is accepted and loses its sign.
  const struct {
    const char* text;
    ParseError error;
    const char* shortest;  // toString() of the parsed value
  } percents[] = {
      {"10.1", ParseError::kNone, "10.1"},
      {"0", ParseError::kNone, "0"},
      {"100", ParseError::kNone, "100"},
      {"12.5", ParseError::kNone, "12.5"},
      {"100.000", ParseError::kNone, "100"},
      {" 70 ", ParseError::kNone, "70"},
      {"۳۷٫۵", ParseError::kNone, "37.5"},
      {"0.000001", ParseError::kNone, "0.000001"},
      {"-0", ParseError::kNone, "0"},
      {"100.01", ParseError::kOutOfRange, ""},
      {"101", ParseError::kOutOfRange, ""},
      {"100.000001", ParseError::kOutOfRange, ""},
      {"-1", ParseError::kOutOfRange, ""},
      {"-0.5", ParseError::kOutOfRange, ""},
      {"99999999999999999999999999999999999999999", ParseError::kOutOfRange, ""},
      {"0.0000001", ParseError::kTooManyDecimals, ""},
      {"", ParseError::kEmpty, ""},
      {"abc", ParseError::kMalformed, ""},
      {"1e2", ParseError::kMalformed, ""},
      {"10.", ParseError::kMalformed, ""},
      {".5", ParseError::kMalformed, ""},
      {"+5", ParseError::kMalformed, ""},
      {"5%", ParseError::kMalformed, ""},
      {"1,5", ParseError::kMalformed, ""},
  };
  for (const auto& c : percents) {
    const auto parsed = Percent::Parse(QString::fromUtf8(c.text));
    EXPECT_EQ(parsed.error(), c.error) << c.text;
    EXPECT_EQ(parsed.ok(), c.error == ParseError::kNone) << c.text;
    // The value may be read only after a successful parse, so rows that expect an error leave the
    // text empty and it is not compared.
    if (parsed) EXPECT_EQ(parsed->toString(), QString::fromUtf8(c.shortest)) << c.text;
  }
  // The complement is what remains up to 100, so 62.5 gives 37.5 without losing decimals.
  EXPECT_EQ(P("70").complement(), P("30"));
  EXPECT_EQ(P("62.5").complement().toString(), QStringLiteral("37.5"));
  EXPECT_EQ(P("0").complement(), Percent::Whole(100));
  // An integer outside 0 to 100 throws, unlike text outside the range, which is reported through
  // the parse result.
  EXPECT_THROW(Percent::Whole(101), std::out_of_range);
  EXPECT_THROW(Percent::Whole(-1), std::out_of_range);

  // A factor is used as it is: "0.1" is a tenth, not a tenth of a percent, and may exceed 1.
  EXPECT_EQ(F("0.1").toString(), QStringLiteral("0.1"));
  // Read as a percentage, 150 of 2 would be 3; as a factor it gives 300.
  EXPECT_EQ(MultiplyHalfEven(F("150"), 2), 300);
  EXPECT_EQ(Factor::Parse(u"-0.1").error(), ParseError::kOutOfRange);
  EXPECT_EQ(Factor::Parse(u"0.1234567").error(), ParseError::kTooManyDecimals);
  EXPECT_EQ(Factor::Parse(u"x").error(), ParseError::kMalformed);
}

TEST(Money, QuantityParsing) {
  // A typed count allows two decimals, though the units are finer: "2.5" is 25000 units. Zero is
  // refused along with negatives. 92233720368547758.08 would need 922337203685477580800 units, far
  // past 64 bits, so it is out of range rather than wrapped.
  const struct {
    const char* text;
    ParseError error;
    qint64 units;  // ten-thousandths
    const char* shortest;
  } cases[] = {
      {"2", ParseError::kNone, 20000, "2"},
      {"2.5", ParseError::kNone, 25000, "2.5"},
      {"0.25", ParseError::kNone, 2500, "0.25"},
      {"0.05", ParseError::kNone, 500, "0.05"},
      {"2.10", ParseError::kNone, 21000, "2.1"},
      {"2.500", ParseError::kNone, 25000, "2.5"},  // trailing zeros add no decimals
      {" 3 ", ParseError::kNone, 30000, "3"},
      {"۲٫۵", ParseError::kNone, 25000, "2.5"},  // Persian digits and decimal point
      {"٣", ParseError::kNone, 30000, "3"},
      {"007", ParseError::kNone, 70000, "7"},
      {"2.555", ParseError::kTooManyDecimals, 0, ""},
      {"0.001", ParseError::kTooManyDecimals, 0, ""},
      {"-1", ParseError::kOutOfRange, 0, ""},
      {"0", ParseError::kOutOfRange, 0, ""},
      {"0.00", ParseError::kOutOfRange, 0, ""},
      {"92233720368547758.08", ParseError::kOutOfRange, 0, ""},
      {"", ParseError::kEmpty, 0, ""},
      {"   ", ParseError::kEmpty, 0, ""},
      {"abc", ParseError::kMalformed, 0, ""},
      {"1e3", ParseError::kMalformed, 0, ""},
      {"2,5", ParseError::kMalformed, 0, ""},
      {"2.", ParseError::kMalformed, 0, ""},
      {"2.5.1", ParseError::kMalformed, 0, ""},
      {"- 1", ParseError::kMalformed, 0, ""},
  };
  for (const auto& c : cases) {
    const auto parsed = Quantity::Parse(QString::fromUtf8(c.text));
    EXPECT_EQ(parsed.error(), c.error) << c.text;
    // Error rows carry 0 and an empty text as fillers; skipping the rest keeps them from being
    // compared.
    if (c.error != ParseError::kNone) {
      EXPECT_FALSE(parsed.ok()) << c.text;
      continue;
    }
    // Stops the test here, because the next two checks read through the parsed value.
    ASSERT_TRUE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed->units(), c.units) << c.text;
    EXPECT_EQ(parsed->toString(), QString::fromUtf8(c.shortest)) << c.text;
  }
  // The strict parser refuses negatives, but the type itself holds them: −15000 / 10000 is −1.5.
  EXPECT_EQ(Quantity::FromUnits(-15000).toString(), QStringLiteral("-1.5"));
  EXPECT_EQ(Quantity::Whole(3), Q("3"));
  // This is the behaviour the short helpers at the top rely on to reject a bad literal.
  EXPECT_THROW(Quantity::Parse(u"x").value(), std::bad_optional_access);
}

// Stock figures as the database holds them: more decimals than a typed count, exponents
// from older writers, negatives.
TEST(Money, StoredQuantityTexts) {
  const struct {
    const char* in;
    const char* out;
    bool rounded;
  } cases[] = {
      {"0", "0", false},        {"", "0", false},          {"  12 ", "12", false},   {"12.5", "12.5", false},
      {"-3", "-3", false},      {"-0.25", "-0.25", false}, {"7.50", "7.5", false},   {"+4", "4", false},
      {".5", "0.5", false},     {"5.", "5", false},        {"1e-1", "0.1", false},   {"2.5E2", "250", false},
      {"0.30000000000000004", "0.3", true},                {"-0", "0", false},       {"0.00005", "0.0001", true},
      {"-0.00005", "-0.0001", true}, {"0.00004", "0", true}, {"007", "7", false},    {"0.001", "0.001", false},
      {"1.23450", "1.2345", false},  {"1e-7", "0", true},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected flag, so the check below fails if ParseStored does
    // not write it, including when the answer is false.
    bool rounded = !c.rounded;
    const Parsed<Quantity> q = Quantity::ParseStored(QString::fromUtf8(c.in), &rounded);
    ASSERT_TRUE(q.ok()) << c.in;
    EXPECT_EQ(q->toString().toStdString(), c.out) << c.in;
    EXPECT_EQ(rounded, c.rounded) << c.in;
  }
  // Being lenient does not extend to spaces inside a number or an exponent without digits. The
  // last two are well formed but too large, and they fail instead of being clamped to the limit.
  for (const char* bad : {"abc", "1.2.3", "12a", "--1", "1e", ".", "-", "1 2", "1e999", "99999999999999999999"})
    EXPECT_FALSE(Quantity::ParseStored(QString::fromUtf8(bad)).ok()) << bad;
}

// Sums are integer additions of ten-thousandths: 1000 + 2000 units is exactly 0.3, and ten times
// 1000 is exactly one whole. The same loop in doubles ends just below 1.
TEST(Money, QuantitiesSumExactly) {
  const Quantity a = *Quantity::ParseStored(u"0.1"), b = *Quantity::ParseStored(u"0.2");
  EXPECT_EQ((a + b).toString(), "0.3");
  EXPECT_EQ((*Quantity::ParseStored(u"10") - *Quantity::ParseStored(u"2.5")).toString(), "7.5");
  Quantity sum;
  for (int i = 0; i < 10; ++i) sum += *Quantity::ParseStored(u"0.1");
  EXPECT_EQ(sum, Quantity::Whole(1));
  // A count typed at the counter and a stock figure are the same kind of value.
  EXPECT_EQ((*Quantity::ParseStored(u"10") - Q("2.5")).toString(), "7.5");
  // Compared by value, not by text or number of decimals: 20001 units against 20100.
  EXPECT_LT(*Quantity::ParseStored(u"2.0001"), Q("2.01"));
  EXPECT_THROW(Quantity::FromUnits(Quantity::kMaxUnits) + Quantity::FromUnits(1), std::overflow_error);
  // The lower end mirrors the upper one: a single unit below −kMaxUnits throws as well.
  EXPECT_THROW(-Quantity::FromUnits(Quantity::kMaxUnits) - Quantity::FromUnits(1), std::overflow_error);
}

TEST(Money, QuantitiesFromDatabaseValues) {
  // A null database value counts as zero, like empty text in the stored form.
  EXPECT_EQ(Quantity::FromVariant(QVariant())->toString(), "0");
  EXPECT_EQ(Quantity::FromVariant(QVariant(qlonglong(-12)))->toString(), "-12");
  // The double is really 0.30000000000000004; rounding to four decimals on the way in removes the
  // noise.
  EXPECT_EQ(Quantity::FromVariant(QVariant(0.1 + 0.2))->toString(), "0.3");
  EXPECT_EQ(Quantity::FromVariant(QVariant(7.5))->toString(), "7.5");
  EXPECT_EQ(Quantity::FromVariant(QVariant(QStringLiteral("3.25")))->toString(), "3.25");
  EXPECT_FALSE(Quantity::FromVariant(QVariant(QStringLiteral("x"))).ok());
}

// Rounds to the nearest multiple of 500, with ties away from zero: 7260 is 260 above 7000 and goes
// up to 7500, while 1249 is 249 above 1000 and falls back. This differs from the half-to-even rule
// of the products, under which 250 would become 0.
TEST(Money, RoundTo500) {
  const struct {
    Rials in, out;
  } cases[] = {
      {0, 0},
      {1, 0},
      {99, 0},  // short amounts round like any other
      {120, 0},
      {249, 0},
      {250, 500},
      {499, 500},
      {500, 500},
      {749, 500},
      {750, 1000},
      {999, 1000},
      {1000, 1000},
      {1249, 1000},
      {1250, 1500},
      {1749, 1500},
      {1750, 2000},
      {7260, 7500},
      {7760, 8000},
      {9950, 10000},
      {999'999'999, 1'000'000'000},
      {1'000'000'249, 1'000'000'000},  // ten digits and more are rounded too
      {1'000'000'250, 1'000'000'500},
      {kMax - 307 - 500 + 249, kMax - 307 - 500},  // kMax ends in …807
      // negatives: the mirror image of the magnitude
      {-1, 0},
      {-100, 0},
      {-249, 0},
      {-250, -500},
      {-800, -1000},
      {-1200, -1000},
      {-1250, -1500},
      {-1749, -1500},
      {kMin + 308 + 250, kMin + 308},        // kMin ends in …808; 250 goes away from zero
      {kMin + 308 + 251, kMin + 308 + 500},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundTo500(c.in), c.out) << c.in;
    // Rounding twice must change nothing, so an amount that has already been rounded can pass
    // through again.
    EXPECT_EQ(RoundTo500(c.out), c.out) << "a rounded amount stays: " << c.out;
  }
  // kMax − 307 is the last multiple of 500 that fits. The remainder of 307 is over 250, so the
  // result would have to be the next multiple, which does not exist in 64 bits; kMin, with 308,
  // fails the same way downwards.
  EXPECT_THROW(RoundTo500(kMax), std::overflow_error);  // would round up past the limit
  EXPECT_THROW(RoundTo500(kMin), std::overflow_error);
}

// The organisation's share is rounded up and the insured gets the remainder, not a rounded
// percentage of their own. For 1237 at 70 percent, 865.9 becomes 866 and 371 is left; rounding
// 371.1 up separately would give 372 and a total of 1238. With −1237 the share is −865, since up
// means toward +infinity.
TEST(Money, SharesAddUpToTheTotal) {
  const struct {
    Rials total;
    const char* percent;
    Rials organisation, insured;
  } cases[] = {
      {20000, "70", 14000, 6000},   {1237, "70", 866, 371},     {3000, "10.1", 303, 2697},
      {1001, "33.333333", 334, 667}, {5000, "0", 0, 5000},      {5000, "100", 5000, 0},
      {1, "0.000001", 1, 0},        {0, "50", 0, 0},            {-1237, "70", -865, -372},
      {kMax, "50", kMax / 2 + 1, kMax / 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitByPercent(c.total, P(c.percent)), (ShareSplit{c.organisation, c.insured}))
        << c.total << " at " << c.percent;

  // Sweeps negative and positive totals for the two rules the table only samples. The step of 7
  // runs through all final digits, so many different fractions occur.
  for (const char* percent : {"0", "0.5", "10.1", "33.333333", "66.666667", "70", "99.99", "100"}) {
    for (Rials total = -1000; total <= 5000; total += 7) {
      const ShareSplit s = SplitByPercent(total, P(percent));
      // ASSERT ends the test at the first mismatch, which avoids a flood of messages from the
      // nested loops.
      ASSERT_EQ(s.organisation + s.insured, total) << total << " at " << percent;
      ASSERT_EQ(s.organisation, PercentOfCeil(P(percent), total));
    }
  }
}

TEST(Money, OverflowThrowsInsteadOfWrapping) {
  EXPECT_THROW(MultiplyHalfEven(Q("2"), kMax), std::overflow_error);
  EXPECT_THROW(MultiplyHalfEven(Q("1.01"), kMax), std::overflow_error);
  // The exact product is close to 2 to the power of 126, and even after division by the 10000
  // units of a whole it is far out of range.
  EXPECT_THROW(MultiplyHalfEven(Quantity::FromUnits(kMax), kMax), std::overflow_error);
  // The smallest overflow possible: twice kMax / 2 + 1 is kMax + 1.
  EXPECT_THROW(MultiplyHalfEven(F("2"), kMax / 2 + 1), std::overflow_error);
  EXPECT_THROW(AddRials(kMax, 1), std::overflow_error);
  EXPECT_THROW(SubtractRials(kMin, 1), std::overflow_error);
  // The count fits in 64 bits as a plain number, but not once it is multiplied by 10000 to become
  // units.
  EXPECT_THROW(Quantity::Whole(kMax / 10), std::overflow_error);
  EXPECT_EQ(AddRials(kMax - 1, 1), kMax);
  EXPECT_EQ(SubtractRials(0, kMax), -kMax);
  // kMin has no positive counterpart in 64 bits, so code that negates the amount first would break
  // on this row.
  EXPECT_EQ(MultiplyHalfEven(Q("1"), kMin), kMin);
}

TEST(Money, RialTextParsingAndFormatting) {
  // Separators are optional, but once one is used the groups must be complete: one to three digits
  // first, then exactly three each. Latin, Persian and Arabic digits and separators are accepted.
  // One past kMax is out of range, while the same digits with a minus sign are kMin and still
  // valid.
  const struct {
    const char* text;
    ParseError error;
    Rials value;
  } cases[] = {
      {"1234567", ParseError::kNone, 1234567},
      {"1,234,567", ParseError::kNone, 1234567},
      {"۱۲۳۴۵۶۷", ParseError::kNone, 1234567},
      {"١٢٣", ParseError::kNone, 123},
      {"۱٬۲۳۴", ParseError::kNone, 1234},  // Arabic thousands separator
      {"1،234", ParseError::kNone, 1234},  // Persian comma
      {"-1,200", ParseError::kNone, -1200},
      {" 500 ", ParseError::kNone, 500},
      {"0", ParseError::kNone, 0},
      {"-0", ParseError::kNone, 0},
      {"007", ParseError::kNone, 7},
      {"9,223,372,036,854,775,807", ParseError::kNone, kMax},
      {"-9223372036854775808", ParseError::kNone, kMin},
      {"9223372036854775808", ParseError::kOutOfRange, 0},
      {"99999999999999999999999999999999999999999999", ParseError::kOutOfRange, 0},
      {"", ParseError::kEmpty, 0},
      {"abc", ParseError::kMalformed, 0},
      {"1,23", ParseError::kMalformed, 0},
      {"12,34,567", ParseError::kMalformed, 0},
      {"1234,567", ParseError::kMalformed, 0},
      {"1,2345", ParseError::kMalformed, 0},
      {",123", ParseError::kMalformed, 0},
      {"123,", ParseError::kMalformed, 0},
      {"1,,234", ParseError::kMalformed, 0},
      {"1.5", ParseError::kMalformed, 0},
      {"1 234", ParseError::kMalformed, 0},
      {"+5", ParseError::kMalformed, 0},
      {"-", ParseError::kMalformed, 0},
      {"1e3", ParseError::kMalformed, 0},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseRials(QString::fromUtf8(c.text));
    EXPECT_EQ(parsed.error(), c.error) << c.text;
    EXPECT_EQ(parsed.ok(), c.error == ParseError::kNone) << c.text;
    if (parsed) EXPECT_EQ(*parsed, c.value) << c.text;
  }

  const struct {
    Rials value;
    const char* text;
  } formats[] = {
      {0, "0"},           {999, "999"},
      {1000, "1,000"},    {10000, "10,000"},
      {999999999, "999,999,999"}, {1000000000, "1,000,000,000"},
      {-100, "-100"},     {-1200, "-1,200"},
      {kMin, "-9,223,372,036,854,775,808"},
  };
  for (const auto& f : formats) {
    EXPECT_EQ(FormatRials(f.value), QString::fromLatin1(f.text)) << f.value;
    // Formatted text must parse back to the same amount. The fallback of 1 is not among the
    // table's values, so a failed parse cannot pass as a match; 0 would hide a failure in the
    // first row.
    EXPECT_EQ(ParseRials(FormatRials(f.value)).valueOr(1), f.value) << f.value;
  }
}

// Only digits are replaced. Slashes, letters and trailing spaces stay in place, so a partly filled
// date keeps its layout.
TEST(Money, LatinDigits) {
  const std::pair<const char*, const char*> cases[] = {
      {"۱۳۷۰/۰۳/۱۵", "1370/03/15"}, {"١٣٨٠/٠١/٠١", "1380/01/01"}, {"12۳4", "1234"},
      {"", ""}, {"a۵-b", "a5-b"}, {"1370/03/  ", "1370/03/  "}};
  for (const auto& [in, out] : cases) EXPECT_EQ(LatinDigits(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(Money, ACodeTypedInAnyDigitsIsTheSameCode) {
  // Digits are converted on both sides, so the expected code may itself be in Persian digits.
  // Everything else is compared strictly: case matters, spaces are not trimmed and a prefix is not
  // enough. An empty expected code matches nothing, not even empty input.
  const struct {
    const char* expected;
    const char* typed;
    bool matches;
  } cases[] = {
      {"1234", "1234", true},   {"1234", "۱۲۳۴", true},    {"1234", "١٢٣٤", true},   {"1234", "1۲٣4", true},
      {"۱۲۳۴", "1234", true},   {"۱۲۳۴", "١٢٣٤", true},    {"4812k", "۴۸۱۲k", true}, {"4812k", "۴۸۱۲K", false},
      {"1234", "1235", false},  {"1234", "۱۲۳۵", false},   {"1234", "123", false},   {"1234", "۱۲۳۴۵", false},
      {"1234", " 1234", false}, {"1234", "", false},       {"", "", false},          {"", "1", false},
      {"Ab12", "Ab۱۲", true},   {"Ab12", "ab12", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CodeMatches(QString::fromUtf8(c.expected), QString::fromUtf8(c.typed)), c.matches)
        << c.expected << " / " << c.typed;
}

}  // namespace
}  // namespace common
