// The line entry's rules without a database: the checks before a line is added, the
// count as typed, the two ceilings and their splits, the companion's count and merge,
// the exchange count.
#include <gtest/gtest.h>

#include "dispensing/core/line_ceilings.h"
#include "dispensing/core/line_checks.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/line_followups.h"
#include "dispensing/core/line_tools.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_types.h"

namespace dispensing {
namespace {

using common::Quantity;
namespace st = sale_type;
// Written out as a literal, so the rows using it pin the exact text that the checks compare a
// goods condition with.
const QString kSpecialistOnly = QStringLiteral("تجويز متخصص");
const QString kSocial = st::kSocialSecurityOrdinary;

// Dereferences the parse result without testing it, so pass only text that ParseLineCount accepts.
// A zero count has no value there, which is why expected zeros further down are compared as text
// through toString.
Quantity q(const char* t) { return *ParseLineCount(QLatin1String(t)); }

// A line that passes both kinds of checks and ends in Offer. Each case starts from a fresh copy
// and changes only the fields it is about, so a different outcome can be traced to those fields.
// Changing a default here shifts the meaning of every case built on it.
LineCheckInput base() {
  LineCheckInput in;
  in.saleType = kSocial;
  in.grade = line_text::kGeneral;
  in.tradeName = QStringLiteral("BRUFEN");
  in.approvedPrice = QStringLiteral("10000");
  in.goodsCondition = kInsured;
  in.count = QStringLiteral("2");
  return in;
}

TEST(LineCounts, APositiveCountWithAtMostTwoDecimals) {
  for (const char* good : {"1", "2.5", "0.25", "12"}) EXPECT_TRUE(ParseLineCount(QLatin1String(good))) << good;
  // "0.00" is well formed but not positive, "1.234" has one decimal too many, and "1e3" shows that
  // exponent notation is refused even though it is a number.
  for (const char* bad : {"", "0", "0.00", "-1", "1.234", "abc", "1e3", "1..5", "."})
    EXPECT_FALSE(ParseLineCount(QLatin1String(bad))) << bad;
  // A bad count stops both kinds of checks with their own outcome.
  LineCheckInput in = base();
  // All other fields are valid here, so BadCount can only come from the count itself.
  for (const char* bad : {"0", "-2", "2.125", "x"}) {
    in.count = QLatin1String(bad);
    EXPECT_EQ(RunFullChecks(in).action, CheckAction::BadCount) << bad;
    EXPECT_EQ(RunShortChecks(in, ShortEntry::Template).action, CheckAction::BadCount) << bad;
  }
}

TEST(LineCounts, TypedTextAndKeys) {
  // This rule judges text while it is being typed and is looser than ParseLineCount: it limits the
  // length to seven characters and the stops to one.
  EXPECT_TRUE(CountTextKept("1234567"));
  EXPECT_FALSE(CountTextKept("12345678"));  // eight characters
  EXPECT_FALSE(CountTextKept("1..5"));
  EXPECT_TRUE(CountTextKept("1.5"));
  // Exactly seven characters, so the length passes and only the second stop can refuse it.
  EXPECT_FALSE(CountTextKept("12.45.6"));
  // Latin, Persian and Arabic digits are all accepted as keys, along with the stop and the space.
  for (QChar c : QStringLiteral("0123456789. ۰۱۹٠١٩")) EXPECT_TRUE(CountKeyAccepted(c)) << int(c.unicode());
  for (ushort u : {8, 13, 16, 17, 18, 27}) EXPECT_TRUE(CountKeyAccepted(QChar(u))) << u;
  // The comma and the slash are refused as well, so the stop is the one decimal separator that can
  // be typed.
  for (QChar c : QStringLiteral("a-,/")) EXPECT_FALSE(CountKeyAccepted(c)) << int(c.unicode());
}

// One input with the outcome expected from each kind of check. The question is shared by both and
// compared only where AskCoverage is expected, so rows that never ask can leave it out.
struct CheckCase {
  const char* name;
  std::function<void(LineCheckInput&)> setup;
  CheckAction full;
  CheckAction shortTemplate;
  QString question = {};
};

TEST(LineChecks, FullAndShortChecksTable) {
  const std::vector<CheckCase> cases = {
      {"insured goods: offered", [](LineCheckInput&) {}, CheckAction::Offer, CheckAction::Offer},
      {"non-insured with a blank", [](LineCheckInput& i) { i.goodsCondition = QStringLiteral("غير بيمه اي"); },
       CheckAction::Offer, CheckAction::AskCoverage, QStringLiteral("غير بيمه اي")},
      {"specialist-only by a general practitioner",
       [](LineCheckInput& i) { i.goodsCondition = kSpecialistOnly; }, CheckAction::AddNonInsured,
       CheckAction::AskCoverage, kSpecialistOnly},
      {"specialist-only by a specialist",
       [](LineCheckInput& i) {
         // The full checks settle this condition by the prescriber's grade: a general practitioner
         // gives non-insured, a specialist insured. The short checks ask in either case.
         i.goodsCondition = kSpecialistOnly;
         i.grade = line_text::kSpecialist;
       },
       CheckAction::AddInsured, CheckAction::AskCoverage, kSpecialistOnly},
      {"specialist-only by a midwife",
       [](LineCheckInput& i) {
         // A midwife falls under neither grade rule, so here the full checks have to ask too.
         i.goodsCondition = kSpecialistOnly;
         i.grade = line_text::kMidwife;
       },
       CheckAction::AskCoverage, CheckAction::AskCoverage, kSpecialistOnly},
      {"empty condition asks", [](LineCheckInput& i) { i.goodsCondition.clear(); }, CheckAction::AskCoverage,
       CheckAction::AskCoverage, QString()},
      {"free prescription asks nothing",
       [](LineCheckInput& i) {
         // The condition "X" would raise a question for the base sale type, so the Offer shows
         // that the sale type suppresses it.
         i.saleType = st::kFreePrescription;
         i.goodsCondition = QStringLiteral("X");
       },
       CheckAction::Offer, CheckAction::Offer},
      {"return 30: no question, specialist rule still applies",
       [](LineCheckInput& i) {
         // Only the full checks drop the question for this sale type; the short ones still ask,
         // with the goods condition as the question.
         i.saleType = line_text::kReturn30;
         i.goodsCondition = QStringLiteral("X");
       },
       CheckAction::Offer, CheckAction::AskCoverage, QStringLiteral("X")},
      {"requested count skips the question",
       [](LineCheckInput& i) {
         // Same condition that asks elsewhere; a filled requested count is enough to pass over it
         // in both kinds.
         i.goodsCondition = QStringLiteral("X");
         i.requestedCount = QStringLiteral("3");
       },
       CheckAction::Offer, CheckAction::Offer},
      {"no approved price: repaired in full, refused in short",
       [](LineCheckInput& i) { i.approvedPrice = QStringLiteral("0"); }, CheckAction::Offer, CheckAction::RefusePrice},
      {"write-off: no refusal", [](LineCheckInput& i) {
         // The surname carries the write-off mark. With it both kinds end in None, which is
         // neither a refusal nor an offer.
         i.approvedPrice.clear();
         i.surname = line_text::kWaste;
       },
       CheckAction::None, CheckAction::None},
      {"goods always insured", [](LineCheckInput& i) { i.cod6 = QStringLiteral("7"); }, CheckAction::AddThroughInsure,
       CheckAction::Offer},
      {"list condition with no list price", [](LineCheckInput& i) {
         // The goods condition is still insured here, so the question comes from the list
         // condition and must carry its text.
         i.condition = QStringLiteral("X");
         i.noListPrice = QStringLiteral("1");
       },
       CheckAction::AskCoverage, CheckAction::AskCoverage, QStringLiteral("X")},
  };
  // Both kinds run on the same input, one after the other, so each outcome must depend on the
  // input alone.
  for (const CheckCase& c : cases) {
    LineCheckInput in = base();
    c.setup(in);
    const CheckOutcome full = RunFullChecks(in);
    EXPECT_EQ(full.action, c.full) << c.name;
    if (c.full == CheckAction::AskCoverage) EXPECT_EQ(full.question, c.question) << c.name;
    const CheckOutcome brief = RunShortChecks(in, ShortEntry::Template);
    EXPECT_EQ(brief.action, c.shortTemplate) << c.name;
    if (c.shortTemplate == CheckAction::AskCoverage) EXPECT_EQ(brief.question, c.question) << c.name;
  }
}

TEST(LineChecks, RepairAndFieldsLeftByTheChecks) {
  LineCheckInput in = base();
  // The repaired price comes back in the outcome and the input stays empty, which is why the next
  // calls can reuse it and still meet a missing price.
  in.approvedPrice.clear();
  EXPECT_EQ(RunFullChecks(in).approvedPrice, "1");
  in.tradeName = QStringLiteral("-");  // a placeholder item keeps its empty price
  EXPECT_EQ(RunFullChecks(in).approvedPrice, "");
  // Editing a registered line overrides the placeholder exception: the trade name is still "-",
  // yet the price becomes "1".
  in.editingRegistered = true;
  EXPECT_EQ(RunFullChecks(in).approvedPrice, "1");

  // A list condition asked about is consumed with its "no price" mark.
  in = base();
  in.condition = QStringLiteral("X");
  // The question is returned while the condition field comes back empty, so a caller needing the
  // text must take it from the question.
  const CheckOutcome asked = RunFullChecks(in);
  EXPECT_EQ(asked.action, CheckAction::AskCoverage);
  EXPECT_TRUE(asked.condition.isEmpty());
  EXPECT_TRUE(asked.noListPrice.isEmpty());

  // The barcode refuses an item without price only for a sale with a prescription, and
  // swaps and count edits follow the goods always dispensed as insured.
  in = base();
  in.approvedPrice = QStringLiteral("0");
  EXPECT_EQ(RunShortChecks(in, ShortEntry::Barcode).action, CheckAction::RefusePrice);
  in.withoutPrescription = true;
  EXPECT_EQ(RunShortChecks(in, ShortEntry::Barcode).action, CheckAction::Offer);
  in = base();
  // The same goods give two results by entry: a count edit goes through the insured path, while
  // the barcode makes a plain offer.
  in.cod6 = QStringLiteral("7");
  EXPECT_EQ(RunShortChecks(in, ShortEntry::CountEdit).action, CheckAction::AddThroughInsure);
  EXPECT_EQ(RunShortChecks(in, ShortEntry::Barcode).action, CheckAction::Offer);
}

TEST(CountCeiling, DialogTable) {
  struct C {
    const char* name;
    QString saleType, count, masraf, sto3, requested;
    bool panels;
    bool hit;
  };
  const QString ss = kSocial, af = st::kArmedForces, health = st::kHealthEmployees;
  // The count must be strictly above the ceiling, and an empty or zero ceiling means none. The
  // armed forces rows set the two ceilings against each other: 5 is over STO3 at 4 despite a
  // MASRAF of 100, and under STO3 at 10 despite a MASRAF of 1.
  const std::vector<C> cases = {
      {"above", ss, "12", "10", "", "", false, true},
      {"at the ceiling", ss, "10", "10", "", "", false, false},
      {"fraction above 1", ss, "1.5", "1", "", "", false, true},
      {"no ceiling", ss, "50", "0", "", "", false, false},
      {"empty ceiling", ss, "50", "", "", "", false, false},
      {"armed forces use STO3", af, "5", "100", "4", "", false, true},
      {"armed forces ignore MASRAF", af, "5", "1", "10", "", false, false},
      {"health insurer", health, "3", "2", "", "", false, true},
      {"a name ending in a stop does not count", "X.", "3", "2", "", "", false, false},
      {"free sale", st::kOtc, "30", "2", "", "", false, false},
      {"requested count typed", ss, "12", "10", "", "3", false, false},
      {"count-edit panel open", ss, "12", "10", "", "", true, false},
  };
  for (const C& c : cases) {
    // The fields are filled by position and the first five are all strings, so a swapped pair
    // would still compile and quietly test something else.
    const auto hit = CheckCountCeiling({c.saleType, c.count, c.masraf, c.sto3, c.requested, c.panels});
    EXPECT_EQ(hit.has_value(), c.hit) << c.name;
  }
}

TEST(CountCeiling, SplitTable) {
  // All three conditions must hold for a split. The last three expectations below each break one
  // of them while keeping 12 over 10.
  const SplitConditions priced{kSocial, kInsured, true};
  auto split = SplitAtCountCeiling("12", "10", priced);
  ASSERT_TRUE(split);
  EXPECT_EQ(split->insured, q("10"));
  EXPECT_EQ(split->surplus, q("2"));
  // The excess may be a fraction: 1.5 over a ceiling of 1 leaves 0.5. Comparing text also pins
  // that no trailing zeros are printed.
  split = SplitAtCountCeiling("1.5", "1", priced);
  ASSERT_TRUE(split);
  EXPECT_EQ(split->insured.toString(), "1");
  EXPECT_EQ(split->surplus.toString(), "0.5");
  // A count equal to the ceiling gives no split at all, not one with a zero surplus.
  EXPECT_FALSE(SplitAtCountCeiling("10", "10", priced));
  EXPECT_FALSE(SplitAtCountCeiling("12", "10", {st::kOtc, kInsured, true}));
  EXPECT_FALSE(SplitAtCountCeiling("12", "10", {kSocial, kNonInsured, true}));
  EXPECT_FALSE(SplitAtCountCeiling("12", "10", {kSocial, kInsured, false}));
}

TEST(RialCeiling, CeilingByGrade) {
  // Filled by position: dentist, midwife, specialist, general practitioner, as the expectations
  // below show.
  const RialCeilings c{"", "300000", "5000000", "2000000"};
  EXPECT_EQ(RialCeilingFor(line_text::kGeneral, c), 2000000);
  EXPECT_EQ(RialCeilingFor(line_text::kSpecialist, c), 5000000);
  EXPECT_EQ(RialCeilingFor(line_text::kSubSpecialist, c), 5000000);
  EXPECT_EQ(RialCeilingFor(line_text::kMidwife, c), 300000);
  EXPECT_EQ(RialCeilingFor(line_text::kDentist + QStringLiteral(" "), c), kNoRialCeiling);  // trimmed; empty = none
  // An unknown grade gives no value, which differs from kNoRialCeiling, the answer for a known
  // grade whose ceiling is empty.
  EXPECT_FALSE(RialCeilingFor(QStringLiteral("داروساز"), c));
  // Malformed ceiling text throws, so it can't pass for an empty ceiling.
  EXPECT_THROW(RialCeilingFor(line_text::kGeneral, RialCeilings{"", "", "", "2,00x"}), ConversionError);
}

TEST(RialCeiling, SplitIs64BitAndNeverDividesByZero) {
  struct C {
    const char* name;
    common::Rials ceiling, without, price;
    const char* count;
    // Whole units that the remaining money covers, not limited by the count on the line.
    qint64 units;
    const char* insured;
    const char* surplus;
  };
  // Units are the ceiling less the insured total so far, divided by the price and rounded down:
  // 2000000 - 1900000 leaves 100000, which covers 2 at 50000. In the last row the money covers 40
  // units, but only the whole part of 2.5 is insured and 0.5 is surplus. A negative remainder or a
  // zero price gives 0.
  const std::vector<C> cases = {
      {"two of three insured", 2000000, 1900000, 50000, "3", 2, "2", "1"},
      {"less than a unit left", 2000000, 1990000, 50000, "3", 0, "0", "3"},
      {"nothing left", 2000000, 2100000, 50000, "3", 0, "0", "3"},
      {"price 0 is not insured", 2000000, 0, 0, "3", 0, "0", "3"},
      {"beyond 32 bits", 9'000'000'000LL, 1'000'000'000LL, 2'000'000'000LL, "5", 4, "4", "1"},
      {"fraction stays non-insured", 2000000, 0, 50000, "2.5", 40, "2", "0.5"},
  };
  for (const C& c : cases) {
    const RialSplit s = SplitAtRialCeiling(c.ceiling, c.without, c.price, q(c.count));
    EXPECT_EQ(s.insuredUnits, c.units) << c.name;
    EXPECT_EQ(s.insured.toString(), QLatin1String(c.insured)) << c.name;
    EXPECT_EQ(s.surplus.toString(), QLatin1String(c.surplus)) << c.name;
  }
  // The remainder is taken before this line is charged: 9000000000 - 1000000000, with the price of
  // 7 not deducted.
  EXPECT_EQ(SplitAtRialCeiling(9'000'000'000LL, 1'000'000'000LL, 7, q("1")).remaining, 8'000'000'000LL);
}

TEST(Companions, CountAndMerge) {
  EXPECT_EQ(CompanionCount(q("2"), QString()), q("2"));
  // The "$" mark doubles the companion's count, and the next case shows that fractions double
  // exactly, 1.5 to 3.
  EXPECT_EQ(CompanionCount(q("2"), QStringLiteral("$")), q("4"));
  EXPECT_EQ(CompanionCount(q("1.5"), QStringLiteral("$")), q("3"));
  // existing mark, list mark, new mark
  EXPECT_TRUE(CompanionMerges(kInsured, kInsured, kInsured));
  // In these cases two lines merge only when all three marks agree; a single differing mark keeps
  // them apart.
  EXPECT_FALSE(CompanionMerges(kInsured, kInsured, kNonInsured));
  EXPECT_FALSE(CompanionMerges(kInsured, kNonInsured, kNonInsured));
  EXPECT_TRUE(CompanionMerges(kNonInsured, kNonInsured, kNonInsured));
  EXPECT_FALSE(CompanionMerges(kNonInsured, kInsured, kInsured));
  EXPECT_EQ(MergedCount("1.5", "2.25"), "3.75");
  // Text that is no number gives an empty result here, not an exception.
  EXPECT_FALSE(MergedCount("1", "x"));

  // The chain remembers every item entered, not just the last: 1 is refused again even after 2.
  // This stops companions that name each other from being added endlessly.
  CompanionChain chain;
  EXPECT_TRUE(chain.enter(1));
  EXPECT_TRUE(chain.enter(2));
  EXPECT_FALSE(chain.enter(1));
}

TEST(LineTools, ExchangeCount) {
  EXPECT_EQ(ExchangeCount("50000", "12000", "10000"), 4);
  // A zero in the second figure is valid input and still gives a count.
  EXPECT_EQ(ExchangeCount("50000", "0", "10000"), 5);
  // With both figures empty there is nothing to reckon with, so callers must test the result
  // before using it.
  EXPECT_EQ(ExchangeCount("50000", "", ""), std::nullopt);
  // "12a" is neither read as 12 nor passed over in favour of the valid third figure.
  EXPECT_THROW(ExchangeCount("50000", "12a", "1"), ConversionError);
}

TEST(LinesGridColour, SimilarWinsOverNonInsuredAndSalesWithoutPrescriptionShowNone) {
  struct C {
    QString saleType, articl, moshab;
    LineColour expected;
  };
  // Holds a sale type, not a coverage mark; it stands for the sales in which lines are coloured.
  const QString insured = st::kArmedForcesConscripts;
  // The order of precedence is sale type, then the similar mark, then the non-insured text. A sale
  // without prescription stays Plain even when both other marks are set.
  const C cases[] = {
      {insured, kInsured, QString(), LineColour::Plain},
      {insured, kInsured, QStringLiteral("-"), LineColour::Plain},
      {insured, kInsured, QStringLiteral("  "), LineColour::Plain},  // blank: an ordinary line stored long ago
      {insured, kNonInsured, QString(), LineColour::NonInsured},
      {insured, kNonInsured, QStringLiteral("-"), LineColour::NonInsured},
      {insured, QStringLiteral("غير بيمه اي"), QString(), LineColour::Plain},  // only the exact text
      {insured, kInsured, kSimilarDrug, LineColour::Similar},
      {insured, kNonInsured, kSimilarDrug, LineColour::Similar},
      {st::kOtc, kNonInsured, kSimilarDrug, LineColour::Plain},
      {st::kFreePrescription, kNonInsured, QString(), LineColour::Plain},
      {st::kCosmeticNoPrescription, kInsured, kSimilarDrug, LineColour::Plain},
  };
  for (const C& c : cases)
    EXPECT_EQ(LinesGridColour(c.saleType, c.articl, c.moshab), c.expected) << c.saleType.toStdString() << " / "
                                                                           << c.articl.toStdString() << " / "
                                                                           << c.moshab.toStdString();
}

}  // namespace
}  // namespace dispensing
