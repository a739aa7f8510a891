// The coverage marks, approved prices, conditions and percentages as one table: insurer
// codes 1818 and 1515, the overrides, the price list, coverage-list rows, the midwife
// lists; then the lookups on the database.
#include <gtest/gtest.h>

#include <map>

#include "dispensing/core/coverage_rules.h"
#include "dispensing/core/midwife_lists.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_types.h"
#include "tests/dispensing/dispensing_fixture.h"

namespace dispensing {
namespace {

const QString kDrug = QStringLiteral("دارو");
const QString kCosmetic = QStringLiteral("لوازم آرايشي-بهداشتي");
const QString kMidwifeGrade = QStringLiteral("مامايي");
const QString kSpecialist = QStringLiteral("تجويزتوسط متخصص");

// Stands in for the database with three maps that a test fills itself. A key that is not in its
// map comes back as nullopt, the same answer the rules get for a missing row, so a case leaves a
// row out simply by not setting it.
class FakeLookup : public CoverageLookup {
 public:
  std::optional<PriceListEntry> priceList(const QString& cod5) override {
    ++priceListCalls;
    auto it = prices.find(cod5);
    return it == prices.end() ? std::nullopt : std::optional(it->second);
  }
  std::optional<CoverageEntry> coverage(const QString& cod1, const QString& saleType) override {
    // The key is the goods code first and the sale type second; lookupFor and the tests that fill
    // entries directly have to keep that order.
    auto it = entries.find({cod1, saleType});
    return it == entries.end() ? std::nullopt : std::optional(it->second);
  }
  std::optional<SaleTypeEntry> saleType(const QString& name) override {
    auto it = types.find(name);
    return it == types.end() ? std::nullopt : std::optional(it->second);
  }
  std::map<QString, PriceListEntry> prices;
  std::map<std::pair<QString, QString>, CoverageEntry> entries;
  std::map<QString, SaleTypeEntry> types;
  int priceListCalls = 0;
};

// One row of the table: what goes into ApplyCoverageRules and what must come out. The first four
// members are filled by position, so their order matters to each case below. The defaults describe
// an insured drug whose two prices are equal, and a case assigns only what differs from that.
struct MarkCase {
  const char* name;
  QString saleType;
  QString insurerCode;
  QString grade;
  QString articl = kInsured;
  QString grohka = kDrug;
  QString cod5 = QStringLiteral("00077");
  QString sale = QStringLiteral("10000");
  QString sale1 = QStringLiteral("10000");
  // "A" or "B" in the cases; empty means the line has no override.
  QString lineOverride;
  QString operatorPercent;
  QString approvedTyped;
  std::optional<PriceListEntry> price;  // the price list's row for cod5
  std::optional<CoverageEntry> entry;   // the coverage row for the goods and sale type
  // Expected.
  QString mark;
  QString org, insured;
  // The test puts "77777" into the field beforehand, so an empty value here demands that the rules
  // clear the old price and do not merely leave it.
  QString approvedPrice;          // empty: none
  // The same text is put into the field before the call. A case that keeps this default therefore
  // asserts that the rules did not write the condition at all.
  QString condition = QStringLiteral("(kept)");
  // Makes a difference only where lineOverride is set: true means the rules empty the field, false
  // that they leave it. Without an override the field has to be empty either way.
  bool overrideConsumed = false;
  bool focusColour = true;
};

// Builds the whole table. Unless a case says otherwise, its percentages come from the sale type
// rows of lookupFor: 90 and 10 for the armed forces, 70 and 30 for social security and health.
std::vector<MarkCase> cases() {
  // "نيروهاي مسلح-وظيفه" stands for an insurer without rules of its own; under "نيروهاي مسلح"
  // a line without coverage row takes the goods' own condition.
  const QString ss = sale_type::kSocialSecurityOrdinary, hi = sale_type::kHealthEmployees,
                armed = sale_type::kArmedForcesConscripts, conscripts = sale_type::kArmedForcesConscripts;
  std::vector<MarkCase> v;
  auto add = [&](MarkCase c) { v.push_back(std::move(c)); };
  // Insurer codes.
  {
    // The goods are marked non-insured, so the insured mark can only come from the insurer code;
    // the percentages are then the sale type's 90 and 10.
    MarkCase c{"1818 insures a drug marked non-insured", armed, "1818"};
    c.articl = kNonInsured, c.mark = kInsured, c.org = "90", c.insured = "10";
    add(c);
  }
  {
    // The same input with another goods group: 1818 lifts drugs only, the goods' own mark stands,
    // and a non-insured line gets 0 for both shares rather than 90 and 10.
    MarkCase c{"1818 does not insure a cosmetic", armed, "1818"};
    c.articl = kNonInsured, c.grohka = kCosmetic, c.mark = kNonInsured, c.org = "0", c.insured = "0";
    add(c);
  }
  {
    // The goods are insured by default, so it is the code that takes the cover away, and the
    // percentages with it.
    MarkCase c{"1515 makes every line non-insured", armed, "1515"};
    c.mark = kNonInsured, c.org = "0", c.insured = "0";
    add(c);
  }
  {
    // The override on the line outranks the insurer code: without "B" this is the case above.
    MarkCase c{"1515 with override B is insured", armed, "1515"};
    c.lineOverride = "B", c.mark = kInsured, c.org = "90", c.insured = "10";
    add(c);
  }
  {
    MarkCase c{"override A makes an insured drug non-insured", armed, "103"};
    c.lineOverride = "A", c.mark = kNonInsured, c.org = "0", c.insured = "0";
    add(c);
  }
  // Coverage-list rows.
  {
    // The coverage row outranks 1515. Its 80 becomes the insurer's share, the patient's is 100 -
    // 80 = 20, and its condition replaces the kept one.
    MarkCase c{"coverage row '-' insures under 1515", armed, "1515"};
    c.entry = CoverageEntry{kInsured, "", kSpecialist, "80"};
    c.mark = kInsured, c.org = "80", c.insured = "20", c.condition = kSpecialist, c.overrideConsumed = true;
    add(c);
  }
  {
    // Here the override outranks the row's insured mark, but the row still leaves its trace: its
    // empty condition overwrites "(kept)", and the override is cleared.
    MarkCase c{"coverage row with override A ends non-insured and consumes the override", armed, "1515"};
    c.lineOverride = "A", c.entry = CoverageEntry{kInsured, "", "", ""};
    c.mark = kNonInsured, c.org = "0", c.insured = "0", c.condition = "", c.overrideConsumed = true;
    add(c);
  }
  {
    // An empty percentage in a coverage row is full cover, 100 and 0, and not a fallback to the
    // sale type's 90 and 10.
    MarkCase c{"coverage row's approved price and an empty percentage meaning 100", armed, "103"};
    c.entry = CoverageEntry{kInsured, "12500", "-", ""};
    c.mark = kInsured, c.org = "100", c.insured = "0", c.approvedPrice = "12500", c.condition = "-",
    c.overrideConsumed = true;
    add(c);
  }
  {
    // A number outside the range falls back to the sale type, unlike an empty one. The row's price
    // "0" also counts as no approved price, so the field ends empty.
    MarkCase c{"coverage row's percentage 150 is no percentage: the sale type's stand", armed, "103"};
    c.entry = CoverageEntry{kInsured, "0", "", "150"};
    c.mark = kInsured, c.org = "90", c.insured = "10", c.condition = "", c.overrideConsumed = true;
    add(c);
  }
  {
    MarkCase c{"coverage row's negative percentage is no percentage either", armed, "103"};
    c.entry = CoverageEntry{kInsured, "", "", "-20"};
    c.mark = kInsured, c.org = "90", c.insured = "10", c.condition = "", c.overrideConsumed = true;
    add(c);
  }
  {
    // Three sources compete: 70 typed, 40 in the row, 90 from the sale type. The typed one is
    // taken, and the other share is 100 - 70 = 30.
    MarkCase c{"operator's 70 wins over the coverage row and the sale type", armed, "103"};
    c.operatorPercent = "70", c.entry = CoverageEntry{kInsured, "", "", "40"};
    c.mark = kInsured, c.org = "70", c.insured = "30", c.condition = "", c.overrideConsumed = true;
    add(c);
  }
  {
    // A discarded typed percentage passes the choice on to the row, not straight to the sale type.
    // The row's fraction is kept: 100 - 37.5 = 62.5.
    MarkCase c{"operator's 120 is discarded", armed, "103"};
    c.operatorPercent = "120", c.entry = CoverageEntry{kInsured, "", "", "37.5"};
    c.mark = kInsured, c.org = "37.5", c.insured = "62.5", c.condition = "", c.overrideConsumed = true;
    add(c);
  }
  {
    // With no coverage row to fall back on, the next source is the sale type's 90 and 10.
    MarkCase c{"operator's negative percentage is discarded", armed, "103"};
    c.operatorPercent = "-5";
    c.mark = kInsured, c.org = "90", c.insured = "10";
    add(c);
  }
  {
    // The goods' text is used both as the mark and as the condition. A mark that is neither plain
    // insured nor non-insured still gets the sale type's percentages.
    MarkCase c{"no coverage row under a social-security type: the goods' own condition", ss, "103"};
    c.articl = kSpecialist, c.mark = kSpecialist, c.org = "70", c.insured = "30", c.condition = kSpecialist;
    add(c);
  }
  {
    MarkCase c{"no coverage row under the midwife type keeps the condition", sale_type::kSocialSecurityMidwife, "103"};
    c.mark = kInsured, c.org = "70", c.insured = "30";
    add(c);
  }
  // The health insurer's price list.
  {
    // A price above zero in the list insures goods that are themselves marked non-insured.
    MarkCase c{"price list price insures and gives the approved price and condition", hi, "104"};
    c.articl = kNonInsured, c.price = PriceListEntry{"9500", "باتجويزمتخصص"};
    c.mark = kInsured, c.org = "70", c.insured = "30", c.approvedPrice = "9500", c.condition = "باتجويزمتخصص";
    add(c);
  }
  {
    // A row with price 0 differs from a missing row: the approved price becomes "0" instead of
    // empty. The row's "-" is not used as the condition; the non-insured text is.
    MarkCase c{"price list price 0 is non-insured", hi, "104"};
    c.price = PriceListEntry{"0", "-"};
    c.mark = kNonInsured, c.org = "0", c.insured = "0", c.approvedPrice = "0", c.condition = kNonInsured;
    add(c);
  }
  {
    // With approvedTyped set, the approved price is the goods' sale1 of 11000 and not the list's
    // 9500, and the list's condition is not copied either.
    MarkCase c{"price list with the operator's typed approved price", hi, "104"};
    c.approvedTyped = "1", c.sale1 = "11000", c.price = PriceListEntry{"9500", "باتجويزمتخصص"};
    c.mark = kInsured, c.org = "70", c.insured = "30", c.approvedPrice = "11000";
    add(c);
  }
  {
    // This sale type has no row in lookupFor and the case sets no price, so only the final dot
    // leads to the price list. Finding nothing there makes the line non-insured and leaves the
    // approved price empty.
    MarkCase c{"a name ending with a dot takes the price list", QStringLiteral("Supplementary."), "104"};
    c.mark = kNonInsured, c.org = "0", c.insured = "0", c.condition = kNonInsured;
    add(c);
  }
  // The price raise.
  {
    // 9000 is below 9500, so the approved price becomes the sale price 9500. With equal prices, as
    // in the default 10000 and 10000, it stays empty.
    MarkCase c{"conscripts: approved price below the sale price is raised", conscripts, "103"};
    c.sale1 = "9000", c.sale = "9500";
    c.mark = kInsured, c.org = "90", c.insured = "10", c.approvedPrice = "9500";
    add(c);
  }
  {
    // The same two prices under the plain armed-forces type give no approved price. The condition
    // becomes the goods' own, which the conscripts' type leaves alone.
    MarkCase c{"armed forces: no price raise", sale_type::kArmedForces, "103"};
    c.sale1 = "9000", c.sale = "9500";
    c.mark = kInsured, c.org = "90", c.insured = "10", c.condition = kInsured;
    add(c);
  }
  // Midwives.
  {
    // For a midwife the code's place in the list decides, so goods marked non-insured become
    // insured.
    MarkCase c{"midwife, midwife type, 03590 in list 1", sale_type::kSocialSecurityMidwife, "103", kMidwifeGrade};
    c.cod5 = "03590", c.articl = kNonInsured, c.mark = kInsured, c.org = "70", c.insured = "30";
    add(c);
  }
  {
    // A code outside the list ends the rules early: "B" neither insures the line nor is consumed,
    // and the condition stays, although this sale type otherwise copies the goods' own.
    MarkCase c{"midwife, ordinary type, 03590 not in list 2: no override, no colour", ss, "103", kMidwifeGrade};
    c.cod5 = "03590", c.lineOverride = "B", c.mark = kNonInsured, c.org = "0", c.insured = "0";
    c.focusColour = false;
    add(c);
  }
  {
    // Being unlisted makes the line non-insured, but under the midwife type the later rules still
    // run. The insurer code then lifts the drug again, and the focus colour counts.
    MarkCase c{"midwife, midwife type, unlisted code, 1818 insures it again", sale_type::kSocialSecurityMidwife,
               "1818", kMidwifeGrade};
    c.cod5 = "04907", c.mark = kInsured, c.org = "70", c.insured = "30";
    add(c);
  }
  {
    MarkCase c{"midwife, midwife type, unlisted code, a coverage row still insures", sale_type::kSocialSecurityMidwife,
               "103", kMidwifeGrade};
    c.cod5 = "04907", c.entry = CoverageEntry{kInsured, "", "", "65"};
    c.mark = kInsured, c.org = "65", c.insured = "35", c.condition = "", c.overrideConsumed = true;
    add(c);
  }
  {
    // The code that the midwife type's list lacks is in the armed forces' list, so the sale type
    // has to pick the list.
    MarkCase c{"midwife, armed forces, 04907 in list 3", sale_type::kArmedForces, "103", kMidwifeGrade};
    c.cod5 = "04907", c.mark = kInsured, c.org = "90", c.insured = "10", c.condition = kInsured;
    add(c);
  }
  {
    MarkCase c{"midwife, other type, 99908 only in list 4", hi, "104", kMidwifeGrade};
    c.cod5 = "99908", c.price = PriceListEntry{"5000", "-"}, c.mark = kInsured, c.org = "70", c.insured = "30",
    c.approvedPrice = "5000", c.condition = "-";
    add(c);
  }
  {
    // Codes are compared as text, so "7" is not read as a padded code.
    MarkCase c{"midwife, a code without its leading zeros matches nothing", armed, "103", kMidwifeGrade};
    c.cod5 = "7", c.mark = kNonInsured, c.org = "0", c.insured = "0", c.focusColour = false;
    add(c);
  }
  // Free sale types.
  {
    // The mark stays insured while both shares are 0, so a zero percentage alone does not mean a
    // non-insured line.
    MarkCase c{"OTC: both percentages 0", sale_type::kOtc, ""};
    c.mark = kInsured, c.org = "0", c.insured = "0";
    add(c);
  }
  return v;
}

// Gives each case a fresh lookup holding five sale types; OTC and the name with the dot are
// deliberately without a row here. The third value is the text that ends up in feePayer.
FakeLookup lookupFor(const MarkCase& c) {
  FakeLookup l;
  l.types[sale_type::kArmedForces] = {"90", "10", "سازمان"};
  l.types[sale_type::kArmedForcesConscripts] = {"90", "10", "سازمان"};
  l.types[sale_type::kSocialSecurityOrdinary] = {"70", "30", "بيمه شده"};
  l.types[sale_type::kSocialSecurityMidwife] = {"70", "30", "بيمه شده"};
  l.types[sale_type::kHealthEmployees] = {"70", "30", "بيمه شده"};
  if (c.price) l.prices[c.cod5] = *c.price;
  // "501" must equal the cod1 the test gives the goods, or the row would not be found and the case
  // would silently test the path without one.
  if (c.entry) l.entries[{"501", c.saleType}] = *c.entry;
  return l;
}

class CoverageMarks : public ::testing::TestWithParam<MarkCase> {};

// Runs one row of the table. The fields are filled as if an earlier line had left its values, so
// that both clearing and keeping can be told apart.
TEST_P(CoverageMarks, MarkPriceConditionAndPercentages) {
  const MarkCase& c = GetParam();
  FakeLookup lookup = lookupFor(c);
  CoverageHeader h{c.saleType, c.insurerCode, c.grade};
  CoverageGoods g;
  g.cod1 = "501", g.cod5 = c.cod5, g.sale = c.sale, g.sale1 = c.sale1, g.articl = c.articl, g.grohka = c.grohka;
  g.supdru = "5", g.mindur = "1", g.stodru = "5", g.mintot = "1";
  CoverageFields f;
  f.condition = "(kept)";
  f.lineOverride = c.lineOverride;
  f.operatorPercent = c.operatorPercent;
  f.approvedTyped = c.approvedTyped;
  f.approvedPrice = "77777";  // left by an earlier line

  const CoverageOutcome out = ApplyCoverageRules(h, g, f, lookup);
  EXPECT_EQ(f.mark, c.mark);
  EXPECT_EQ(f.orgPercent, c.org);
  EXPECT_EQ(f.insuredPercent, c.insured);
  EXPECT_EQ(f.approvedPrice, c.approvedPrice);
  EXPECT_EQ(f.condition, c.condition);
  EXPECT_EQ(f.lineOverride.isEmpty(), c.overrideConsumed || c.lineOverride.isEmpty());
  EXPECT_EQ(out.countFocusColour, c.focusColour);
  // Holds for every case: the unit price is the goods' sale price, whatever the mark or the
  // approved price turned out to be.
  EXPECT_EQ(f.unitPrice, c.sale);
}

// Test names may hold only letters, digits and underscores, so the index is used instead of the
// case's sentence. Inserting a case shifts the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Cases, CoverageMarks, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<MarkCase>& i) { return "case" + std::to_string(i.index); });

// Insurer 1515 would otherwise rewrite the mark. With an empty goods code the call returns before
// it touches any field.
TEST(CoverageRules, NoGoodsCodeTouchesNothing) {
  FakeLookup lookup;
  CoverageGoods g;
  CoverageFields f;
  f.mark = "x", f.approvedPrice = "5";
  const CoverageOutcome out = ApplyCoverageRules({sale_type::kArmedForces, "1515", ""}, g, f, lookup);
  EXPECT_EQ(f.mark, "x");
  EXPECT_EQ(f.approvedPrice, "5");
  EXPECT_FALSE(out.countFocusColour);
}

// The call writes to the goods as well: the empty supdru becomes "0", which is below mindur 2 and
// raises the request hint. 10.5 against 10.25 raises no order hint, so the fractions count; -1
// then does.
TEST(CoverageRules, StockHintsAndEmptyFiguresReadAsZero) {
  FakeLookup lookup = lookupFor(MarkCase{"", sale_type::kArmedForces, ""});
  CoverageGoods g;
  g.cod1 = "1", g.sale = "1", g.sale1 = "1", g.articl = kInsured, g.grohka = kDrug;
  g.supdru = "", g.mindur = "2", g.stodru = "10.5", g.mintot = "10.25";
  CoverageFields f;
  CoverageOutcome out = ApplyCoverageRules({sale_type::kArmedForces, "103", ""}, g, f, lookup);
  EXPECT_EQ(g.supdru, "0");
  EXPECT_TRUE(out.showRequestHint);
  EXPECT_FALSE(out.showOrderHint);
  g.stodru = "-1";
  out = ApplyCoverageRules({sale_type::kArmedForces, "103", ""}, g, f, lookup);
  EXPECT_TRUE(out.showOrderHint);
}

// A text that is no number throws, whereas 150 or -20 is passed over. The sale type's values were
// written before the throw, so the caller's fields are left partly filled.
TEST(CoverageRules, NonNumericPercentageStopsAfterTheSaleTypesPercentages) {
  FakeLookup lookup = lookupFor(MarkCase{"", sale_type::kArmedForces, ""});
  lookup.entries[{"1", sale_type::kArmedForces}] = CoverageEntry{kInsured, "", "", "abc"};
  CoverageGoods g;
  g.cod1 = "1", g.sale = "1", g.sale1 = "1", g.articl = kInsured, g.grohka = kDrug;
  CoverageFields f;
  EXPECT_THROW(ApplyCoverageRules({sale_type::kArmedForces, "103", ""}, g, f, lookup), ConversionError);
  EXPECT_EQ(f.orgPercent, "90");
  EXPECT_EQ(f.feePayer, "سازمان");
}

// The sizes pin the lists against a lost or doubled code. The checks on 04907 hold the membership
// that the midwife cases of the table rely on.
TEST(MidwifeLists, SizesAndMembership) {
  EXPECT_EQ(MidwifeListSize(MidwifeList::SocialSecurityMidwife), 149);
  EXPECT_EQ(MidwifeListSize(MidwifeList::SocialSecurityOrdinary), 147);
  EXPECT_EQ(MidwifeListSize(MidwifeList::ArmedForces), 175);
  EXPECT_EQ(MidwifeListSize(MidwifeList::Other), 138);
  for (MidwifeList l : {MidwifeList::SocialSecurityMidwife, MidwifeList::SocialSecurityOrdinary,
                        MidwifeList::ArmedForces, MidwifeList::Other}) {
    EXPECT_TRUE(IsMidwifeListed(l, "970095"));
    EXPECT_FALSE(IsMidwifeListed(l, ""));
  }
  EXPECT_FALSE(IsMidwifeListed(MidwifeList::SocialSecurityMidwife, "04907"));
  EXPECT_TRUE(IsMidwifeListed(MidwifeList::SocialSecurityOrdinary, "04907"));
  EXPECT_EQ(MidwifeListFor(sale_type::kArmedForcesVeterans), MidwifeList::ArmedForces);
  EXPECT_EQ(MidwifeListFor(sale_type::kHealthEmployees), MidwifeList::Other);
}

// The lookups on the database find the rows the rules need, with every text bound.
class CoverageLookupDb : public dispensingtest::DispensingDb {};

TEST_P(CoverageLookupDb, FindsPriceListCoverageAndSaleTypeRows) {
  const qint64 cod1 = addGoods("AMOXI", "00085");
  db::InsertRow(conn(), "AA", {{"NAME3", "00085"}, {"SALTOT", 9100}, {"FORM", "-"}, {"DR1", 90}, {"DR2", 250}});
  // A hospital sheet's work row with the same code is no price-list row.
  db::InsertRow(conn(), "AA", {{"NAME3", "00086"}, {"SALTOT", 5}, {"OPRATO", "x"}, {"OPRUID", 3}});
  // The quote would break SQL put together from text, and "%" and "_" would act as wildcards in a
  // pattern match.
  const QString tricky = QStringLiteral("O'Brien %_ type");
  db::InsertRow(conn(), "CNOEFR", {{"NOF", tricky}, {"S", "65"}, {"S1", "35"}, {"PRDAHK", "سازمان"}});
  db::InsertRow(conn(), "CKHARG", {{"COD1", cod1}, {"NUMEBE", tricky}, {"KHAREJ", "-"}, {"SALE1", 8800},
                                   {"TAKHAS", "-"}, {"PRODUC", "85"}});
  DbCoverageLookup lookup(conn());
  ASSERT_TRUE(lookup.priceList("00085"));
  EXPECT_EQ(lookup.priceList("00085")->saltot, "9100");
  EXPECT_FALSE(lookup.priceList("00086"));
  // Under a pattern match this would find 00085; a code must match as a whole.
  EXPECT_FALSE(lookup.priceList("0008%"));
  ASSERT_TRUE(lookup.coverage(QString::number(cod1), tricky));
  EXPECT_EQ(lookup.coverage(QString::number(cod1), tricky)->sale1, "8800");
  EXPECT_FALSE(lookup.coverage(QString::number(cod1), "O'Brien %"));
  // A goods code that is no number finds nothing and does not throw.
  EXPECT_FALSE(lookup.coverage("x1", tricky));
  ASSERT_TRUE(lookup.saleType(tricky));
  EXPECT_EQ(lookup.saleType(tricky)->s, "65");
  EXPECT_FALSE(lookup.saleType("O'Brien"));

  // The last argument is not a number; the display still loads, with "0" for socialPerUnit.
  const CoverageDisplay d = LoadCoverageDisplay(conn(), QString::number(cod1), "00085", "12a");
  EXPECT_EQ(d.healthPrice, "9100");
  EXPECT_EQ(d.healthPerUnit, "250");
  EXPECT_EQ(d.usedPercent, "90");
  EXPECT_EQ(d.socialPerUnit, "0");
}

INSTANTIATE_TEST_SUITE_P(Backends, CoverageLookupDb, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace dispensing
