#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "db/query.h"
#include "db/transaction.h"
#include "goods/core/stock.h"
#include "goods/core/stock_control.h"
#include "tests/goods/reports_fixture.h"

using common::Quantity;
using goods::Location;
using goods::StockMove;

namespace {

const QString kPharmacy = QStringLiteral("داروخانه");
const QString kStore1 = QStringLiteral("انبار1");
const QString kStore2 = QStringLiteral("انبار2");

Quantity Q(const char* text) { return *Quantity::ParseStored(QString::fromUtf8(text)); }

class StockControlTest : public goodstest::ReportsDb {
 protected:
  goods::StockControlParams params(bool detail = false) {
    goods::StockControlParams p;
    p.period = goods::CheckPeriod("1402/01/01", "1402/12/29");
    p.usable = goods::kUsableYes;
    p.withDetail = detail;
    return p;
  }
  const goods::StockControlRow* summary(const goods::StockControlResult& r, qint64 cod1) {
    for (const auto& row : r.rows)
      if (row.summary() && row.code == cod1) return &row;
    return nullptr;
  }
  void expectTotalsHold(qint64 cod1) {
    const goods::StockLevels s = goods::ReadStock(conn(), cod1);
    EXPECT_TRUE(s.totalsAgree()) << cod1;
  }
};

TEST_P(StockControlTest, RebuildsEachLocationFromTheDocuments) {
  const qint64 a = addGoods("A");
  purchase(a, "1402/01/02", "09:00:00", "10", 1000, kPharmacy);
  purchase(a, "1402/01/02", "09:30:00", "5", 1000, kStore1);
  sale(1, a, "1402/01/03", "10:00:00", "3", 1500);
  sale(2, a, "1402/01/04", "10:00:00", "1", 1500, QStringLiteral("مرجوعي100"));

  // Returns under other names, from a store, transfers into a sub-pharmacy and between stores.
  const qint64 b = addGoods("B");
  purchase(b, "1402/01/02", "09:00:00", "20", 500, kPharmacy);
  purchase(b, "1402/01/02", "09:00:00", "8", 500, kStore2);
  sale(3, b, "1402/01/05", "10:00:00", "2.5", 800, QStringLiteral("مرجوعي50"));  // a customer return
  purchaseReturn(b, "1402/01/06", "3", 500, kStore2);
  transfer(1, "1402/01/07", b, "4", kPharmacy, QStringLiteral("داروخانه فرعي1"));
  transfer(2, "1402/01/08", b, "2", kStore2, kStore1);
  transfer(3, "1403/01/08", b, "1", kPharmacy, kStore1);  // after the period

  const auto r = goods::RunStockControl(conn(), params());
  const auto* sa = summary(r, a);
  ASSERT_NE(sa, nullptr);
  EXPECT_EQ(sa->mojudi1, Q("8"));
  EXPECT_EQ(sa->mojudi2, Q("5"));
  EXPECT_EQ(sa->mojudi, Q("13"));
  EXPECT_EQ(sa->forush, Q("3"));
  EXPECT_EQ(sa->marjuee, Q("1"));

  const auto* sb = summary(r, b);
  ASSERT_NE(sb, nullptr);
  EXPECT_EQ(sb->marjuee, Q("2.5"));
  EXPECT_EQ(sb->pharmacy, Q("18.5"));  // 20 + 2.5 − 4 into the sub-pharmacy
  EXPECT_EQ(sb->stores[0], Q("2"));
  EXPECT_EQ(sb->stores[1], Q("3"));    // 8 − 3 returned − 2 moved to store 1
  EXPECT_EQ(sb->mojudi2, Q("5"));

  // Written back: each location its own figure, the totals from all locations.
  ASSERT_EQ(goods::ApplyStockMoves(conn(), b, {StockMove::Set(Location::kSub1, Q("4")),
                                               StockMove::Set(Location::kStore3, Q("99"))}).after.supply, Q("103"));
  EXPECT_EQ(goods::WriteBackStock(conn(), r), 2);
  const goods::StockLevels la = goods::ReadStock(conn(), a);
  EXPECT_EQ(la.at(Location::kPharmacy), Q("8"));
  EXPECT_EQ(la.at(Location::kStore1), Q("5"));
  EXPECT_EQ(la.supsto, Q("5"));
  EXPECT_EQ(la.stodru, Q("13"));
  EXPECT_EQ(la.supply, Q("13"));
  const goods::StockLevels lb = goods::ReadStock(conn(), b);
  EXPECT_EQ(lb.at(Location::kPharmacy), Q("18.5"));
  EXPECT_EQ(lb.at(Location::kStore2), Q("3"));
  EXPECT_EQ(lb.at(Location::kStore3), Q("0"));
  EXPECT_EQ(lb.at(Location::kSub1), Q("4"));  // not rebuilt here: kept
  EXPECT_EQ(lb.supply, Q("27.5"));
  expectTotalsHold(a);
  expectTotalsHold(b);
}

TEST_P(StockControlTest, PricesProfitsAndTotals) {
  const qint64 a = addGoods("A");
  sale(1, a, "1402/01/01", "08:00:00", "2", 1500);                     // before any purchase: no cost
  purchase(a, "1402/01/02", "09:00:00", "10", 1000, kPharmacy);
  sale(2, a, "1402/01/03", "10:00:00", "3", 1500);
  sale(3, a, "1402/01/03", "10:00:00", "1", 1500, QStringLiteral("آزاد"), QStringLiteral("مشابه"));  // ignored
  sale(4, a, "1402/01/04", "10:00:00", "2", 1200, QStringLiteral("آزاد"), "-", 700);  // 350 over the approved price
  purchase(a, "1402/01/05", "09:00:00", "1", 1100, kPharmacy);
  purchase(a, "1403/01/05", "09:00:00", "1", 1300, kPharmacy);  // the last price, outside the period

  const auto plain = goods::RunStockControl(conn(), params());
  const auto detail = goods::RunStockControl(conn(), params(true));
  EXPECT_EQ(plain.rows.size(), 1);
  ASSERT_EQ(detail.rows.size(), 6);  // five movements and the summary
  const auto& first = detail.rows[0];
  EXPECT_EQ(first.type, goods::MoveType::kSale);
  EXPECT_EQ(first.fsud, 3000);  // the whole sale amount
  EXPECT_EQ(detail.rows[2].fsud, 3 * 500);
  EXPECT_EQ(detail.rows[3].fi, 1550);  // 1200 + 700 / 2
  EXPECT_EQ(detail.rows[3].ffi, 3100);
  const auto* s = summary(detail, a);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->mojudi, Q("4"));       // 11 bought, 7 sold
  EXPECT_EQ(s->lastKfi, 1300);
  EXPECT_EQ(s->lastFfi, 1550);
  EXPECT_EQ(s->buyWorth, 5200);
  EXPECT_EQ(s->factorWorth, 6200);
  EXPECT_EQ(s->sudPerMojudi, 1000);
  EXPECT_EQ(s->fsud, 3000 + 1500 + 2 * 550);
  EXPECT_EQ(detail.totals.buyWorth, plain.totals.buyWorth);
  EXPECT_EQ(detail.totals.factorWorth, plain.totals.factorWorth);
  EXPECT_EQ(detail.totals.fsud, plain.totals.fsud);
  EXPECT_EQ(detail.totals.sudPerMojudi, plain.totals.sudPerMojudi);
  EXPECT_EQ(plain.totals.fsud, 5600);
}

TEST_P(StockControlTest, StockRangeAndFilters) {
  const qint64 kept = addGoods("KEPT"), empty = addGoods("EMPTY"), cosmetic = addGoods("C", QStringLiteral("لوازم آرايشي-بهداشتي"));
  purchase(kept, "1402/01/02", "09:00:00", "3", 100, kPharmacy);
  purchase(kept, "1402/01/02", "09:00:00", "2", 100, kStore1);
  purchase(empty, "1402/01/02", "09:00:00", "3", 100, kPharmacy);
  sale(1, empty, "1402/01/03", "09:00:00", "3", 100);
  purchase(cosmetic, "1402/01/02", "09:00:00", "3", 100, kPharmacy);
  goods::ApplyStockMove(conn(), empty, StockMove::Set(Location::kPharmacy, Q("7")));

  auto p = params();
  p.fromVal = goods::StockBound("0");
  p.toVal = goods::StockBound("1000000");
  EXPECT_EQ(goods::StockBound("abc"), 0);
  EXPECT_EQ(goods::StockBound(QStringLiteral("۱")), 1);  // a Persian keyboard's digits
  EXPECT_EQ(goods::StockBound(QStringLiteral("-١٠")), -10);
  p.group = QStringLiteral("دارو");
  auto r = goods::RunStockControl(conn(), p);
  EXPECT_NE(summary(r, empty), nullptr);
  EXPECT_EQ(summary(r, cosmetic), nullptr);
  p.fromVal = 1;
  r = goods::RunStockControl(conn(), p);
  ASSERT_EQ(r.rows.size(), 1);
  EXPECT_EQ(r.rows[0].code, kept);
  goods::WriteBackStock(conn(), r);
  EXPECT_EQ(goods::ReadStock(conn(), empty).at(Location::kPharmacy), Q("7"));  // left out: its stock kept
  p.good = QString::number(empty);
  p.fromVal = -10;
  EXPECT_EQ(goods::RunStockControl(conn(), p).rows.size(), 1);
}

TEST_P(StockControlTest, AFailedWriteBackChangesNothing) {
  const qint64 a = addGoods("A"), b = addGoods("B");
  purchase(a, "1402/01/02", "09:00:00", "10", 100, kPharmacy);
  purchase(b, "1402/01/02", "09:00:00", "10", 100, kPharmacy);
  goods::ApplyStockMove(conn(), a, StockMove::Set(Location::kPharmacy, Q("1")));
  const auto r = goods::RunStockControl(conn(), params());
  // The second goods item is deleted between the report and the write-back.
  conn().exec("DELETE FROM \"D\" WHERE \"COD1\" = ?", {b});
  EXPECT_THROW(goods::WriteBackStock(conn(), r), goods::GoodsNotFound);
  EXPECT_EQ(goods::ReadStock(conn(), a).at(Location::kPharmacy), Q("1"));
  EXPECT_EQ(goods::ReadStock(conn(), a).supply, Q("1"));
}

TEST_P(StockControlTest, CosmeticPricesFromTheLatestLine) {
  const QString cosmetics = QStringLiteral("لوازم آرايشي-بهداشتي");
  const qint64 a = addGoods("A", cosmetics), none = addGoods("NONE", cosmetics), drug = addGoods("DRUG"),
               free = addGoods("FREE", cosmetics);
  for (qint64 c : {a, none, drug}) goods::ApplyStockMove(conn(), c, StockMove::Set(Location::kPharmacy, Q("2")));
  conn().exec("UPDATE \"D\" SET \"SALE1\" = 777, \"SALE\" = '888', \"BUY\" = 555");
  purchase(a, "1402/02/01", "09:00:00", "1", 100, kPharmacy, 1000, 1);
  purchase(a, "1402/02/01", "11:00:00", "1", 200, kPharmacy, 2000, 1);
  purchase(a, "1402/02/01", "11:00:00", "1", 300, kPharmacy, 3000, 2);  // the latest: same time, later line
  purchase(a, "1401/12/01", "11:00:00", "1", 400, kPharmacy, 4000, 9);  // before the start date
  purchase(drug, "1402/02/01", "11:00:00", "1", 300, kPharmacy, 3000, 1);
  purchase(free, "1402/02/01", "11:00:00", "1", 300, kPharmacy, 3000, 1);  // no stock

  EXPECT_EQ(goods::CopyCosmeticPrices(conn(), "1402/01/01"), 1);
  db::Query q(conn(), "SELECT \"COD1\", \"SALE1\", \"SALE\", \"BUY\" FROM \"D\" ORDER BY \"COD1\"");
  q.exec();
  std::map<qint64, std::string> prices;
  while (q.next())
    prices[q.value(0).toLongLong()] = (q.value(1).toString() + "/" + q.value(2).toString() + "/" + q.value(3).toString()).toStdString();
  EXPECT_EQ(prices[a], "3000/0/300");
  EXPECT_EQ(prices[none], "777/888/555");
  EXPECT_EQ(prices[drug], "777/888/555");
  EXPECT_EQ(prices[free], "777/888/555");
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"APRIN2\"").toInt(), 0);
}

TEST(StockLocations, NamesOfTheLocations) {
  struct Case {
    const char* name;
    std::optional<Location> location;
  } cases[] = {
      {"داروخانه", Location::kPharmacy},    {" انبار2 ", Location::kStore2},
      {"انبار3", Location::kStore3},         {"داروخانه فرعي1", Location::kSub1},
      {"داروخانه7", Location::kSub7},        {"انبار4", std::nullopt},
      {"", std::nullopt},                     {"انبار", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(goods::LocationByName(QString::fromUtf8(c.name)), c.location) << c.name;
  EXPECT_TRUE(goods::IsCustomerReturnType(QStringLiteral("مرجوعي50")));
  EXPECT_FALSE(goods::IsCustomerReturnType(QStringLiteral("آزاد")));
}

// A sale registered on another workstation while the stock is being rebuilt, after the
// report has read the sales: it must not be overwritten by the figures read before it.
TEST_P(StockControlTest, ASaleRegisteredDuringTheCorrectionIsKept) {
  const qint64 a = addGoods("A");
  purchase(a, "1402/01/02", "09:00:00", "10", 1000, kPharmacy);
  goods::ApplyStockMoves(conn(), a, {StockMove::Set(Location::kPharmacy, Q("10"))});

  const db::ConnectionSettings settings = testdb_->settings();
  std::future<QString> elsewhere;
  auto registerSale = [settings, a]() -> QString {
    try {
      db::Connection c(settings);
      QString error;
      if (!c.open(&error)) return error;
      db::Transaction tx(c);
      db::InsertRow(c, "C2", {{"NUMFA", 9}, {"SHOMAR", 9}, {"TARIKS", "1402/02/01"}, {"NOEFRO", "آزاد"}});
      db::InsertRow(c, "C22", {{"NUMFA", 9}, {"RADEF", 1}, {"COD1", a}, {"TARIKH", "1402/02/01"},
                               {"SAAT", "10:00:00"}, {"NAMBER", "2"}, {"SALE", 1500}, {"SALE1", "1500"},
                               {"AKHTEL", 0}, {"MOSHAB", "-"}, {"NOEFRO", "آزاد"}});
      goods::ApplyStockMoves(c, a, {StockMove::Take(Location::kPharmacy, Q("2"))});
      tx.commit();
      return {};
    } catch (const db::DbError& e) {
      return e.message();
    }
  };
  const auto r = goods::CorrectStock(conn(), params(), [&](int step) {
    if (step != 80 || elsewhere.valid()) return;  // the documents are read
    elsewhere = std::async(std::launch::async, registerSale);
    elsewhere.wait_for(std::chrono::milliseconds(1500));  // done at once unless it must wait
  });
  ASSERT_TRUE(elsewhere.valid());
  EXPECT_EQ(elsewhere.get(), QString());
  ASSERT_NE(summary(r, a), nullptr);
  EXPECT_EQ(summary(r, a)->mojudi1, Q("10"));
  EXPECT_EQ(goods::ReadStock(conn(), a).at(Location::kPharmacy), Q("8"));
  expectTotalsHold(a);
}

INSTANTIATE_TEST_SUITE_P(Backends, StockControlTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
