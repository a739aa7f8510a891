/*
 * Checks the goods reports of an operator against hand-worked figures: the validation of typed
 * periods, the rounding of averages, the stock card, the turnover and the sales figures. The
 * database tests put purchases and sales in through the fixture's helpers, run a report over a
 * period, then compare the result. The card and the turnover leave their output in DPRIN tables,
 * read back by the operator number in OPRUID, while the seller lists and technical fees are
 * returned directly. Plain tests cover the first two subjects; the rest run once per database
 * backend.
 */
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "db/query.h"
#include "goods/core/sales_figures.h"
#include "goods/core/stock_card.h"
#include "tests/goods/reports_fixture.h"

using common::Quantity;

namespace {

// Passes true to CheckPeriod, so a blank from-date is accepted here. A refused period fails the
// calling test but is still returned, and the test goes on with it.
goods::Period P(const char* from, const char* to) {
  goods::Period p = goods::CheckPeriod(QString::fromUtf8(from), QString::fromUtf8(to), true);
  EXPECT_TRUE(p.ok()) << p.error.toStdString();
  return p;
}

// The owner ends up in OPRUID of the rows a report writes, so tests that read the rows back must
// ask for the same number.
goods::ReportStamp Stamp(qint64 owner) {
  return {owner, QStringLiteral("operator%1").arg(owner), QStringLiteral("1402/02/01"), QStringLiteral("داروخانه نمونه")};
}

// The same blank from-date appears twice, once allowed and once not, so the flag alone decides the
// outcome. The to-date has no such flag.
TEST(ReportPeriod, RefusesHalfTypedAndImpossibleDates) {
  struct Case {
    const char* from;
    const char* to;
    bool fromMayBeEmpty;
    bool ok;
    const char* expectFrom;
  } cases[] = {
      {"1402/01/01", "1402/12/29", false, true, "1402/01/01"},
      {"    /  /  ", "1402/01/31", true, true, ""},         // the card: from the first movement
      {"    /  /  ", "1402/01/31", false, false, ""},        // the turnover needs both
      {"1402/01/01", "    /  /  ", true, false, ""},         // the to-date is never optional
      {"1402/13/40", "1402/12/29", false, false, ""},        // impossible month and day
      {"1402/01/01", "1402/07/31", false, false, ""},        // month 7 has 30 days
      {"1402/1 /  ", "1402/12/29", true, false, ""},         // half typed
      {"1403/12/30", "1403/12/30", false, true, "1403/12/30"},  // a leap year's last day
      {"۱۴۰۲/۰۱/۰۵", "١٤٠٢/٠١/٣١", false, true, "1402/01/05"},  // a Persian keyboard's digits
  };
  for (const Case& c : cases) {
    const goods::Period p = goods::CheckPeriod(QString::fromUtf8(c.from), QString::fromUtf8(c.to), c.fromMayBeEmpty);
    EXPECT_EQ(p.ok(), c.ok) << c.from << " " << c.to;
    // An accepted from-date is compared in its normalised form: Persian digits come back as
    // 1402/01/05 in ASCII, and a blank one as an empty string. A refused period must carry an
    // error text.
    if (c.ok) EXPECT_EQ(p.from.toStdString(), c.expectFrom);
    else EXPECT_FALSE(p.error.isEmpty());
  }
}

TEST(ReportAverage, RoundsHalvesToEvenAndZeroCountsToZero) {
  struct Case {
    const char* amount;
    const char* count;
    common::Rials expected;
  } cases[] = {
      {"4937", "2", 2468},      // 2468.5
      {"4939", "2", 2470},      // 2469.5
      {"10", "3", 3},           // 3.33
      {"20", "3", 7},           // 6.67
      {"5", "0", 0},            // the counts sum to zero
      {"-4937", "-2", 2468},
      {"7.5", "2.5", 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(goods::AveragePrice(*Quantity::ParseStored(QString::fromUtf8(c.amount)),
                                  *Quantity::ParseStored(QString::fromUtf8(c.count))),
              c.expected)
        << c.amount << "/" << c.count;
}

class StockCardTest : public goodstest::ReportsDb {
 protected:
  struct CardLine {
    std::string kind, day, time, name3, numefr;
  };
  // Sorts by the stored columns, with SEQ and RID settling lines of equal date and time. Sorting
  // dates and times as text works because they are zero-padded with the largest unit first.
  std::vector<CardLine> card(qint64 owner) {
    db::Query q(conn(), "SELECT \"NF\", \"TARIKH\", \"SAAT\", \"NAME3\", \"NUMEFR\" FROM \"DPRIN2\" WHERE \"OPRUID\" = ? "
                        "ORDER BY \"TARIKH\", \"SAAT\", \"SEQ\", \"RID\"");
    q.add(owner).exec();
    std::vector<CardLine> out;
    while (q.next())
      out.push_back({q.value(0).toString().toStdString(), q.value(1).toString().toStdString(),
                     q.value(2).toString().toStdString(), q.value(3).toString().toStdString(),
                     q.value(4).toString().toStdString()});
    return out;
  }
};

// Seven movements go in and five are expected, since one belongs to another item and one is dated
// after the period. The purchase at 23:00 on the 4th must precede the sale at 09:00 on the 5th,
// which would fail if time were sorted before date.
TEST_P(StockCardTest, ListsTheFourKindsByDateThenTime) {
  const qint64 item = addGoods("AMOXI"), other = addGoods("OTHER");
  purchase(item, "1402/01/04", "23:00:00", "10", 1000, QStringLiteral("داروخانه"), 0, 1, "INV-7");
  sale(501, item, "1402/01/05", "09:00:00", "2", 1500);
  sale(502, item, "1402/01/06", "10:00:00", "1", 1500);
  hospital(item, "1402/01/06", "08:15:00");
  purchaseReturn(item, "1402/01/07", "1", 1000, QStringLiteral("داروخانه"));
  sale(503, other, "1402/01/05", "09:00:00", "1", 1500);   // another item
  sale(504, item, "1402/02/01", "09:00:00", "1", 1500);    // after the period

  EXPECT_EQ(goods::BuildStockCard(conn(), item, P("1402/01/01", "1402/01/31"), Stamp(7)), 5);
  const auto lines = card(7);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].kind, goods::kCardPurchase.toStdString());
  EXPECT_EQ(lines[0].numefr, "INV-7");
  EXPECT_EQ(lines[1].kind, goods::kCardPharmacySale.toStdString());
  EXPECT_EQ(lines[1].name3, "501");  // the prescription number
  EXPECT_EQ(lines[1].numefr, "علي رضايي");
  EXPECT_EQ(lines[2].kind, goods::kCardHospitalSale.toStdString());  // 08:15 before 10:00 on one day
  EXPECT_EQ(lines[2].numefr, "مريم احمدي");
  EXPECT_EQ(lines[3].time, "10:00:00");
  EXPECT_EQ(lines[4].kind, goods::kCardPurchaseReturn.toStdString());

  // The header row, and an untouched from-date: every movement up to the to-date.
  EXPECT_EQ(conn().scalar("SELECT \"TARIK2\" FROM \"DPRIN3\" WHERE \"OPRUID\" = ?", {7}).toString(), "1402/01/31");
  // Only the purchase of the 4th and the sale of the 5th remain, so the to-date itself is
  // included. Finding 2 lines rather than 7 also shows that a second build replaces the operator's
  // earlier rows.
  EXPECT_EQ(goods::BuildStockCard(conn(), item, P("    /  /  ", "1402/01/05"), Stamp(7)), 2);
  EXPECT_EQ(card(7).size(), 2u);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"DPRIN3\" WHERE \"OPRUID\" = ?", {7}).toInt(), 1);

  // Without movements: the header and an empty list.
  EXPECT_EQ(goods::BuildStockCard(conn(), item, P("1401/01/01", "1401/12/29"), Stamp(7)), 0);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"DPRIN3\" WHERE \"OPRUID\" = ?", {7}).toInt(), 1);
}

class TurnoverTest : public goodstest::ReportsDb {
 protected:
  struct Row {
    std::string count;
    qint64 price;
    // Tells a NULL price from a stored 0, as both read as 0 in price.
    bool priced;
  };
  // The table and column names are put into the text because SQL cannot bind identifiers; only the
  // owner is bound. The map is keyed by goods code, so it holds one row per item.
  std::map<qint64, Row> rows(const char* table, const char* priceColumn, qint64 owner) {
    db::Query q(conn(), QStringLiteral("SELECT \"COD1\", \"NUMBER\", \"%1\" FROM \"%2\" WHERE \"OPRUID\" = ?")
                            .arg(QLatin1String(priceColumn), QLatin1String(table)));
    q.add(owner).exec();
    std::map<qint64, Row> out;
    while (q.next())
      out[q.value(0).toLongLong()] = {Quantity::FromVariant(q.value(1))->toString().toStdString(),
                                      q.value(2).toLongLong(), !q.value(2).isNull()};
    return out;
  }
};

TEST_P(TurnoverTest, AveragesPerItemAndListsUnsoldUsableGoods) {
  const qint64 a = addGoods("A"), b = addGoods("B"), zero = addGoods("ZERO"), idle = addGoods("IDLE");
  const qint64 unusable = addGoods("OLD", QStringLiteral("دارو"), goods::kUsableNo);
  purchase(a, "1402/01/02", "09:00:00", "1", 2468);
  purchase(a, "1402/01/03", "09:00:00", "1", 2469);   // average 2468.5 → 2468
  purchase(b, "1402/01/02", "09:00:00", "1", 2469);
  purchase(b, "1402/01/03", "09:00:00", "1", 2470);   // average 2469.5 → 2470
  purchase(zero, "1402/01/02", "09:00:00", "3", 100);
  purchase(zero, "1402/01/03", "09:00:00", "-3", 100);  // counts sum to zero
  sale(1, a, "1402/01/05", "10:00:00", "2", 3000, QStringLiteral("آزاد"), "-", 0, 5000, 700);
  sale(2, a, "1402/01/06", "10:00:00", "1", 3001, QStringLiteral("آزاد"), "-", 0, 4000, 300);
  sale(3, b, "1402/03/06", "10:00:00", "1", 3001, QStringLiteral("آزاد"), "-", 0, 9999, 9999);  // outside
  // One price on several lines, a fraction, a price stored with a space, and none.
  const qint64 c = addGoods("C");
  sale(4, c, "1402/01/07", "10:00:00", "1.5", 1001);
  sale(5, c, "1402/01/08", "10:00:00", "2", 1001);
  sale(6, c, "1402/01/09", "10:00:00", "1", 1001);
  sale(7, c, "1402/01/10", "10:00:00", "1", 5000);
  // The price is rewritten as text in the stored line to get forms the numeric argument above
  // cannot give: one with a leading space, which must still count as 1001, and an empty one.
  conn().exec("UPDATE \"C22\" SET \"SALE1\" = ' 1001' WHERE \"NUMFA\" = 6");
  conn().exec("UPDATE \"C22\" SET \"SALE1\" = '' WHERE \"NUMFA\" = 7");

  std::vector<int> steps;
  const auto counts = goods::BuildTurnover(conn(), P("1402/01/01", "1402/01/31"), Stamp(3),
                                           [&](int v) { steps.push_back(v); });
  // Purchased are a, b and zero; sold are a and c, as b's sale is outside the period. Idle goods
  // are listed further down but do not add to the sold count.
  EXPECT_EQ(counts.purchased, 3);
  EXPECT_EQ(counts.sold, 2);
  EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));

  auto bought = rows("DPRIN5", "BUYTOT", 3);
  EXPECT_EQ(bought[a].price, 2468);
  EXPECT_EQ(bought[b].price, 2470);
  EXPECT_EQ(bought[zero].price, 0);
  // Indexing a missing key would insert an empty row whose price is also 0, so it is the count "0"
  // that proves the row exists.
  EXPECT_EQ(bought[zero].count, "0");

  auto sold = rows("DPRIN6", "SALTOT", 3);
  EXPECT_EQ(sold[a].count, "3");
  EXPECT_EQ(sold[a].price, 3000);   // (6000 + 3001) / 3 = 3000.33
  EXPECT_EQ(sold[c].count, "5.5");
  EXPECT_EQ(sold[c].price, 819);    // 4.5 × 1001 / 5.5 = 819 (the line without a price counts)
  // Must come before sold[idle] is indexed, since operator[] would create the entry. An unsold
  // item is listed with count 0 and a NULL price, not a price of 0.
  ASSERT_TRUE(sold.count(idle));
  EXPECT_EQ(sold[idle].count, "0");
  EXPECT_FALSE(sold[idle].priced);
  EXPECT_TRUE(sold.count(b));       // usable, sold only outside the period
  EXPECT_FALSE(sold.count(unusable));

  db::Query h(conn(), "SELECT \"HAGHFA\", \"DASTMO\", \"TARIK1\" FROM \"DPRIN4\" WHERE \"OPRUID\" = ?");
  h.add(3).exec();
  ASSERT_TRUE(h.next());
  // 5000 + 4000, and below it 700 + 300. The amounts are taken once per sale, not multiplied by
  // its count of 2, and the 9999 of the sale in month 3 stays out.
  EXPECT_EQ(h.value(0).toLongLong(), 9000);
  EXPECT_EQ(h.value(1).toLongLong(), 1000);
  EXPECT_EQ(h.value(2).toString(), "1402/01/01");
  EXPECT_FALSE(h.next());
}

TEST_P(TurnoverTest, TwoOperatorsAtOnceKeepTheirOwnRows) {
  const qint64 a = addGoods("A");
  purchase(a, "1402/01/02", "09:00:00", "4", 100);
  purchase(a, "1402/06/02", "09:00:00", "1", 100);
  // Holds both threads until each has its own connection, so that the builds overlap instead of
  // running one after the other.
  std::latch start(2);
  std::vector<std::string> errors(2);
  auto run = [&](int who, const char* from, const char* to) {
    // An exception leaving a thread function would end the whole process, so its text is kept for
    // the main thread to check. Each thread writes its own element, which needs no lock.
    try {
      auto c = testdb_->connect();
      start.arrive_and_wait();
      for (int i = 0; i < 5; ++i)
        goods::BuildTurnover(*c, goods::CheckPeriod(QString::fromUtf8(from), QString::fromUtf8(to)), Stamp(who));
    } catch (const std::exception& e) {
      errors[size_t(who - 1)] = e.what();
    }
  };
  std::thread t1(run, 1, "1402/01/01", "1402/01/31"), t2(run, 2, "1402/01/01", "1402/12/29");
  // Both threads must be finished before their errors and rows are read.
  t1.join();
  t2.join();
  EXPECT_EQ(errors[0], "");
  EXPECT_EQ(errors[1], "");
  // Operator 1's month holds only the purchase of 4; operator 2's year adds the later 1, giving 5.
  // Mixed rows would show up as a wrong count.
  EXPECT_EQ(rows("DPRIN5", "BUYTOT", 1)[a].count, "4");
  EXPECT_EQ(rows("DPRIN5", "BUYTOT", 2)[a].count, "5");
  // Ten builds leave two header rows, one per operator, so each build replaced its own header and
  // left the other's alone.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"DPRIN4\"").toInt(), 2);
}

class SalesFiguresTest : public goodstest::ReportsDb {};

TEST_P(SalesFiguresTest, BestAndWorstSellersWithABoundLimit) {
  std::vector<qint64> goodsCodes;
  for (int i = 0; i < 7; ++i) goodsCodes.push_back(addGoods(QStringLiteral("G%1").arg(i)));
  qint64 numfa = 0;
  // G0 to G6 sell 1 to 7 units. G6 then sells 2 more under another category, so its total is 9
  // over all categories but 2 within cosmetics.
  for (int i = 0; i < 7; ++i) sale(++numfa, goodsCodes[size_t(i)], "1402/01/10", "10:00:00", QString::number(i + 1), 100);
  sale(++numfa, goodsCodes[6], "1402/01/11", "10:00:00", "2", 100, QStringLiteral("آزاد"), "-", 0, 0, 0,
       QStringLiteral("لوازم آرايشي-بهداشتي"));
  const goods::Period period = P("1402/01/01", "1402/01/31");

  // The limit is typed text, and spaces around the number are accepted. The order is by total
  // count, 9 then 6, so G6's two sales are summed first.
  auto best = goods::ListSellers(conn(), " 5 ", period, QString(), true);
  ASSERT_TRUE(best.error.isEmpty());
  ASSERT_EQ(best.rows.size(), 5);
  EXPECT_EQ(best.rows[0].cod1, goodsCodes[6]);
  EXPECT_EQ(best.rows[0].count.toString(), "9");
  EXPECT_EQ(best.rows[1].count.toString(), "6");

  auto worst = goods::ListSellers(conn(), "2", period, QStringLiteral("دارو"), false);
  ASSERT_EQ(worst.rows.size(), 2);
  EXPECT_EQ(worst.rows[0].cod1, goodsCodes[0]);
  // Part of the stored category name is enough to match, and a limit above the number of matches
  // returns just what there is.
  auto cosmetics = goods::ListSellers(conn(), "100", period, QStringLiteral("لوازم"), true);
  ASSERT_EQ(cosmetics.rows.size(), 1);
  EXPECT_EQ(cosmetics.rows[0].count.toString(), "2");

  // A limit must be a whole number above zero written in digits alone, so even "+3" is refused. A
  // refusal gives an error and no rows.
  for (const char* bad : {"", "abc", "2.5", "0", "-1", "5; DELETE FROM \"C22\"", "+3"}) {
    const auto r = goods::ListSellers(conn(), QString::fromUtf8(bad), period, QString(), true);
    EXPECT_FALSE(r.error.isEmpty()) << bad;
    EXPECT_TRUE(r.rows.isEmpty()) << bad;
  }
  // The seven sales and the extra one are all still there after the limit that carried a DELETE.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C22\"").toInt(), 8);
  // Digits typed on a Persian keyboard, Persian or Arabic-Indic, are the same number.
  for (const char* typed : {"۳", "٣"}) {
    const auto r = goods::ListSellers(conn(), QString::fromUtf8(typed), period, QString(), true);
    EXPECT_TRUE(r.error.isEmpty()) << typed;
    EXPECT_EQ(r.rows.size(), 3) << typed;
  }

  // A start after the end: an empty list and no fee.
  const auto backwards = goods::CheckPeriod("1402/02/01", "1402/01/01");
  EXPECT_TRUE(goods::ListSellers(conn(), "5", backwards, QString(), true).rows.isEmpty());
  EXPECT_FALSE(goods::TechnicalFees(conn(), backwards).has_value());
}

// The sale on the last day counts and the one a day later does not: 12000 + 8000 = 20000. A period
// without sales gives no value, which callers must tell apart from a fee of 0.
TEST_P(SalesFiguresTest, TechnicalFeesOfAPeriod) {
  const qint64 a = addGoods("A");
  sale(1, a, "1402/01/10", "10:00:00", "1", 100, QStringLiteral("آزاد"), "-", 0, 12000);
  sale(2, a, "1402/01/31", "10:00:00", "1", 100, QStringLiteral("آزاد"), "-", 0, 8000);
  sale(3, a, "1402/02/01", "10:00:00", "1", 100, QStringLiteral("آزاد"), "-", 0, 5000);
  EXPECT_EQ(goods::TechnicalFees(conn(), P("1402/01/01", "1402/01/31")), 20000);
  EXPECT_FALSE(goods::TechnicalFees(conn(), P("1401/01/01", "1401/01/31")).has_value());
}

// A TEST_P runs only for the parameters its fixture is instantiated with, so a new fixture needs
// its own line here.
INSTANTIATE_TEST_SUITE_P(Backends, StockCardTest, testsupport::AllBackends(), testsupport::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, TurnoverTest, testsupport::AllBackends(), testsupport::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, SalesFiguresTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
