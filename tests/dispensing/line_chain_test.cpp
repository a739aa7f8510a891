// One line's chain without the window: what a line carries, what it drops when it moves on
// to its companion, its merge, and the companions of each part of a line.
#include <gtest/gtest.h>

#include "dispensing/core/line_chain.h"

namespace {

using dispensing::CompanionOf;
using dispensing::CompanionOwnCount;
using dispensing::CompanionStep;
using dispensing::LineChain;

TEST(LineChain, ANewLineStartsFromNothing) {
  const LineChain c;
  EXPECT_EQ(c.approvedPrice("10000"), "10000");
  EXPECT_TRUE(c.typedMark().isEmpty());
  EXPECT_TRUE(c.overrideMark().isEmpty());
  EXPECT_FALSE(c.pricingFailed());
  EXPECT_FALSE(c.mergePending());
  EXPECT_EQ(c.depth(), 0);
  EXPECT_FALSE(c.restCompanion);
}

TEST(LineChain, WhatBelongsToTheItemEndsWithIt) {
  struct Case {
    const char* name;
    void (*step)(LineChain&);
    QString price, mark, override;
    bool failed;
  };
  const Case cases[] = {
      {"a typed price prices the item", [](LineChain& c) { c.typeApprovedPrice("8000"); }, "8000", "1", "", false},
      {"the rules use up the mark, the price stays",
       [](LineChain& c) {
         c.typeApprovedPrice("8000");
         c.setTypedMark({});
       },
       "8000", "", "", false},
      {"the operator's choice", [](LineChain& c) { c.setOverride("A"); }, "10000", "", "A", false},
      {"a failed pricing", [](LineChain& c) { c.setPriced(false); }, "10000", "", "", true},
      {"priced again after a failure",
       [](LineChain& c) {
         c.setPriced(false);
         c.setPriced(true);
       },
       "10000", "", "", false},
  };
  for (const Case& k : cases) {
    LineChain c;
    k.step(c);
    EXPECT_EQ(c.approvedPrice("10000"), k.price) << k.name;
    EXPECT_EQ(c.typedMark(), k.mark) << k.name;
    EXPECT_EQ(c.overrideMark(), k.override) << k.name;
    EXPECT_EQ(c.pricingFailed(), k.failed) << k.name;
    // The companion that follows is an item of its own.
    c.nextItem();
    EXPECT_EQ(c.approvedPrice("2000"), "2000") << k.name;
    EXPECT_TRUE(c.typedMark().isEmpty()) << k.name;
    EXPECT_TRUE(c.overrideMark().isEmpty()) << k.name;
    EXPECT_FALSE(c.pricingFailed()) << k.name;
  }
}

TEST(LineChain, AMergeServesOneLineOfItsOwnItemOnce) {
  struct Case {
    const char* name;
    QString firstLine;
    std::optional<qint64> replaces;
  };
  const Case cases[] = {
      {"its own item", "101", 55},
      {"its own item, spaced", " 101 ", 55},
      {"another item replaces nothing", "102", std::nullopt},
      {"no item", "", std::nullopt},
  };
  for (const Case& k : cases) {
    LineChain c;
    c.mergeInto(55, 101);
    ASSERT_TRUE(c.mergePending()) << k.name;
    EXPECT_EQ(c.takeMerge(k.firstLine), k.replaces) << k.name;
    // Used up or dropped either way: the next line of the item replaces nothing.
    EXPECT_FALSE(c.mergePending()) << k.name;
    EXPECT_EQ(c.takeMerge("101"), std::nullopt) << k.name;
  }
  LineChain c;
  c.mergeInto(55, 101);
  c.dropMerge();
  EXPECT_EQ(c.takeMerge("101"), std::nullopt);
  // Moving on to the companion keeps a merge prepared for it.
  c.mergeInto(56, 102);
  c.nextItem();
  EXPECT_EQ(c.takeMerge("102"), std::optional<qint64>(56));
}

TEST(LineChain, ACompanionFollowsEachPartWithItsOwnCount) {
  struct Case {
    const char* name;
    QString k, k2, count;
    bool nonInsured;
    QString companionK2;
    std::optional<qint64> cod1;
    QString firstCount, ownCount;
  };
  const Case cases[] = {
      {"the line's count", "501", "", "2", false, "", 501, "2", "2"},
      {"doubled by the line's $", "501", "$", "2", false, "", 501, "4", "4"},
      {"doubled again by the companion's own $", "501", "$", "2", false, "$", 501, "4", "8"},
      {"the companion's $ alone", "501", "", "2", false, "$", 501, "2", "4"},
      {"a fraction", "501", "$", "2.5", true, "", 501, "5", "5"},
      {"a split's insured part", "501", "", "10", false, "", 501, "10", "10"},
      {"a split's rest", "501", "", "2", true, "", 501, "2", "2"},
      {"no companion named", "", "$", "2", false, "", std::nullopt, "", ""},
      {"a companion that is no code", "abc", "", "2", false, "", std::nullopt, "", ""},
      {"a count that is no count", "501", "", "2x", false, "", std::nullopt, "", ""},
      {"no count", "501", "", "", false, "", std::nullopt, "", ""},
  };
  for (const Case& k : cases) {
    const std::optional<CompanionStep> s = CompanionOf(k.k, k.k2, k.count, k.nonInsured);
    ASSERT_EQ(s.has_value(), k.cod1.has_value()) << k.name;
    if (!s) continue;
    EXPECT_EQ(s->cod1, *k.cod1) << k.name;
    EXPECT_EQ(s->count.toString(), k.firstCount) << k.name;
    EXPECT_EQ(s->nonInsured, k.nonInsured) << k.name;
    EXPECT_EQ(CompanionOwnCount(*s, k.companionK2).toString(), k.ownCount) << k.name;
  }
}

}  // namespace

namespace {

TEST(AfterALine, ThePayableRoundedToTens) {
  const std::pair<const char*, const char*> cases[] = {
      {"1234", "1230"}, {"1235", "1230"}, {"1236", "1240"},    {"5", "0"},     {"6", "10"},
      {"125", "120"},   {"126", "130"},   {"99999996", "100000000"}, {"0", "0"},
      {"123456789", "123456789"},  // more than 8 digits: as it is
      {"", ""},         {"-16", "-16"},   {"12a", "12a"}};
  for (const auto& [payable, rounded] : cases)
    EXPECT_EQ(dispensing::PayableRoundedToTens(QLatin1String(payable)), QLatin1String(rounded)) << payable;
}

TEST(AfterALine, TheRunningAmountAddsThePreviousSale) {
  struct Case {
    const char *previous, *payable, *running;
  };
  const Case cases[] = {
      {"1,250,000", "48000", "1,298,000"},
      {"500", "480", "980"},           // a previous sale of any length is read
      {"", "980", "980"},
      {"5,000", "480", "5,480"},
      {"12,345,678", "2", "12,345,680"},
      {"1250000", "1000", "1,251,000"},  // 7 characters are read as an amount
      {"", "1000", "1,000"},
      {"1,0x0", "5", "5"},
      {"99,999,999", "1", "100000000"},  // 9 digits: plain
      {"100,000,000", "1", "100000001"},  // 11 characters are read too
      {"5,000", "-480", "4,520"},         // a customer return takes from the previous sale
      {"", "-1500", "-1,500"},
      {"500", "-480", "20"},
      // A return after a sale: 542,250, then a return of 1,247,500.
      {"542,250", "-1247500", "-705,250"},
      // A sale after a return: the previous sale is signed too.
      {"-1,247,500", "542250", "-705,250"},
      {"-376,750", "0", "-376,750"},
      {"-1,247,500", "-100", "-1,247,600"},
      {"-12,345,678", "-1", "-12,345,679"},
      {"-", "480", "480"},                // no amount: counts as 0
      {"1,2,3", "480", "480"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dispensing::RunningAmount(QLatin1String(c.previous), QLatin1String(c.payable)), QLatin1String(c.running))
        << c.previous << " + " << c.payable;
}

}  // namespace
