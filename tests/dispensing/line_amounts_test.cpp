// The line amounts as one table of cases: each row is a line as the coverage rules left
// it and the amounts and shares it must get.
#include <gtest/gtest.h>

#include "dispensing/core/line_amounts.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_types.h"

namespace dispensing {
namespace {

const QString kArmed = sale_type::kArmedForces;  // an insurer outside both families

struct AmountCase {
  const char* name;
  QString saleType = kArmed;
  QString count = QStringLiteral("1");
  QString unitPrice;       // the line's unit price as the rules left it (the goods' sale price)
  QString sale1;           // the goods' approved price
  QString sale;            // the goods' sale price
  QString mark = kInsured;
  QString approvedPrice;   // the rules' approved unit price
  QString orgPercent = QStringLiteral("70");
  CoverageDisplay display;
  QString operatorPercent;
  bool similarVisible = false;
  QString similarMark;
  // Expected.
  QString lineTotal, difference, approvedTotal, org, insured, unitAfter;
  QString similarAmount = QStringLiteral("0");
};

CoverageDisplay health(QString price, QString perUnit, QString pct) {
  CoverageDisplay d;
  d.healthPrice = std::move(price);
  d.healthPerUnit = std::move(perUnit);
  d.usedPercent = std::move(pct);
  return d;
}

std::vector<AmountCase> cases() {
  std::vector<AmountCase> v;
  auto add = [&](AmountCase c) { v.push_back(std::move(c)); };
  {
    AmountCase c{"insured line: the excess over the approved price is the patient's"};
    c.count = "2", c.unitPrice = "12000", c.sale1 = "10000", c.sale = "12000";
    c.lineTotal = "20000", c.difference = "4000", c.approvedTotal = "20000", c.org = "14000", c.insured = "6000",
    c.unitAfter = "10000";
    add(c);
  }
  {
    AmountCase c{"insured line on the rules' approved price"};
    c.count = "3", c.unitPrice = "5000", c.sale1 = "4000", c.sale = "5000", c.approvedPrice = "4500";
    c.lineTotal = "13500", c.difference = "1500", c.approvedTotal = "13500", c.org = "9450", c.insured = "4050",
    c.unitAfter = "4500";
    add(c);
  }
  {
    AmountCase c{"fractional count: 1.5 x 3 = 4.5 rounds to even 4"};
    c.count = "1.5", c.unitPrice = "3", c.sale1 = "3", c.sale = "3";
    c.lineTotal = "4", c.difference = "0", c.approvedTotal = "4", c.org = "3", c.insured = "1", c.unitAfter = "3";
    add(c);
  }
  {
    AmountCase c{"fractional count: 1.5 x 5 = 7.5 rounds to even 8"};
    c.count = "1.5", c.unitPrice = "5", c.sale1 = "5", c.sale = "5";
    c.lineTotal = "8", c.difference = "0", c.approvedTotal = "8", c.org = "6", c.insured = "2", c.unitAfter = "5";
    add(c);
  }
  {
    AmountCase c{"organisation share rounds up: 70% of 1237 is 865.9"};
    c.unitPrice = "1237", c.sale1 = "1237", c.sale = "1237";
    c.lineTotal = "1237", c.difference = "0", c.approvedTotal = "1237", c.org = "866", c.insured = "371",
    c.unitAfter = "1237";
    add(c);
  }
  {
    AmountCase c{"exact percentage: 10.1% of 3000 is 303, not 304"};
    c.unitPrice = "3000", c.sale1 = "3000", c.sale = "3000", c.orgPercent = "10.1";
    c.lineTotal = "3000", c.difference = "0", c.approvedTotal = "3000", c.org = "303", c.insured = "2697",
    c.unitAfter = "3000";
    add(c);
  }
  {
    AmountCase c{"exact product: 2.3 x 12345 = 28393.5 rounds to even 28394"};
    c.count = "2.3", c.unitPrice = "12345", c.sale1 = "12345", c.sale = "12345";
    c.lineTotal = "28394", c.difference = "0", c.approvedTotal = "28394", c.org = "19876", c.insured = "8518",
    c.unitAfter = "12345";
    add(c);
  }
  {
    AmountCase c{"starred sale type: the lower of sale and approved price, whatever the rules left"};
    c.saleType = kArmed + "*";
    c.unitPrice = "9000", c.sale1 = "10000", c.sale = "9000", c.approvedPrice = "12000";
    c.lineTotal = "9000", c.difference = "0", c.approvedTotal = "9000", c.org = "6300", c.insured = "2700",
    c.unitAfter = "12000";
    add(c);
  }
  {
    AmountCase c{"health-insurer family: per-unit amount paid wholly by the organisation"};
    c.saleType = sale_type::kHealthEmployees;
    c.count = "2", c.unitPrice = "10000", c.sale1 = "10000", c.sale = "10000";
    c.display = health("10000", "1000", "90");
    c.lineTotal = "20000", c.difference = "0", c.approvedTotal = "20000", c.org = "18200", c.insured = "1800",
    c.unitAfter = "10000";
    add(c);
  }
  {
    AmountCase c{"health-insurer family, fractional count: whole-rial shares that add up"};
    c.saleType = sale_type::kHealthEmployees;
    c.count = "1.25", c.unitPrice = "10000", c.sale1 = "10000", c.sale = "10000";
    c.display = health("10000", "1001", "90");
    // B = round(1.25 x 8999) = 11249, a = ceil(10124.1) = 10125; n x L + a would be 11376.25.
    c.lineTotal = "12500", c.difference = "0", c.approvedTotal = "12500", c.org = "11376", c.insured = "1124",
    c.unitAfter = "10000";
    add(c);
  }
  {
    AmountCase c{"name ending with a dot counts with the health insurer"};
    c.saleType = QStringLiteral("Supplementary.");
    c.count = "1", c.unitPrice = "10000", c.sale1 = "10000", c.sale = "10000";
    c.display = health("8000", "", "50");
    c.lineTotal = "8000", c.difference = "0", c.approvedTotal = "8000", c.org = "4000", c.insured = "4000",
    c.unitAfter = "10000";
    add(c);
  }
  {
    AmountCase c{"health-insurer family without a list price: the line's approved price and percentage"};
    c.saleType = sale_type::kHealthEmployees;
    c.count = "1", c.unitPrice = "10000", c.sale1 = "10000", c.sale = "10000", c.approvedPrice = "9000";
    c.display = health("", "", "");
    c.lineTotal = "9000", c.difference = "1000", c.approvedTotal = "9000", c.org = "6300", c.insured = "2700",
    c.unitAfter = "9000";
    add(c);
  }
  {
    AmountCase c{"social-security family: 70 percent when no percentage is given"};
    c.saleType = sale_type::kSocialSecurityOrdinary;
    c.unitPrice = "8000", c.sale1 = "8000", c.sale = "8000";
    c.lineTotal = "8000", c.difference = "0", c.approvedTotal = "8000", c.org = "5600", c.insured = "2400",
    c.unitAfter = "8000";
    add(c);
  }
  {
    AmountCase c{"social-security family with the operator's percentage and a per-unit amount"};
    c.saleType = sale_type::kSocialSecuritySpecial;
    c.count = "3", c.unitPrice = "8000", c.sale1 = "8000", c.sale = "8000", c.operatorPercent = "50";
    c.display.usedPercent = "50";
    c.display.socialPerUnit = "1000";
    // B = 21000, a = 10500: insured 10500, organisation 3000 + 10500.
    c.lineTotal = "24000", c.difference = "0", c.approvedTotal = "24000", c.org = "13500", c.insured = "10500",
    c.unitAfter = "8000";
    add(c);
  }
  {
    AmountCase c{"non-insured line is never priced below the approved price"};
    c.count = "2", c.mark = kNonInsured, c.unitPrice = "8000", c.sale1 = "10000", c.sale = "8000";
    c.approvedPrice = "15000";
    c.lineTotal = "20000", c.difference = "0", c.approvedTotal = "0", c.org = "0", c.insured = "0",
    c.unitAfter = "10000";
    add(c);
  }
  {
    AmountCase c{"free sale type prices an insured mark as non-insured"};
    c.saleType = sale_type::kOtc;
    c.count = "2.5", c.unitPrice = "5000", c.sale1 = "4000", c.sale = "5000";
    c.lineTotal = "12500", c.difference = "0", c.approvedTotal = "0", c.org = "0", c.insured = "0",
    c.unitAfter = "5000";
    add(c);
  }
  {
    // The sale-type row of the full return carries 0 / 100 per cent; the line still stores
    // no share, as the free sale it takes back did.
    AmountCase c{"full return is priced as the free sale it takes back"};
    c.saleType = sale_type::kReturn100, c.orgPercent = "0";
    c.count = "2.5", c.unitPrice = "5000", c.sale1 = "4000", c.sale = "5000";
    c.lineTotal = "12500", c.difference = "0", c.approvedTotal = "0", c.org = "0", c.insured = "0",
    c.unitAfter = "5000";
    add(c);
  }
  {
    AmountCase c{"return at 30 per cent keeps the shares of the insured sale it takes back"};
    c.saleType = sale_type::kReturn30;
    c.count = "2", c.unitPrice = "12000", c.sale1 = "10000", c.sale = "12000";
    c.lineTotal = "20000", c.difference = "4000", c.approvedTotal = "20000", c.org = "14000", c.insured = "6000",
    c.unitAfter = "10000";
    add(c);
  }
  {
    AmountCase c{"similar drug on an insured line: its amount is the line total, no difference"};
    c.count = "2", c.unitPrice = "12000", c.sale1 = "10000", c.sale = "12000";
    c.similarVisible = true, c.similarMark = kSimilarDrug;
    c.lineTotal = "20000", c.difference = "0", c.approvedTotal = "20000", c.org = "14000", c.insured = "6000",
    c.unitAfter = "10000", c.similarAmount = "20000";
    add(c);
  }
  {
    AmountCase c{"similar drug on a non-insured line is dropped"};
    c.mark = kNonInsured, c.unitPrice = "7000", c.sale1 = "7000", c.sale = "7000";
    c.similarVisible = true, c.similarMark = kSimilarDrug;
    c.lineTotal = "7000", c.difference = "0", c.approvedTotal = "0", c.org = "0", c.insured = "0",
    c.unitAfter = "7000";
    add(c);
  }
  return v;
}

class LineAmounts : public ::testing::TestWithParam<AmountCase> {};

TEST_P(LineAmounts, AmountsAndShares) {
  const AmountCase& c = GetParam();
  LineGoods goods{c.sale1, c.sale, c.mark == kNonInsured ? kNonInsured : kInsured, QStringLiteral("00077")};
  LineAmountFields f;
  f.count = c.count;
  f.mark = c.mark;
  f.orgPercent = c.orgPercent;
  f.unitPrice = c.unitPrice;
  f.approvedPrice = c.approvedPrice;
  f.operatorPercent = c.operatorPercent;
  f.display = c.display;
  f.similarVisible = c.similarVisible;
  f.similarMark = c.similarMark;

  ASSERT_TRUE(ComputeLineAmounts(c.saleType, goods, f));
  EXPECT_EQ(f.lineTotal, c.lineTotal);
  EXPECT_EQ(f.priceDifference, c.difference);
  EXPECT_EQ(f.approvedTotal, c.approvedTotal);
  EXPECT_EQ(f.orgShare, c.org);
  EXPECT_EQ(f.insuredShare, c.insured);
  EXPECT_EQ(f.unitPrice, c.unitAfter);
  EXPECT_EQ(f.similarAmount, c.similarAmount);
  EXPECT_TRUE(f.addEnabled);
  EXPECT_EQ(f.nonInsuredFlag, c.mark == kNonInsured ? "1" : "0");
  // Each line is priced from its own inputs: nothing is left for the next line.
  EXPECT_TRUE(f.approvedPrice.isEmpty());
  if (f.approvedTotal != "0")
    EXPECT_EQ(f.orgShare.toLongLong() + f.insuredShare.toLongLong(), f.approvedTotal.toLongLong());
  if (c.mark == kNonInsured) EXPECT_TRUE(f.similarMark.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LineAmounts, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<AmountCase>& i) {
                           return "case" + std::to_string(i.index);
                         });

TEST(LineAmountsState, EmptyCountOnlySetsTheNonInsuredFlag) {
  LineGoods goods{"1000", "1000", kNonInsured, ""};
  LineAmountFields f;
  f.mark = kNonInsured;
  f.lineTotal = "55";
  f.approvedPrice = "900";
  EXPECT_FALSE(ComputeLineAmounts(kArmed, goods, f));
  EXPECT_EQ(f.nonInsuredFlag, "1");
  EXPECT_EQ(f.lineTotal, "55");
  EXPECT_EQ(f.approvedPrice, "900");
  EXPECT_FALSE(f.addEnabled);
}

TEST(LineAmountsState, FamiliesConsumeTheTypedPriceAndTheOperatorsPercentage) {
  LineGoods goods{"9000", "9000", kInsured, ""};
  LineAmountFields f;
  f.count = "1", f.mark = kInsured, f.orgPercent = "70", f.unitPrice = "9000";
  f.approvedTyped = "1";
  f.display = health("12000", "0", "80");
  ComputeLineAmounts(sale_type::kHealthEmployees, goods, f);
  EXPECT_EQ(f.display.healthPrice, "9000");  // the typed approved price replaces the list's
  EXPECT_EQ(f.approvedTotal, "9000");
  EXPECT_TRUE(f.approvedTyped.isEmpty());

  LineAmountFields s;
  s.count = "1", s.mark = kInsured, s.orgPercent = "70", s.unitPrice = "9000";
  s.operatorPercent = "40";
  s.display.socialPercent = "90";
  s.display.usedPercent = "40";
  ComputeLineAmounts(sale_type::kSocialSecurityOrdinary, goods, s);
  EXPECT_TRUE(s.operatorPercent.isEmpty());
  EXPECT_EQ(s.display.usedPercent, "40");
  EXPECT_EQ(s.orgShare, "3600");
}

TEST(LineAmountsState, TextThatIsNoNumberStopsWithAConversionError) {
  for (const char* count : {"abc", "-2", "1.234"}) {
    LineGoods goods{"1000", "1000", kInsured, ""};
    LineAmountFields f;
    f.count = count, f.mark = kInsured, f.orgPercent = "70", f.unitPrice = "1000";
    EXPECT_THROW(ComputeLineAmounts(kArmed, goods, f), ConversionError) << count;
    EXPECT_FALSE(f.addEnabled);
  }
  // A percentage outside 0 to 100 is no percentage.
  LineGoods goods{"1000", "1000", kInsured, ""};
  LineAmountFields f;
  f.count = "1", f.mark = kInsured, f.orgPercent = "-10", f.unitPrice = "1000";
  EXPECT_THROW(ComputeLineAmounts(kArmed, goods, f), ConversionError);
  EXPECT_EQ(f.lineTotal, "1000");  // the steps before it stand
}

// Items of a fetched electronic prescription take the shares the insurer's service
// computed, unless the goods item is one of the two excluded codes.
class FakeServices : public ServiceShareLookup {
 public:
  std::optional<ServiceShares> healthInsurer(const PrescribedItem&) override {
    return ServiceShares{"7000", "3000", "10000"};
  }
  std::optional<ServiceShares> socialSecurity(const PrescribedItem&) override { return social; }
  std::optional<ServiceShares> social = ServiceShares{"0", "2000", "9000"};
};

TEST(LineAmountsState, PrescribedItemsUseTheServicesShares) {
  FakeServices services;
  PrescribedItem item{"K", "00077", "1", "10000", "0", "500"};
  LineGoods goods{"10000", "12000", kInsured, "00077"};
  LineAmountFields f;
  f.count = "1", f.mark = kInsured, f.orgPercent = "70", f.unitPrice = "12000";
  ComputeLineAmounts(sale_type::kHealthEmployees, goods, f, item, &services);
  EXPECT_EQ(f.orgShare, "7000");
  EXPECT_EQ(f.insuredShare, "3000");
  EXPECT_EQ(f.approvedTotal, "10000");
  EXPECT_EQ(f.priceDifference, "2000");  // sale price 12000 above the item's 10000
  EXPECT_EQ(f.display.healthPerUnit, "500");

  // "01311" is never priced by the service.
  LineGoods excluded{"10000", "12000", kInsured, "01311"};
  item.adres3 = "01311";
  LineAmountFields g;
  g.count = "1", g.mark = kInsured, g.orgPercent = "70", g.unitPrice = "12000";
  g.display = health("10000", "0", "90");
  ComputeLineAmounts(sale_type::kHealthEmployees, excluded, g, item, &services);
  EXPECT_EQ(g.orgShare, "9000");

  // A social-security registration that gives the organisation nothing is the insurer's
  // answer too: the organisation's share is 0, never the formula's.
  PrescribedItem t{"T", "00077", "1", "9000", "0", "1000"};
  LineGoods ss{"9000", "9000", kInsured, "00077"};
  LineAmountFields h;
  h.count = "1", h.mark = kInsured, h.orgPercent = "70", h.unitPrice = "9000";
  ComputeLineAmounts(sale_type::kSocialSecurityOrdinary, ss, h, t, &services);
  EXPECT_EQ(h.display.socialPerUnit, "1000");
  EXPECT_EQ(h.insuredShare, "2000");
  EXPECT_EQ(h.orgShare, "0");
}

// A social-security item handed back from the insurer's screen: the service priced 2 units
// at its 125,000 (approved total 250,000, organisation 175,000, insured 75,000).  The
// service's figures stand whatever the goods row's approved price; the patient pays the
// goods' sale price above the insurer's unit price.  A registration that gives the
// organisation nothing (its item handed back with no count to deliver) is the insurer's
// answer as well; only an item the insurer registered nothing for (no shares, or none
// priced) leaves the line to the family formula.
struct ItemCase {
  const char* name;
  QString sale1, sale;            // the goods row's approved and sale prices
  std::optional<ServiceShares> row = ServiceShares{"175000", "75000", "250000"};
  QString adres4 = QStringLiteral("2");
  QString adres10;
  // Expected.
  QString lineTotal, difference, approvedTotal, org, insured, unitAfter, perUnit;
};

class OneCodeServices : public ServiceShareLookup {
 public:
  OneCodeServices(QString cod5, std::optional<ServiceShares> row) : cod5_(std::move(cod5)), row_(std::move(row)) {}
  std::optional<ServiceShares> healthInsurer(const PrescribedItem&) override { return std::nullopt; }
  std::optional<ServiceShares> socialSecurity(const PrescribedItem& item) override {
    return item.adres3 == cod5_ ? row_ : std::nullopt;
  }

 private:
  QString cod5_;
  std::optional<ServiceShares> row_;
};

TEST(LineAmountsState, SocialSecurityItemsTakeTheServicesSharesAgainstTheGoodsPrices) {
  const ItemCase cases[] = {
      {"goods priced above the insurer: the excess is the patient's", "130000", "130000", ServiceShares{"175000", "75000", "250000"},
       "2", "", "250000", "10000", "250000", "175000", "75000", "130000", "0"},
      {"goods priced below the insurer", "120000", "120000", ServiceShares{"175000", "75000", "250000"}, "2", "",
       "250000", "0", "250000", "175000", "75000", "120000", "0"},
      {"goods priced as the insurer", "125000", "125000", ServiceShares{"175000", "75000", "250000"}, "2", "",
       "250000", "0", "250000", "175000", "75000", "125000", "0"},
      {"nothing for the organisation: the registration's 0, not the formula", "130000", "130000",
       ServiceShares{"0", "250000", "250000"}, "2", "1000", "250000", "10000", "250000", "0", "250000", "130000",
       "1000"},
      {"a row the service has not priced", "130000", "130000", ServiceShares{"", "", ""}, "2", "", "260000", "0",
       "260000", "182000", "78000", "130000", "0"},
      {"no row of the item's code", "130000", "130000", std::nullopt, "2", "", "260000", "0", "260000", "182000",
       "78000", "130000", "0"},
      {"an item handed back with no count: the organisation pays nothing", "130000", "130000",
       ServiceShares{"0", "250000", "250000"}, "0", "", "250000", "10000", "250000", "0", "250000", "130000", "0"},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.name);
    OneCodeServices services("10001", c.row);
    const PrescribedItem item{"T", "10001", c.adres4, "125000", "0", c.adres10};
    LineGoods goods{c.sale1, c.sale, kInsured, "10001"};
    LineAmountFields f;
    f.count = "2", f.mark = kInsured, f.orgPercent = "70", f.unitPrice = c.sale;
    ASSERT_TRUE(ComputeLineAmounts(sale_type::kSocialSecurityOrdinary, goods, f, item, &services));
    EXPECT_EQ(f.lineTotal, c.lineTotal);
    EXPECT_EQ(f.priceDifference, c.difference);
    EXPECT_EQ(f.approvedTotal, c.approvedTotal);
    EXPECT_EQ(f.orgShare, c.org);
    EXPECT_EQ(f.insuredShare, c.insured);
    EXPECT_EQ(f.unitPrice, c.unitAfter);
    EXPECT_EQ(f.display.socialPerUnit, c.perUnit);
    EXPECT_TRUE(f.addEnabled);
  }
}

// A handed-back item dispensed in another count than the insurer confirmed: the service
// priced the confirmed count c together, so n of them take n/c of the approved total and
// of the organisation's share (half to even), the insured person the rest; c itself takes
// the service's figures as they are, beyond c nothing is priced, and an item confirmed
// without a count keeps what it got before.  Health insurer: AMOXICILLIN at 427,500,
// confirmed 2 (855,000, organisation 598,500, insured 256,500).  Social security: an item
// at 125,000, confirmed 2 (250,000, organisation 175,001, insured 74,999), whose goods sell
// at 130,000, so the patient pays the excess over the insurer's unit price.
class BothServices : public ServiceShareLookup {
 public:
  std::optional<ServiceShares> healthInsurer(const PrescribedItem&) override {
    return ServiceShares{"598500", "256500", "855000"};
  }
  std::optional<ServiceShares> socialSecurity(const PrescribedItem&) override {
    return ServiceShares{"175001", "74999", "250000"};
  }
};

struct ConfirmedCase {
  const char* name;
  bool health;
  QString confirmed, count;
  // Expected; an empty total: refused.
  QString total, org, insured, difference;
};

TEST(LineAmountsState, AHandedBackItemIsPricedForTheCountDispensed) {
  const ConfirmedCase cases[] = {
      {"health insurer, the confirmed count", true, "2", "2", "855000", "598500", "256500", "0"},
      {"health insurer, one of two", true, "2", "1", "427500", "299250", "128250", "0"},
      {"health insurer, half of one of two", true, "2", "0.5", "213750", "149625", "64125", "0"},
      // 855,000 / 3 = 285,000; 598,500 / 3 = 199,500.
      {"health insurer, one of three", true, "3", "1", "285000", "199500", "85500", "0"},
      {"health insurer, above the confirmed count", true, "2", "3", "", "", "", ""},
      {"health insurer, confirmed without a count", true, "0", "1", "855000", "598500", "256500", "0"},
      {"social security, the confirmed count", false, "2", "2", "250000", "175001", "74999", "10000"},
      // 175,001 / 2 = 87,500.5 goes to the even 87,500.
      {"social security, one of two", false, "2", "1", "125000", "87500", "37500", "5000"},
      // 250,000 x 1.5 / 2 = 187,500; 175,001 x 1.5 / 2 = 131,250.75.
      {"social security, one and a half of two", false, "2", "1.5", "187500", "131251", "56249", "7500"},
      {"social security, half of one of two", false, "2", "0.5", "62500", "43750", "18750", "2500"},
      {"social security, above the confirmed count", false, "2", "2.5", "", "", "", ""},
      // Not the service's case: the family formula at 70% of the goods' 130,000 each.
      {"social security, confirmed without a count", false, "0", "1", "130000", "91000", "39000", "0"},
  };
  for (const ConfirmedCase& c : cases) {
    SCOPED_TRACE(c.name);
    BothServices services;
    const PrescribedItem item{c.health ? "K" : "T", "10001", c.confirmed, c.health ? "427500" : "125000", "0", ""};
    const QString price = c.health ? QStringLiteral("427500") : QStringLiteral("130000");
    LineGoods goods{price, price, kInsured, "10001"};
    LineAmountFields f;
    f.count = c.count, f.mark = kInsured, f.orgPercent = "70", f.unitPrice = price;
    f.lineTotal = "untouched";
    ASSERT_TRUE(ComputeLineAmounts(c.health ? sale_type::kHealthEmployees : sale_type::kSocialSecurityOrdinary, goods,
                                   f, item, &services));
    if (c.total.isEmpty()) {
      // Refused in Persian, naming the confirmed count and where the extra units go.
      EXPECT_EQ(f.refusal, ConfirmedCountRefusal(common::Quantity::Whole(c.confirmed.toLongLong())));
      EXPECT_TRUE(f.refusal.contains(c.confirmed));
      EXPECT_TRUE(f.refusal.contains(kNonInsured));
      EXPECT_FALSE(f.addEnabled);
      EXPECT_EQ(f.lineTotal, "untouched");
      continue;
    }
    EXPECT_TRUE(f.refusal.isEmpty());
    EXPECT_EQ(f.lineTotal, c.total);
    EXPECT_EQ(f.approvedTotal, c.total);
    EXPECT_EQ(f.orgShare, c.org);
    EXPECT_EQ(f.insuredShare, c.insured);
    EXPECT_EQ(f.priceDifference, c.difference);
    EXPECT_TRUE(f.addEnabled);
  }
}

// The item a line belongs to is the one of its goods, wherever the list of items stands:
// a count edit of one item's line while the list shows another prices it by its own.
TEST(LineAmountsState, ALineBelongsToTheItemOfItsGoodsWhateverItemTheListShows) {
  // Items: 0 names goods 501 (code 10001), 1 names goods 502 (code 20002), 2 and 3 name no
  // goods (codes 30003 and 30003), 4 names goods 505 of code 30003.
  const std::vector<HandedBackItemGoods> items = {
      {"501", "10001"}, {"502", "20002"}, {"0", "30003"}, {"", "30003"}, {"505", "30003"}};
  struct Case {
    const char* name;
    int current;
    QString cod1, cod5;
    std::optional<int> expected;
  };
  const Case cases[] = {
      {"the current item names the goods", 0, "501", "10001", 0},
      {"the list on another item: the goods' own", 1, "501", "10001", 0},
      {"the list on no row", -1, "502", "20002", 1},
      {"named goods before the generic code the list stands on", 2, "505", "30003", 4},
      {"goods no item names: the current item of their code", 3, "509", "30003", 3},
      {"goods no item names, the list elsewhere: the first of their code", 0, "509", "30003", 2},
      {"goods of a code the prescription does not hold", 0, "777", "40004", std::nullopt},
      {"no goods in hand", 0, "", "", std::nullopt},
      {"a goods code of 0 names nothing", 1, "0", "10001", 0},
      {"goods without a generic code under the code an item of one names", 0, "501", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ItemOfGoods(items, c.current, c.cod1, c.cod5), c.expected);
  }
  EXPECT_EQ(ItemOfGoods({}, -1, "501", "10001"), std::nullopt);
}

}  // namespace
}  // namespace dispensing
