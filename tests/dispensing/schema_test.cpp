// The dispensing tables, their options and the demonstration data.
#include <gtest/gtest.h>

#include "db/query.h"
#include "dispensing/core/coverage_rules.h"
#include "dispensing/core/dispensing_demo.h"
#include "dispensing/core/dispensing_options.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_types.h"
#include "goods/core/goods_demo.h"
#include "tests/dispensing/dispensing_fixture.h"
#include "tests/support/long_names.h"

namespace dispensing {
namespace {

// Runs the dispensing helpers against a real database connection and reads the tables back with
// plain SQL, so both the returned values and the stored rows are checked. The fixture adds nothing
// to DispensingDb, whose conn() the tests share with the helpers they call. The row counts are
// exact, so a test needs tables without rows left by another. The last test chains the pieces:
// seeded rows feed the coverage rules, whose result feeds the line amounts.
class DispensingSchema : public dispensingtest::DispensingDb {};

TEST_P(DispensingSchema, OptionsStartAsYesAndTheWorkstationRowIsCreated) {
  EXPECT_EQ(ReadSimilarDrugsOption(conn()), kYes);
  EXPECT_EQ(ReadStockKeepingOption(conn()), kYes);
  EXPECT_TRUE(SimilarDrugsOffered(kYes));
  EXPECT_FALSE(SimilarDrugsOffered(kNo));

  // With no row for this workstation the option reads as false, so a missing row and a stored 0
  // look the same to the caller.
  EXPECT_FALSE(ReadWorkstationHeaderOption(conn(), testsupport::kLongWorkstation));
  StoreWorkstationHeaderOption(conn(), testsupport::kLongWorkstation, false);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"APRIN5\" WHERE \"BHZENF\" = ?", {testsupport::kLongWorkstation}).toInt(), 1);
  EXPECT_EQ(conn().scalar("SELECT \"BNOS\" FROM \"APRIN5\" WHERE \"BHZENF\" = ?", {testsupport::kLongWorkstation}).toInt(), 0);
  // The second store has to update the row found by its name; an insert would make the final count
  // 2.
  StoreWorkstationHeaderOption(conn(), testsupport::kLongWorkstation, true);
  EXPECT_TRUE(ReadWorkstationHeaderOption(conn(), testsupport::kLongWorkstation));
  EXPECT_FALSE(ReadWorkstationHeaderOption(conn(), testsupport::kLongSecondWorkstation));
  // Reading the second workstation's option must not create a row for it.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"APRIN5\"").toInt(), 1);
}

// The stock-keeping option is stored in its one row, made when the table has none.
TEST_P(DispensingSchema, TheStockKeepingOptionIsStoredInItsOneRow) {
  StoreStockKeepingOption(conn(), kNo);
  EXPECT_EQ(ReadStockKeepingOption(conn()), kNo);
  StoreStockKeepingOption(conn(), kYes);
  EXPECT_EQ(ReadStockKeepingOption(conn()), kYes);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"CANBAR\"").toInt(), 1);
  // With the row gone, an UPDATE alone would change nothing, so the store has to insert here.
  conn().exec("DELETE FROM \"CANBAR\"");
  StoreStockKeepingOption(conn(), kNo);
  EXPECT_EQ(ReadStockKeepingOption(conn()), kNo);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"CANBAR\"").toInt(), 1);
}

TEST_P(DispensingSchema, SpecialFeesAreStoredAtOnce) {
  StoreSpecialFee(conn(), "KAMTARKHAS", "35000");
  EXPECT_EQ(ReadSpecialFee(conn(), "KAMTARKHAS"), "35000");
  // Both fees live in the same CHAGHF row, so storing the second must not add another.
  StoreSpecialFee(conn(), "1BESHTKHAS", "90000");
  EXPECT_EQ(ReadSpecialFee(conn(), "1BESHTKHAS"), "90000");
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"CHAGHF\"").toInt(), 1);
  EXPECT_THROW(StoreSpecialFee(conn(), "KAMTARKHAS", "35x"), ConversionError);
  // The refused "35x" must leave the earlier 35000 in place.
  EXPECT_EQ(ReadSpecialFee(conn(), "KAMTARKHAS"), "35000");
  // An unknown fee name is refused with a different exception from a malformed amount.
  EXPECT_THROW(StoreSpecialFee(conn(), "KAMTAR", "1"), std::invalid_argument);
}

TEST_P(DispensingSchema, CoveragePairIsUnique) {
  db::InsertRow(conn(), "CKHARG", {{"COD1", 5}, {"NUMEBE", "X"}, {"KHAREJ", "-"}});
  EXPECT_THROW(db::InsertRow(conn(), "CKHARG", {{"COD1", 5}, {"NUMEBE", "X"}, {"KHAREJ", "-"}}), db::DbError);
}

// The demonstration pharmacy prices its lines end to end: sale types, the price list and
// the coverage lists found by the rules.
TEST_P(DispensingSchema, DemonstrationDataPricesLines) {
  goods::SeedGoodsDemo(conn());
  SeedDispensingDemo(conn());
  SeedDispensingDemo(conn());  // a second time adds nothing
  // Counted after the second seeding, so rows added twice would show as 14, 8 and 16.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"CNOEFR\"").toInt(), 7);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"CKHARG\"").toInt(), 4);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"AA\"").toInt(), 8);

  // The first price-list drug under the health insurer: insured at the list's price.
  db::Query q(conn(), "SELECT \"D\".\"COD1\", \"D\".\"COD5\", \"D\".\"SALE1\", \"D\".\"SALE\", \"D\".\"GROHKA\", "
                      "\"D\".\"STAGE\" FROM \"D\" JOIN \"AA\" ON \"AA\".\"NAME3\" = \"D\".\"COD5\" "
                      "ORDER BY \"AA\".\"primar\" LIMIT 1");
  q.exec();
  ASSERT_TRUE(q.next());
  CoverageGoods g;
  g.cod1 = q.value(0).toString(), g.cod5 = q.value(1).toString(), g.sale1 = q.value(2).toString();
  // The goods start as non-insured, so the insured mark expected below has to come from the
  // coverage rules.
  g.sale = q.value(3).toString(), g.grohka = q.value(4).toString(), g.articl = kNonInsured;
  CoverageFields f;
  DbCoverageLookup lookup(conn());
  ApplyCoverageRules({sale_type::kHealthEmployees, "104", ""}, g, f, lookup);
  EXPECT_EQ(f.mark, kInsured);
  EXPECT_EQ(f.orgPercent, "70");

  LineGoods lg{g.sale1, g.sale, g.articl, g.cod5};
  LineAmountFields a;
  a.count = "2", a.mark = f.mark, a.orgPercent = f.orgPercent, a.unitPrice = f.unitPrice;
  a.approvedPrice = f.approvedPrice;
  a.display = LoadCoverageDisplay(conn(), g.cod1, g.cod5, q.value(5).toString());
  ComputeLineAmounts(sale_type::kHealthEmployees, lg, a);
  const qint64 price = g.sale1.toLongLong();
  EXPECT_EQ(a.approvedTotal.toLongLong(), 2 * price);
  // The shares are rounded, yet must add up to the total exactly.
  EXPECT_EQ(a.orgShare.toLongLong() + a.insuredShare.toLongLong(), 2 * price);
  // Integer division after adding 9 rounds up: for a total of 2004, (18036 + 9) / 10 gives 1804,
  // leaving the insured 200.
  EXPECT_EQ(a.insuredShare.toLongLong(), 2 * price - (2 * price * 9 + 9) / 10);  // 90% rounded up
}

// Each test above runs once per backend, so its SQL must be valid on all of them.
INSTANTIATE_TEST_SUITE_P(Backends, DispensingSchema, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace dispensing
