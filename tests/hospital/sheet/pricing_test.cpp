// A sheet line's price (the insurer's price or the approved one, the half-even amount, the
// price difference at the sale price), its coverage mark, the count field and the
// prescribing ceiling.
#include <gtest/gtest.h>

#include "hospital/sheet/core/pricing.h"

namespace {

using hospital::CoverageRow;
using hospital::PricedGoods;
using hospital::Quantity;

// Dereferences the parse result unchecked, so pass only literals that Quantity::Parse accepts.
Quantity Count(const char* text) { return *Quantity::Parse(QString::fromLatin1(text)); }

// An empty unit means that PriceLine must return no price at all; amount and difference are then
// not looked at. An empty difference beside a unit means a priced line without one.
struct PriceCase {
  const char* name;
  const char* count;
  qint64 approved, sale;
  std::optional<qint64> listPrice;  // the insurer's row with this "SAL"; none: no row
  std::optional<qint64> unit, amount, difference;
  bool fromCoverage;
};

// With 3 pieces, a list price of 80000 and a sale price of 100000, the amount is 3 x 80000 =
// 240000 and the difference 300000 - 240000 = 60000. Each total is rounded half to even before the
// subtraction: 2.5 x 1003 = 2507.5 gives 2508, 2.5 x 1001 = 2502.5 gives 2502, so the difference
// is 6, while 2.5 x 2 would give 5.
TEST(SheetLinePrice, TheInsurersPriceTheApprovedPriceAndTheDifference) {
  const PriceCase cases[] = {
      {"insurer's price below the sale price", "3", 90000, 100000, 80000, 80000, 240000, 60000, true},
      {"insurer's row without a price", "3", 90000, 100000, 0, 90000, 270000, 30000, false},
      {"no insurer's row", "3", 100000, 100000, std::nullopt, 100000, 300000, std::nullopt, false},
      {"a half goes down to the even rial", "2.5", 1001, 0, std::nullopt, 1001, 2502, std::nullopt, false},
      {"a half goes up to the even rial", "3.5", 1001, 0, std::nullopt, 1001, 3504, std::nullopt, false},
      {"a fractional difference is rounded apart", "2.5", 1001, 1003, std::nullopt, 1001, 2502, 6, false},
      {"approved above the sale price", "2", 120000, 100000, std::nullopt, 120000, 240000, std::nullopt, false},
      {"insurer's price without an approved price", "2", 0, 0, 500, 500, 1000, std::nullopt, true},
      {"no price at all", "2", 0, 100000, 0, std::nullopt, std::nullopt, std::nullopt, false},
  };
  for (const PriceCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<CoverageRow> row;
    // A list price of 0 still makes a row, which tests falling back to the approved price; only an
    // empty optional stands for no row.
    if (c.listPrice) row = CoverageRow{QStringLiteral("-"), *c.listPrice};
    const auto p = hospital::PriceLine(Count(c.count), PricedGoods{c.approved, c.sale}, row);
    ASSERT_EQ(p.has_value(), c.unit.has_value());
    // The ASSERT above has matched presence with the expectation, so an empty result here is the
    // expected one and has no fields to compare.
    if (!p) continue;
    EXPECT_EQ(p->unitPrice, *c.unit);
    EXPECT_EQ(p->amount, *c.amount);
    EXPECT_EQ(p->difference, c.difference);
    EXPECT_EQ(p->differenceMark(), c.difference ? QStringLiteral("A") : QStringLiteral("-"));
    EXPECT_EQ(p->fromCoverage, c.fromCoverage);
  }
}

// 1000 x 4,000,000 is 4,000,000,000, above the signed 32-bit limit of 2,147,483,647, so the amount
// has to be computed in 64 bits.
TEST(SheetLinePrice, AmountsBeyondThirtyTwoBitsStayExact) {
  const auto p = hospital::PriceLine(Count("1000"), PricedGoods{4'000'000, 5'000'000}, std::nullopt);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->amount, 4'000'000'000LL);
  EXPECT_EQ(p->difference, 1'000'000'000LL);
}

// The goods' own insurance text sets the mark first. Then the insurer's list may change it: "-"
// clears it, "KH" sets "K", and another value leaves it alone. Last, "آزاد" as the insurer or in
// the box gives "K" even where the list says "-".
TEST(SheetLineCoverageMark, EachRuleOverridesTheOneBefore) {
  const QString notInsured = QStringLiteral("غيربيمه اي");
  const QString insurer = QStringLiteral("تامين اجتماعي");
  const QString free = QStringLiteral("آزاد");
  struct Case {
    const char* name;
    hospital::CoverageMarkInput in;
    const char* mark;
  };
  const Case cases[] = {
      {"insured goods", {QStringLiteral("بيمه اي"), std::nullopt, insurer, false}, "-"},
      {"goods outside insurance", {notInsured, std::nullopt, insurer, false}, "K"},
      {"the insurer's list covers it", {notInsured, QStringLiteral("-"), insurer, false}, "-"},
      {"the insurer's list excludes it", {QString(), QStringLiteral("KH"), insurer, false}, "K"},
      {"another list value leaves the mark", {notInsured, QStringLiteral("X"), insurer, false}, "K"},
      {"the insurer \"آزاد\"", {QString(), QStringLiteral("-"), free, false}, "K"},
      {"the box \"آزاد\"", {QString(), QStringLiteral("-"), insurer, true}, "K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hospital::CoverageMark(c.in), QString::fromLatin1(c.mark));
  }
}

// The point counts towards the seven characters: "123456." is kept, "123456.1" has eight and is
// not.
TEST(SheetCountField, SevenCharactersAndOneDecimalPoint) {
  const std::pair<const char*, bool> texts[] = {
      {"1234567", true}, {"12345678", false}, {"1.25", true}, {"1.2.", false}, {"..", false}, {"", true},
      {"123456.", true}, {"123456.1", false}};
  for (const auto& [text, kept] : texts) EXPECT_EQ(hospital::CountTextKept(QString::fromLatin1(text)), kept) << text;

  // Backspace, Enter and Escape arrive as characters too, so the key filter has to let them
  // through. The Persian digit is refused; only 0 to 9 count as digits.
  for (QChar c : QStringLiteral("0123456789. \b\r\x1b")) EXPECT_TRUE(hospital::CountKeyAccepted(c)) << int(c.unicode());
  for (QChar c : QStringLiteral("a-,+e۳")) EXPECT_FALSE(hospital::CountKeyAccepted(c)) << int(c.unicode());

  EXPECT_EQ(hospital::ParseSheetCount(QStringLiteral("2.5")), Count("2.5"));
  EXPECT_EQ(hospital::ParseSheetCount(QStringLiteral("12")), Count("12"));
  // The key filter and the length check work on text still being typed, so a lone space or a zero
  // can get past the keys; parsing is what refuses them as a count.
  for (const char* bad : {".", " ", "0", "1.234", "1.2.3", "-1"})
    EXPECT_FALSE(hospital::ParseSheetCount(QString::fromLatin1(bad))) << bad;
  EXPECT_FALSE(hospital::BadCountMessage().isEmpty());
}

// The comparison is strict: a count equal to the ceiling gives no warning, and an empty ceiling
// sets no limit, even for 2000.
TEST(SheetCountField, ACountAboveTheCeilingIsWarnedOfOnly) {
  const auto w = hospital::CheckCeiling(Count("3"), QStringLiteral("2"));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->count, Count("3"));
  EXPECT_EQ(w->ceiling, Count("2"));
  EXPECT_EQ(w->message(), QStringLiteral("مقداردرخواست از سقف تجويز بيشتر است."));
  EXPECT_FALSE(hospital::CheckCeiling(Count("2"), QStringLiteral("2")));
  EXPECT_FALSE(hospital::CheckCeiling(Count("2000"), QString()));
}

// The checks run in a fixed order: approved price, count, ceiling, location. The first case fails
// the price, ceiling and location checks at once and must report the price. A lone "." is not
// treated as an empty count and goes on to kRegister.
TEST(SheetCountField, EnterLeadsToTheFirstStepThatApplies) {
  using Step = hospital::CountEnterStep;
  const QString sub2 = QStringLiteral("داروخانه فرعي2");
  struct Case {
    const char* name;
    qint64 approved;
    const char *count, *ceiling;
    QString location;
    Step step;
  };
  const Case cases[] = {
      {"no approved price", 0, "3", "2", QString(), Step::kNoApprovedPrice},
      {"no count", 1000, " ", "2", QString(), Step::kNoCount},
      {"above the ceiling", 1000, "3", "2", QString(), Step::kAboveCeiling},
      {"at the ceiling, no location", 1000, "2", "2", QString(), Step::kNoLocation},
      {"no ceiling", 1000, "3", "", sub2, Step::kRegister},
      {"no number: left to the register button's check", 1000, ".", "2", sub2, Step::kRegister},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hospital::StepOnCountEnter(c.approved, QString::fromLatin1(c.count), QString::fromLatin1(c.ceiling),
                                         c.location),
              c.step);
  }
}

// The minimums are fixed at 5 for the first stock and 10 for the second. Each alert depends on its
// own stock and is raised only strictly below the minimum: 4 raises the request and 9.5 the order,
// while exactly 5 or 10 raises nothing.
TEST(SheetCountField, StockAlertsBelowTheMinimums) {
  const auto alerts = [](const char* supdru, const char* stodru) {
    return hospital::StockAlertsOf(Count(supdru), Count("5"), Count(stodru), Count("10"));
  };
  EXPECT_TRUE(alerts("4", "10").request);
  EXPECT_FALSE(alerts("4", "10").order);
  EXPECT_FALSE(alerts("5", "9.5").request);
  EXPECT_TRUE(alerts("5", "9.5").order);
}

}  // namespace
