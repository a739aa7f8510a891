// The demonstration pharmacy as the setup creates it: stock in every store, the totals
// following the locations, the sample invoices' goods in store 1, and a transfer from
// store 1 that registers.
#include <gtest/gtest.h>

#include "app/modules.h"
#include "db/query.h"
#include "goods/core/stock.h"
#include "tests/support/test_db.h"
#include "transfers/core/transfer_lines.h"
#include "transfers/core/transfer_sheet.h"

namespace {

class DemoPharmacyTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override { return app::AllMigrations(); }
  void SetUp() override {
    testsupport::DatabaseTest::SetUp();
    if (HasFailure() || IsSkipped()) return;
    app::SeedDemo(conn());
  }
  goods::StockLevels stock(qint64 cod1) { return goods::ReadStock(conn(), cod1); }
};

TEST_P(DemoPharmacyTest, EveryStoreHoldsWholeBoxesAndTheTotalsAgree) {
  std::vector<std::pair<qint64, QString>> goods;
  {
    db::Query q(conn(), QStringLiteral("SELECT \"COD1\", \"FORM\" FROM \"D\" ORDER BY \"COD1\""));
    q.exec();
    while (q.next()) goods.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
  }
  ASSERT_GT(goods.size(), 100u);
  // What the sample invoices brought into store 1, per goods item.
  std::map<qint64, qint64> invoiced;
  {
    db::Query q(conn(), QStringLiteral("SELECT \"COD1\", \"NAMBER\", \"STO1\", \"1STO1\", \"ANTGAL\" FROM \"FA2-2\""));
    q.exec();
    while (q.next()) {
      const qint64 count = q.value(1).toLongLong();
      invoiced[q.value(0).toLongLong()] += count;
      EXPECT_EQ(q.value(4).toString(), QStringLiteral("انبار1"));
      // The line keeps the store's stock before and after it, as a registered one does.
      EXPECT_EQ(q.value(3).toLongLong() - q.value(2).toLongLong(), count);
    }
  }
  ASSERT_FALSE(invoiced.empty());
  const common::Quantity ten = common::Quantity::Whole(10);
  for (const auto& [cod1, form] : goods) {
    const goods::StockLevels s = stock(cod1);
    EXPECT_TRUE(s.totalsAgree()) << cod1;
    for (int store = 1; store <= 3; ++store) {
      common::Quantity held = s.at(goods::StoreLocation(store));
      if (store == 1 && invoiced.count(cod1)) held = held - common::Quantity::Whole(invoiced[cod1]);
      EXPECT_GT(held, common::Quantity()) << cod1 << " store " << store;
      // Tablets come ten to the box; nothing is kept in a store as a broken box.
      EXPECT_EQ(held.units() % common::Quantity::Whole(1).units(), 0) << cod1 << " store " << store;
      if (form == QLatin1String("TAB")) EXPECT_EQ(held.units() % ten.units(), 0) << cod1 << " store " << store;
    }
  }
}

TEST_P(DemoPharmacyTest, ATransferFromStore1Registers) {
  const qint64 cod1 = conn().scalar(QStringLiteral("SELECT MIN(\"COD1\") FROM \"D\"")).toLongLong();
  const goods::StockLevels before = stock(cod1);
  const transfers::Operator op{1, QStringLiteral("مدير داروخانه")};
  const transfers::AddLineResult line =
      transfers::AddTransferLine(conn(), op, {cod1, QStringLiteral("10"), QStringLiteral("انبار1"), QStringLiteral("داروخانه")});
  ASSERT_TRUE(line.added()) << line.message.toStdString();
  const transfers::SheetResult r = transfers::RegisterTransfer(
      conn(), op, {QStringLiteral("1"), op.name, QStringLiteral("10:00:00"), QStringLiteral("1403/05/10"), QString()});
  ASSERT_TRUE(r.done()) << r.message.toStdString();
  const goods::StockLevels after = stock(cod1);
  EXPECT_EQ(after.at(goods::Location::kStore1), before.at(goods::Location::kStore1) - common::Quantity::Whole(10));
  EXPECT_EQ(after.at(goods::Location::kPharmacy), before.at(goods::Location::kPharmacy) + common::Quantity::Whole(10));
  EXPECT_EQ(after.supply, before.supply);
  EXPECT_TRUE(after.totalsAgree());
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoPharmacyTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
