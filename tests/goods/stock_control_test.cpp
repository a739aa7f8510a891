#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "tests/support/goods_rows.h"
#include "db/query.h"
#include "db/transaction.h"
#include "common/core/sales_lines.h"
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
  // The documents left 17.5 in the pharmacy, 3 in each of the first two stores and 4 in the
  // sub-pharmacy; 99 staged in the third store.
  ASSERT_EQ(testsupport::StageStock(conn(), b, {StockMove::Set(Location::kSub1, Q("4")),
                                               StockMove::Set(Location::kStore3, Q("99"))}).after.supply, Q("126.5"));
  EXPECT_EQ(goods::WriteBackStock(conn(), r, 7), 2);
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
  testsupport::StageStock(conn(), empty, StockMove::Set(Location::kPharmacy, Q("7")));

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
  goods::WriteBackStock(conn(), r, 7);
  EXPECT_EQ(goods::ReadStock(conn(), empty).at(Location::kPharmacy), Q("7"));  // left out: its stock kept
  p.good = QString::number(empty);
  p.fromVal = -10;
  EXPECT_EQ(goods::RunStockControl(conn(), p).rows.size(), 1);
  // The code typed with a Persian keyboard's digits: that item alone, read and written.
  p.good.clear();
  for (QChar c : QString::number(empty)) p.good += QChar(0x06F0 + c.digitValue());
  const auto corrected = goods::CorrectStock(conn(), p);
  ASSERT_EQ(corrected.rows.size(), 1);
  EXPECT_EQ(corrected.rows[0].code, empty);
  EXPECT_EQ(goods::ReadStock(conn(), empty).at(Location::kPharmacy), Q("0"));
  EXPECT_EQ(goods::ReadStock(conn(), kept).at(Location::kPharmacy), Q("3"));  // as the write-back above left it
}

// An invoice read in from the exchange file moved no stock: its lines are neither counted
// nor written back, in the summary or among the movements.
TEST_P(StockControlTest, LinesOfAnImportedInvoiceAreNotCounted) {
  const qint64 a = addGoods("A");
  purchase(a, "1402/01/02", "09:00:00", "10", 1000, kPharmacy);
  purchase(a, "1402/01/03", "09:00:00", "7", 1200, kPharmacy, 0, 1, QStringLiteral("IMPORTED"), false);
  purchase(a, "1402/01/03", "09:00:00", "4", 1200, kStore1, 0, 2, QStringLiteral("IMPORTED"), false);
  sale(1, a, "1402/01/04", "10:00:00", "2", 1500);
  testsupport::StageStock(conn(), a, StockMove::Set(Location::kPharmacy, Q("99")));

  for (bool detail : {false, true}) {
    const auto r = goods::RunStockControl(conn(), params(detail));
    const auto* s = summary(r, a);
    ASSERT_NE(s, nullptr) << detail;
    EXPECT_EQ(s->kharid1, Q("10")) << detail;
    EXPECT_EQ(s->kharid2, Q("0")) << detail;
    EXPECT_EQ(s->mojudi1, Q("8")) << detail;
    EXPECT_EQ(s->mojudi2, Q("0")) << detail;
    EXPECT_EQ(r.totals.fsud, 2 * 500) << detail;  // the cost is the stocked purchase's price
    if (detail) {
      int purchases = 0;
      for (const auto& row : r.rows)
        if (!row.summary() && row.type == goods::MoveType::kPurchase) ++purchases;
      EXPECT_EQ(purchases, 1);
    }
  }
  const auto corrected = goods::CorrectStock(conn(), params());
  ASSERT_EQ(corrected.rows.size(), 1);
  const goods::StockLevels l = goods::ReadStock(conn(), a);
  EXPECT_EQ(l.at(Location::kPharmacy), Q("8"));
  EXPECT_EQ(l.at(Location::kStore1), Q("0"));
  EXPECT_EQ(l.supply, Q("8"));
  expectTotalsHold(a);
}

TEST_P(StockControlTest, AFailedWriteBackChangesNothing) {
  const qint64 a = addGoods("A"), b = addGoods("B");
  purchase(a, "1402/01/02", "09:00:00", "10", 100, kPharmacy);
  purchase(b, "1402/01/02", "09:00:00", "10", 100, kPharmacy);
  testsupport::StageStock(conn(), a, StockMove::Set(Location::kPharmacy, Q("1")));
  const auto r = goods::RunStockControl(conn(), params());
  // The second goods item is deleted between the report and the write-back (by hand: the
  // program keeps a goods item a document names, so its purchase line is left naming none).
  conn().exec("DELETE FROM \"D\" WHERE \"COD1\" = ?", {b});
  const QVariant line = conn().scalar("SELECT \"RADEF\" FROM \"FA2-2\" WHERE \"COD1\" = ?", {b});
  const QVariant invoice = conn().scalar("SELECT \"NUMFA\" FROM \"FA2-2\" WHERE \"COD1\" = ?", {b});
  testdb_->expectAuditFindings({QStringLiteral("FA2-2 NUMFA %1 RADEF %2: it moves the stock of goods COD1 %3, which has no row in D")
                                    .arg(invoice.toLongLong())
                                    .arg(line.toLongLong())
                                    .arg(b)});
  EXPECT_THROW(goods::WriteBackStock(conn(), r, 7), goods::GoodsNotFound);
  EXPECT_EQ(goods::ReadStock(conn(), a).at(Location::kPharmacy), Q("1"));
  EXPECT_EQ(goods::ReadStock(conn(), a).supply, Q("1"));
}

TEST_P(StockControlTest, CosmeticPricesFromTheLatestLine) {
  const QString cosmetics = QStringLiteral("لوازم آرايشي-بهداشتي");
  const qint64 a = addGoods("A", cosmetics), none = addGoods("NONE", cosmetics), drug = addGoods("DRUG"),
               free = addGoods("FREE", cosmetics);
  for (qint64 c : {a, none, drug}) testsupport::StageStock(conn(), c, StockMove::Set(Location::kPharmacy, Q("2")));
  conn().exec("UPDATE \"D\" SET \"SALE1\" = 777, \"SALE\" = '888', \"BUY\" = 555");
  purchase(a, "1402/02/01", "09:00:00", "1", 100, kPharmacy, 1000, 1);
  purchase(a, "1402/02/01", "11:00:00", "1", 200, kPharmacy, 2000, 1);
  purchase(a, "1402/02/01", "11:00:00", "1", 300, kPharmacy, 3000, 2);  // the latest: same time, later line
  purchase(a, "1401/12/01", "11:00:00", "1", 400, kPharmacy, 4000, 9);  // before the start date
  purchase(drug, "1402/02/01", "11:00:00", "1", 300, kPharmacy, 3000, 1);
  purchase(free, "1402/02/01", "11:00:00", "1", 300, kPharmacy, 3000, 1);
  testsupport::StageStock(conn(), free, StockMove::Set(Location::kPharmacy, Q("0")));  // no stock left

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
  EXPECT_TRUE(common::IsCustomerReturn(QStringLiteral("مرجوعي50")));
  EXPECT_FALSE(common::IsCustomerReturn(QStringLiteral("آزاد")));
}

// A sale registered on another workstation while the stock is being rebuilt, after the
// report has read the sales: it must not be overwritten by the figures read before it.
TEST_P(StockControlTest, ASaleRegisteredDuringTheCorrectionIsKept) {
  const qint64 a = addGoods("A");
  purchase(a, "1402/01/02", "09:00:00", "10", 1000, kPharmacy);
  testsupport::StageStock(conn(), a, {StockMove::Set(Location::kPharmacy, Q("10"))});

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
      testsupport::MoveStockAsDocument(c, a, {StockMove::Take(Location::kPharmacy, Q("2"))});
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

// The summary alone is summed by SQL for whole-count lines; with the movements every
// line is read.  Both must give the same figures, whatever the lines hold.
TEST_P(StockControlTest, SummedLinesGiveTheFiguresOfTheLineByLineReading) {
  const qint64 a = addGoods("A"), b = addGoods("B"), c = addGoods("C"), d = addGoods("D");
  // a: sales before, on and after purchase days; two purchases on one day; fractions
  // whose amounts round half to even; price differences; a line priced by a similar
  // drug; a customer return; and the last sale of the latest day written last.
  sale(1, a, "1402/01/01", "08:00:00", "2", 1500);
  purchase(a, "1402/01/02", "09:00:00", "10", 1000, kPharmacy);
  purchase(a, "1402/01/02", "11:00:00", "4", 1035, kStore1);
  sale(2, a, "1402/01/02", "12:00:00", "3", 1500);
  sale(3, a, "1402/01/03", "10:00:00", "1.5", 333);                          // 499.5 → 500
  sale(4, a, "1402/01/03", "10:05:00", "2.5", 333);                          // 832.5 → 832
  sale(5, a, "1402/01/04", "10:00:00", "2", 1200, QStringLiteral("آزاد"), "-", 700);  // difference added
  sale(6, a, "1402/01/04", "10:10:00", "3", 1200, QStringLiteral("آزاد"), "-", -90);  // not added
  sale(7, a, "1402/01/04", "10:20:00", "-1", 1200, QStringLiteral("آزاد"), "-", 50);  // not added
  sale(8, a, "1402/01/04", "10:30:00", "1", 1700, QStringLiteral("آزاد"), QStringLiteral("مشابه"));
  sale(9, a, "1402/01/05", "10:00:00", "2", 1400, QStringLiteral("مرجوعي50"));
  purchase(a, "1402/01/06", "09:00:00", "1", 0, kPharmacy);                   // a bonus line: no price
  sale(10, a, "1402/01/06", "10:00:00", "1", 1450);
  purchase(a, "1402/01/07", "09:00:00", "2", 1111, kPharmacy);
  purchaseReturn(a, "1402/01/08", "1", 1111, kStore1);
  sale(11, a, "1402/01/09", "10:00:00", "1", 1600);
  sale(12, a, "1402/01/09", "09:00:00", "1", 1650);  // written later, earlier hour: still the last
  // b: the latest sale a fraction (read line by line) after whole ones of that day.
  purchase(b, "1402/02/01", "09:00:00", "5", 2001, kPharmacy);
  sale(13, b, "1402/02/02", "10:00:00", "1", 3000);
  sale(14, b, "1402/02/02", "11:00:00", "0.5", 3001);
  sale(15, b, "1402/02/03", "11:00:00", "3", 2999, QStringLiteral("مرجوعي100"));
  // c: whole sales only, no purchase in the period; d: a fraction only.
  purchase(c, "1401/12/01", "09:00:00", "9", 700, kPharmacy);
  sale(16, c, "1402/03/01", "10:00:00", "4", 900);
  sale(17, c, "1402/03/02", "10:00:00", "1", 950);
  sale(18, d, "1402/04/01", "10:00:00", "0.25", 1001);
  // A line without a price, and one of 0 (left out by both).
  sale(19, c, "1402/03/03", "10:00:00", "1", 0);
  conn().exec("UPDATE \"C22\" SET \"SALE\" = NULL WHERE \"NUMFA\" = 19");
  sale(20, c, "1402/03/04", "10:00:00", "0", 900);
  // An item whose only line is priced by a similar drug: no movement, not listed.
  const qint64 e = addGoods("E");
  sale(21, e, "1402/05/01", "10:00:00", "2", 800, QStringLiteral("آزاد"), QStringLiteral("مشابه"));
  // f: two purchases of a day written in the opposite order of their hours, and two of
  // one hour by line number: the day's price is the last one's, however they are stored.
  const qint64 f = addGoods("F");
  purchase(f, "1402/06/01", "11:00:00", "5", 900, kPharmacy, 0, 1);
  purchase(f, "1402/06/01", "09:00:00", "5", 800, kPharmacy, 0, 2);
  purchase(f, "1402/06/02", "10:00:00", "1", 700, kPharmacy, 0, 2);
  purchase(f, "1402/06/02", "10:00:00", "1", 650, kPharmacy, 0, 1);
  sale(22, f, "1402/06/01", "12:00:00", "1", 1000);
  sale(23, f, "1402/06/03", "10:00:00", "2", 1000);
  // Two sales of one day whose keys differ in length: the greater key is the last.
  sale(24, f, "1402/06/03", "11:00:00", "1", 1100);
  conn().exec("UPDATE \"C22\" SET \"PRIMAR\" = 100 WHERE \"NUMFA\" = 23");
  conn().exec("UPDATE \"C22\" SET \"PRIMAR\" = 99 WHERE \"NUMFA\" = 24");

  auto render = [](const goods::StockControlRow& r) {
    return QStringList{QString::number(r.code), r.forush.toString(), r.marjuee.toString(), r.kharid1.toString(),
                       r.kharid2.toString(), r.bkharid.toString(), QString::number(r.lastKfi),
                       QString::number(r.lastFfi), QString::number(r.fsud), r.mojudi1.toString(),
                       r.mojudi2.toString(), r.mojudi.toString(), QString::number(r.buyWorth),
                       QString::number(r.factorWorth), QString::number(r.sudPerMojudi), r.pharmacy.toString(),
                       r.stores[0].toString(), r.stores[1].toString(), r.stores[2].toString()}
        .join(' ');
  };
  const auto plain = goods::RunStockControl(conn(), params());
  const auto detail = goods::RunStockControl(conn(), params(true));
  QStringList summed, lineByLine;
  for (const auto& r : plain.rows) summed << render(r);
  for (const auto& r : detail.rows)
    if (r.summary()) lineByLine << render(r);
  EXPECT_EQ(summed, lineByLine);
  EXPECT_EQ(plain.rows.size(), 5);
  EXPECT_EQ(summary(plain, e), nullptr);
  EXPECT_EQ(plain.totals.fsud, detail.totals.fsud);
  EXPECT_EQ(plain.totals.buyWorth, detail.totals.buyWorth);
  EXPECT_EQ(plain.totals.factorWorth, detail.totals.factorWorth);
  EXPECT_EQ(plain.totals.sudPerMojudi, detail.totals.sudPerMojudi);

  const auto* sa = summary(plain, a);
  ASSERT_NE(sa, nullptr);
  EXPECT_EQ(sa->lastFfi, 1650);
  EXPECT_EQ(sa->forush, Q("16"));  // 2 + 3 + 1.5 + 2.5 + 2 + 3 − 1 + 1 + 1 + 1
  EXPECT_EQ(sa->marjuee, Q("2"));
  // Profit: 3000 before any purchase; 3 × (1500 − 1035); 500 − 1552 (1552.5 to even);
  // 832 − 2588 (2587.5 to even); 2 × (1550 − 1035); 3 × (1200 − 1035); −1 × (1200 − 1035);
  // 1450 − 1035 (the bonus line leaves the price paid before); 1600 − 1111; 1650 − 1111;
  // and the customer return gives back its profit: −2 × (1400 − 1035).
  EXPECT_EQ(sa->fsud, 3000 + 1395 - 1052 - 1756 + 1030 + 495 - 165 + 415 + 489 + 539 - 730);
  const auto* sb = summary(plain, b);
  ASSERT_NE(sb, nullptr);
  EXPECT_EQ(sb->lastFfi, 3001);
  EXPECT_EQ(summary(plain, c)->lastFfi, 0);  // the last line has no price
  EXPECT_EQ(summary(plain, d)->forush, Q("0.25"));
  EXPECT_EQ(summary(plain, f)->fsud, (1000 - 900) + 2 * (1000 - 700) + (1100 - 700));
  EXPECT_EQ(summary(plain, f)->lastFfi, 1000);
}

// A line moves stock when its similar-drug mark is "-", blanks around it allowed; any
// other mark leaves it out.  One goods item per mark, each with a whole sale and a customer
// return (summed by SQL) and a fraction (read line by line), on both readings.
TEST_P(StockControlTest, TheSimilarDrugMarkDecidesWhichLinesMove) {
  struct Case {
    const char* mark;
    bool moves;
  };
  const Case cases[] = {{"-", true},   {" -", true},  {"- ", true}, {"  -  ", true}, {"", false},
                        {"--", false}, {"-x", false}, {"x-", false}, {"مشابه", false}};
  qint64 numfa = 100;
  std::vector<qint64> items;
  for (const Case& c : cases) {
    const qint64 item = addGoods(QStringLiteral("M%1").arg(items.size()));
    items.push_back(item);
    const QString mark = QString::fromUtf8(c.mark);
    sale(++numfa, item, "1402/02/01", "10:00:00", "3", 1000, QStringLiteral("آزاد"), mark);
    sale(++numfa, item, "1402/02/02", "10:00:00", "1", 1000, QStringLiteral("مرجوعي100"), mark);
    sale(++numfa, item, "1402/02/03", "10:00:00", "0.5", 1000, QStringLiteral("آزاد"), mark);
  }
  for (bool detail : {false, true}) {
    const auto result = goods::RunStockControl(conn(), params(detail));
    for (size_t i = 0; i < items.size(); ++i) {
      const auto* row = summary(result, items[i]);
      if (!cases[i].moves) {
        EXPECT_EQ(row, nullptr) << "mark '" << cases[i].mark << "' detail " << detail;
        continue;
      }
      ASSERT_NE(row, nullptr) << "mark '" << cases[i].mark << "' detail " << detail;
      EXPECT_EQ(row->forush, Q("3.5")) << cases[i].mark;  // 3 + 0.5 sold, 1 returned
      EXPECT_EQ(row->marjuee, Q("1")) << cases[i].mark;
      EXPECT_EQ(row->mojudi1, Q("-2.5")) << cases[i].mark;
    }
  }
}

// The last purchase price: the highest of the lines of the item's latest purchase date,
// whatever the period; a line without a price counts only when none of that date has one,
// a line without a date not at all.
TEST_P(StockControlTest, TheLastPurchasePriceIsTheHighestOfTheLatestDate) {
  struct Line {
    const char* day;  // nullptr: no date
    qint64 price;     // -1: no price
  };
  struct Case {
    std::vector<Line> lines;
    qint64 expected;
  };
  const Case cases[] = {
      {{{"1402/01/01", 5000}, {"1402/05/01", 900}, {"1402/05/01", 1200}}, 1200},
      {{{"1402/01/01", 800}, {"1402/05/01", -1}, {"1402/05/01", 700}}, 700},
      {{{"1402/01/01", 800}, {"1402/05/01", -1}}, 0},
      {{{"1402/03/01", 600}, {nullptr, 9999}}, 600},
      {{{"1402/03/01", 600}, {"1403/01/05", 444}}, 444},
  };
  std::vector<qint64> items;
  for (const Case& c : cases) {
    const qint64 item = addGoods(QStringLiteral("P%1").arg(items.size()));
    items.push_back(item);
    int line = 0;
    for (const Line& l : c.lines) {
      purchase(item, l.day ? QString::fromLatin1(l.day) : QStringLiteral("1402/02/02"), "09:00:00", "1",
               l.price < 0 ? 0 : l.price, kPharmacy, 0, ++line);
      if (l.price < 0)
        conn().exec("UPDATE \"FA2-2\" SET \"BUYUNI\" = NULL WHERE \"COD1\" = ? AND \"RADEF\" = ?", {item, line});
      if (!l.day)
        conn().exec("UPDATE \"FA2-2\" SET \"TARIKH\" = NULL WHERE \"COD1\" = ? AND \"RADEF\" = ?", {item, line});
    }
  }
  const auto result = goods::RunStockControl(conn(), params());
  for (size_t i = 0; i < items.size(); ++i) {
    const auto* row = summary(result, items[i]);
    ASSERT_NE(row, nullptr) << i;
    EXPECT_EQ(row->lastKfi, cases[i].expected) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, StockControlTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
