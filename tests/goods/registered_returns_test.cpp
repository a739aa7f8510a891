// The goods figures of a day registered through the program's own services, a customer
// return among them: the technical fees earned, the best sellers and the goods turnover
// count the return off the sales; the stock control's profit holds after a bonus line.
#include <gtest/gtest.h>

#include <map>

#include "app/core/app_schema.h"
#include "db/dataset.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_reports_schema.h"
#include "goods/core/goods_schema.h"
#include "goods/core/sales_figures.h"
#include "goods/core/stock_card.h"
#include "goods/core/stock_control.h"
#include "purchases/core/purchase_schema.h"
#include "tests/support/registered_sales.h"
#include "tests/support/test_db.h"
#include "till/accounts/core/ledger.h"

namespace registered_returns {

using common::Quantity;
using testsupport::RegisterPurchase;
using testsupport::RegisterSale;

const QString kDay = QStringLiteral("1403/09/05");
const QString kCash = QStringLiteral("نسخه آزاد");
const QString kInsured = QStringLiteral("خدمات درماني -كاركنان دولت");
const QString kReturn = QStringLiteral("مرجوعي100");

Quantity Q(const char* text) { return *Quantity::ParseStored(QString::fromLatin1(text)); }

class RegisteredReturns : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 goods::GoodsReportMigrations(), dispensing::DispensingMigrations(),
                                 dispensing::header::DispensingHeaderMigrations(), accounts::AccountsMigrations(),
                                 purchases::PurchaseMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFailure() || IsSkipped()) return;
    testsupport::StoreUsualFeeSettings(conn());
  }
  goods::Period period() { return goods::CheckPeriod(QStringLiteral("1403/09/01"), QStringLiteral("1403/09/30")); }
  qint64 fee(qint64 number) { return testsupport::PrescriptionFigure(conn(), number, "HAGHFA"); }
};

// A purchase of one drug, a cash sale of two of it and one of a drug never bought, an
// insured sale, and a customer return of one of the first.
TEST_P(RegisteredReturns, FeesSellersAndTurnoverAreNetOfTheReturn) {
  const qint64 acetaminophen = testsupport::AddDrug(conn(), QStringLiteral("ACETAMINOPHEN"), 482500);
  const qint64 amoxicillin = testsupport::AddDrug(conn(), QStringLiteral("AMOXICILLIN"), 427500);
  RegisterPurchase(conn(), QStringLiteral("1403/09/01"), {{acetaminophen, "20", 363400, "2"}});
  const qint64 cash = RegisterSale(conn(), {kCash, kDay, "10:00:00", {{acetaminophen, "2", 482500}, {amoxicillin, "2", 427500}}});
  const qint64 insured = RegisterSale(conn(), {kInsured, kDay, "10:30:00", {{acetaminophen, "1", 482500}}});
  const qint64 back = RegisterSale(conn(), {kReturn, kDay, "11:00:00", {{acetaminophen, "1", 482500}}});
  ASSERT_GT(fee(back), 0) << "the return pays a fee back";

  // F2 «محاسبه حق فني»: the fees earned, the return's paid back.
  EXPECT_EQ(goods::TechnicalFees(conn(), period()), std::optional<common::Rials>(fee(cash) + fee(insured) - fee(back)));

  // Best sellers: 2 + 1 − 1 of the first.
  const goods::SellerList best = goods::ListSellers(conn(), QStringLiteral("10"), period(), QString(), true);
  ASSERT_TRUE(best.error.isEmpty());
  std::map<qint64, Quantity> sold;
  for (const goods::SellerRow& r : best.rows) sold[r.cod1] = r.count;
  EXPECT_EQ(sold, (std::map<qint64, Quantity>{{acetaminophen, Q("2")}, {amoxicillin, Q("2")}}));

  // The turnover (Shift+F2): the goods bought, then the goods sold but not bought; the
  // header's fees net of the return.
  const goods::ReportStamp stamp{7, QStringLiteral("رضا کريمي"), kDay, testsupport::kLongPharmacyName};
  goods::BuildTurnover(conn(), period(), stamp);
  db::Dataset ds(&conn());
  ds.setSql(goods::TurnoverRowsSql());
  ds.bind(QStringLiteral(":o"), stamp.ownerId);
  ds.open();
  QStringList rows;
  for (bool ok = ds.first(); ok; ok = ds.next())
    rows << QStringLiteral("%1 %2 %3 %4 %5")
                .arg(ds.text("NAME1"), Quantity::FromVariant(ds.value("NUMBER"))->toString(), ds.text("BUYTOT"),
                     Quantity::FromVariant(ds.value("SNUMBER"))->toString(), ds.text("SALTOT"));
  EXPECT_EQ(rows, QStringList({QStringLiteral("ACETAMINOPHEN 22 330364 2 482500"),
                               QStringLiteral("AMOXICILLIN 0 0 2 427500")}));
  EXPECT_EQ(conn().scalar("SELECT \"HAGHFA\" FROM \"DPRIN4\" WHERE \"OPRUID\" = 7").toLongLong(),
            fee(cash) + fee(insured) - fee(back));
}

// Bought 20 at 363,400 and 2 more as a bonus at 0, then 7 sold at 427,500: the sale's
// cost is its count at the last price paid, the bonus line changing no price.  The same
// with the movements listed and in the summary alone.
TEST_P(RegisteredReturns, ABonusLineLeavesTheRunningPurchasePriceForTheProfit) {
  const qint64 code1 = testsupport::AddDrug(conn(), QStringLiteral("CODE1"), 427500);
  RegisterPurchase(conn(), QStringLiteral("1403/09/01"), {{code1, "20", 363400, "2"}});
  RegisterSale(conn(), {kCash, kDay, "10:00:00", {{code1, "7", 427500}}});
  for (bool detail : {false, true}) {
    SCOPED_TRACE(detail ? "with the movements" : "the summary alone");
    goods::StockControlParams p;
    p.period = period();
    p.usable = goods::kUsableYes;
    p.withDetail = detail;
    const goods::StockControlResult r = goods::RunStockControl(conn(), p);
    const goods::StockControlRow* summary = nullptr;
    for (const goods::StockControlRow& row : r.rows) {
      if (row.summary() && row.code == code1) summary = &row;
      if (!row.summary()) EXPECT_EQ(row.nkfi, 363400) << goods::MoveTypeText(row.type).toStdString();
    }
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->kharid1, Q("22"));
    EXPECT_EQ(summary->forush, Q("7"));
    EXPECT_EQ(summary->mojudi1, Q("15"));
    EXPECT_EQ(summary->fsud, 448700);
    EXPECT_EQ(r.totals.fsud, 448700);
    EXPECT_EQ(summary->lastKfi, 363400);
    EXPECT_EQ(r.rows.size(), detail ? 4 : 1);
  }
}

// Two sold and one brought back: the return's row gives back the profit of the unit it
// takes back, so that the period's profit is that of the one unit kept sold, with the
// movements listed and in the summary alone (summed by SQL on each database).
TEST_P(RegisteredReturns, ACustomerReturnTakesItsProfitOffThePeriods) {
  const qint64 item = testsupport::AddDrug(conn(), QStringLiteral("CODE6"), 150000);
  RegisterPurchase(conn(), QStringLiteral("1403/09/01"), {{item, "10", 97500}});
  RegisterSale(conn(), {kCash, kDay, "10:00:00", {{item, "2", 150000}}});
  RegisterSale(conn(), {kReturn, kDay, "11:00:00", {{item, "1", 150000}}});
  for (bool detail : {false, true}) {
    SCOPED_TRACE(detail ? "with the movements" : "the summary alone");
    goods::StockControlParams p;
    p.period = period();
    p.usable = goods::kUsableYes;
    p.withDetail = detail;
    const goods::StockControlResult r = goods::RunStockControl(conn(), p);
    std::map<goods::MoveType, qint64> profit;
    for (const goods::StockControlRow& row : r.rows) profit[row.type] += row.fsud;
    if (detail) {
      EXPECT_EQ(profit[goods::MoveType::kSale], 105000);
      EXPECT_EQ(profit[goods::MoveType::kCustomerReturn], -52500);
      EXPECT_EQ(profit[goods::MoveType::kPurchase], 0);
    }
    EXPECT_EQ(profit[goods::MoveType::kSummary], 52500);
    EXPECT_EQ(r.totals.fsud, 52500);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisteredReturns, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace registered_returns
