// Price and code changes from the dispensing screen: the goods row and the price-change
// log agree, the log keeps old before new, and a bad text writes nothing.
#include <gtest/gtest.h>

#include "common/core/session.h"
#include "db/query.h"
#include "dispensing/core/price_changes.h"
#include "goods/core/goods_item.h"
#include "tests/dispensing/dispensing_fixture.h"

namespace dispensing {
namespace {

// Runs each price or code change against one freshly added goods item, then reads the goods row
// and the APRIN2 log back through SQL, so the checks rest on stored data as well as return values.
// The cases share the item's starting prices, and their expected old values depend on them.
class PriceChanges : public dispensingtest::DispensingDb {
 protected:
  void SetUp() override {
    DispensingDb::SetUp();
    // A skip in the base SetUp returns only from that function, so without this check the insert
    // below would still run.
    if (IsSkipped()) return;
    common::Session().operatorName = QStringLiteral("رضا کريمي");
    common::Session().userId = 7;
    cod1 = addGoods("BRUFEN", "00089", {{"SALE1", 12000}, {"SALE", "30000"}, {"COD2", "B1"}});
  }
  // Filled by position from the SELECT in log(), so the field order and the column order must
  // change together.
  struct LogRow {
    QString janebe, marjoo, kind, action, name;
  };
  std::vector<LogRow> log() {
    std::vector<LogRow> out;
    // Ordering by RID lets the tests index rows in the order written and take back() as the
    // latest.
    db::Query q(conn(), "SELECT \"JANEBE\", \"MARJOO\", \"TNOSKH\", \"TARIKH\", \"NUMBAK\" FROM \"APRIN2\" ORDER BY \"RID\"");
    q.exec();
    while (q.next())
      out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString()});
    return out;
  }
  QString goods(const char* column) { return goods::ReadGoods(conn(), cod1)->text(QLatin1String(column)); }
  qint64 cod1 = 0;
};

TEST_P(PriceChanges, ApprovedPriceIsStoredAndLoggedOldBeforeNew) {
  EXPECT_TRUE(StoreApprovedPrice(conn(), cod1, "12500"));
  EXPECT_EQ(goods("SALE1"), "12500");
  const auto rows = log();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].janebe, "12000");
  EXPECT_EQ(rows[0].marjoo, "12500");
  EXPECT_EQ(rows[0].kind, "قيمت اول");
  EXPECT_EQ(rows[0].action, "ثبت نسخه قيمت دائم");
  EXPECT_EQ(rows[0].name, "BRUFEN");

  // The same price again stores it but logs nothing; an emptied field is 0.
  EXPECT_FALSE(StoreApprovedPrice(conn(), cod1, "12500"));
  EXPECT_EQ(log().size(), 1u);
  // The stored price is 12500 here, so the empty text counts as a change to 0 and returns true.
  EXPECT_TRUE(StoreApprovedPrice(conn(), cod1, ""));
  EXPECT_EQ(goods("SALE1"), "0");
}

TEST_P(PriceChanges, SalePricePermanentAndTemporary) {
  EXPECT_TRUE(StoreSalePrice(conn(), cod1, "32000"));
  EXPECT_EQ(goods("SALE"), "32000");
  EXPECT_EQ(LogTemporarySalePrice(conn(), cod1, "BRUFEN", 32000, "35000"), 35000);
  EXPECT_EQ(goods("SALE"), "32000");  // the goods row keeps its price
  // The typed price equals the old one passed in, so it is returned without a log row. That leaves
  // two rows: 30000 to 32000 and 32000 to 35000.
  EXPECT_EQ(LogTemporarySalePrice(conn(), cod1, "BRUFEN", 32000, "32000"), 32000);
  const auto rows = log();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].janebe, "30000");
  EXPECT_EQ(rows[0].marjoo, "32000");
  EXPECT_EQ(rows[0].kind, "قيمت دوم");
  EXPECT_EQ(rows[0].action, "ثبت نسخه");
  EXPECT_EQ(rows[1].janebe, "32000");
  EXPECT_EQ(rows[1].marjoo, "35000");

  LogTemporaryApprovedPrice(conn(), cod1, "BRUFEN", 12000, "11000");
  EXPECT_EQ(log().back().action, "ثبت نسخه قيمت موقت");
  EXPECT_EQ(goods("SALE1"), "12000");
}

TEST_P(PriceChanges, TextThatIsNoPriceWritesNothing) {
  // A letter among digits, a minus sign, a decimal point and a thousands comma are each refused by
  // all three calls.
  for (const char* bad : {"12a00", "-5", "12.5", "1,000"}) {
    EXPECT_THROW(StoreSalePrice(conn(), cod1, bad), PriceTextError) << bad;
    EXPECT_THROW(StoreApprovedPrice(conn(), cod1, bad), PriceTextError) << bad;
    EXPECT_THROW(LogTemporarySalePrice(conn(), cod1, "BRUFEN", 30000, bad), PriceTextError) << bad;
  }
  EXPECT_EQ(goods("SALE"), "30000");
  EXPECT_EQ(goods("SALE1"), "12000");
  EXPECT_TRUE(log().empty());
}

TEST_P(PriceChanges, OptionalCodeWithoutLog) {
  EXPECT_EQ(StoreOptionalCode(conn(), cod1, "Q9"), "Q9");
  EXPECT_EQ(goods("COD2"), "Q9");
  // An emptied code is stored and returned as "0", as an emptied price is.
  EXPECT_EQ(StoreOptionalCode(conn(), cod1, ""), "0");
  EXPECT_EQ(goods("COD2"), "0");
  EXPECT_TRUE(log().empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, PriceChanges, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace dispensing
