/*
 * Runs the price-changing calls of goods against a database, then reads back both the stored price
 * in D and the log rows in APRIN2. A changed price must give one log row holding the old and the
 * new value, while a repeated, refused, rolled back or unmatched change must give none. A
 * temporary price is the reverse case: it gives a log row and leaves D as it was. The calls and
 * the checks share the fixture's connection, and the suite is repeated for the backends it is
 * instantiated with.
 */
#include <gtest/gtest.h>

#include "db/query.h"
#include "db/transaction.h"
#include "goods/core/goods_item.h"
#include "goods/core/price_log.h"
#include "goods/core/stock.h"
#include "tests/goods/goods_fixture.h"

namespace {

// Filled by position from the SELECT in logRows, so the fields must stay in the order of its
// columns. The tests find the old price in janebe, the new one in marjoo, and the stamp's date and
// time in tarih2 and tarih1.
struct LogRow {
  QString janebe, marjoo, numbak, tarih2, tarih1, oprato, tnoskh, narmaf, tarikh;
};

class PriceLogTest : public goodstest::GoodsDb {
 protected:
  std::vector<LogRow> logRows() {
    // Sorting by RID lets the tests address rows by index in the order of writing; without it
    // rows[0] could be either row.
    db::Query q(conn(), QStringLiteral("SELECT \"JANEBE\", \"MARJOO\", \"NUMBAK\", \"TARIH2\", \"TARIH1\", \"OPRATO\", "
                                       "\"TNOSKH\", \"NARMAF\", \"TARIKH\" FROM \"APRIN2\" ORDER BY \"RID\""));
    q.exec();
    std::vector<LogRow> rows;
    while (q.next())
      rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                      q.value(8).toString()});
    return rows;
  }
  QString column(qint64 cod1, const char* col) {
    // A column name cannot be a bound parameter, so it is put into the text with arg, while cod1
    // is bound. The value comes back as text, which is why prices are compared with strings such
    // as "12500".
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"D\" WHERE \"COD1\" = ?").arg(QLatin1String(col)), {cod1}).toString();
  }
  goods::PriceLogStamp stamp{QStringLiteral("1403/07/08"), QStringLiteral("10:20:30"), QStringLiteral("رضايي علي"), 7};
};

TEST_P(PriceLogTest, ChangeWritesPriceAndOneLogRow) {
  const qint64 cod1 = addGoods(QStringLiteral("AMLODIPINE"));
  ASSERT_TRUE(goods::ChangeGoodsPrice(conn(), cod1, goods::PriceKind::Approved, 12000,
                                      goods::price_action::kDispensingPermanent, stamp));
  ASSERT_TRUE(goods::ChangeGoodsPrice(conn(), cod1, goods::PriceKind::Approved, 12500,
                                      goods::price_action::kDispensingPermanent, stamp));
  // The same price again writes nothing.
  EXPECT_FALSE(goods::ChangeGoodsPrice(conn(), cod1, goods::PriceKind::Approved, 12500,
                                       goods::price_action::kDispensingPermanent, stamp));
  EXPECT_EQ(column(cod1, "SALE1"), "12500");
  const auto rows = logRows();
  // ASSERT ends the test on a wrong count, since the lines below index rows[0] and rows[1].
  ASSERT_EQ(rows.size(), 2u);
  // From the empty price (0) to 12000, then from 12000 to 12500: old first, new second,
  // whichever screen writes.
  EXPECT_EQ(rows[0].janebe, "0");
  EXPECT_EQ(rows[0].marjoo, "12000");
  EXPECT_EQ(rows[1].janebe, "12000");
  EXPECT_EQ(rows[1].marjoo, "12500");
  EXPECT_EQ(rows[1].numbak, "AMLODIPINE");
  EXPECT_EQ(rows[1].tarih2, "1403/07/08");
  EXPECT_EQ(rows[1].tarih1, "10:20:30");
  EXPECT_EQ(rows[1].oprato, "رضايي علي");
  EXPECT_EQ(rows[1].tnoskh, "قيمت اول");
  EXPECT_EQ(rows[1].narmaf, QString::number(cod1));
  EXPECT_EQ(rows[1].tarikh, "ثبت نسخه قيمت دائم");
}

TEST_P(PriceLogTest, EditLogsEachSavedPriceOnce) {
  const qint64 cod1 = addGoods(QStringLiteral("ATORVASTATIN"));
  // The returned count covers changed prices only: SALE1 becomes 12000 and SALE becomes 13000 once
  // the space is dropped, which makes 2; DOZ is saved with them but not counted.
  EXPECT_EQ(goods::SaveGoodsEdit(conn(), cod1, {{"SALE1", "12000"}, {"SALE", "13 000"}, {"DOZ", "20MG"}},
                                 goods::price_action::kGoodsScreen, stamp),
            2);
  EXPECT_EQ(column(cod1, "SALE"), "13000");
  // Typed back to the stored value: no row.
  EXPECT_EQ(goods::SaveGoodsEdit(conn(), cod1, {{"SALE1", "12000"}, {"NAME3", "آتورواستاتين"}},
                                 goods::price_action::kGoodsScreen, stamp),
            0);
  const auto rows = logRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].tnoskh, "قيمت اول");
  EXPECT_EQ(rows[0].janebe, "0");
  EXPECT_EQ(rows[0].marjoo, "12000");
  EXPECT_EQ(rows[1].tnoskh, "قيمت دوم");
  EXPECT_EQ(rows[1].marjoo, "13000");
  EXPECT_EQ(rows[1].tarikh, "ثبت وويرايش نام کالا");
}

TEST_P(PriceLogTest, NothingIsLoggedForAnEditThatIsNotSaved) {
  const qint64 cod1 = addGoods(QStringLiteral("OMEPRAZOLE"));
  // A refused value anywhere in the edit: neither the price nor its log row is written.
  EXPECT_THROW(goods::SaveGoodsEdit(conn(), cod1, {{"SALE1", "9000"}, {"MINTOT", "1x"}}, goods::price_action::kGoodsScreen, stamp),
               goods::InvalidGoodsEdit);
  // The caller's transaction rolls back: the log row goes with the price.
  {
    db::Transaction tx(conn());
    goods::SaveGoodsEdit(conn(), cod1, {{"SALE1", "9000"}}, goods::price_action::kGoodsScreen, stamp);
  }
  // Checks both halves at once: a price left by the refused edit or by the rolled back one would
  // show as 9000.
  EXPECT_EQ(column(cod1, "SALE1"), "0");
  EXPECT_TRUE(logRows().empty());
}

TEST_P(PriceLogTest, PricesMustBeWholeRials) {
  const qint64 cod1 = addGoods(QStringLiteral("NAPROXEN"));
  // 3000000000 consists of digits only but lies above 2147483647, the largest signed 32-bit
  // number.
  for (const char* bad : {"12.5", "-100", "12a", "1e3", "3000000000"})
    EXPECT_THROW(goods::SaveGoodsEdit(conn(), cod1, {{"SALE1", bad}}, goods::price_action::kGoodsScreen, stamp),
                 goods::InvalidGoodsEdit)
        << bad;
  // Empty text counts as price 0, and spaces are dropped at the ends as well as between digits.
  EXPECT_EQ(goods::ParsePrice(QStringLiteral("")), 0);
  EXPECT_EQ(goods::ParsePrice(QStringLiteral(" 12 500 ")), 12500);
  EXPECT_TRUE(logRows().empty());
}

TEST_P(PriceLogTest, TemporaryPriceIsLoggedWithoutChangingTheRow) {
  const qint64 cod1 = addGoods(QStringLiteral("CETIRIZINE"));
  // The caller supplies both prices, 0 and 7000, so the log row does not depend on what D holds.
  goods::AppendPriceLog(conn(), {cod1, QStringLiteral("CETIRIZINE"), goods::PriceKind::Approved, 0, 7000,
                                 goods::price_action::kDispensingTemporary}, stamp);
  EXPECT_EQ(column(cod1, "SALE1"), "0");
  ASSERT_EQ(logRows().size(), 1u);
  EXPECT_EQ(logRows()[0].tarikh, "ثبت نسخه قيمت موقت");
}

TEST_P(PriceLogTest, MissingGoodsItemWritesNothing) {
  EXPECT_THROW(goods::ChangeGoodsPrice(conn(), 4242, goods::PriceKind::Sale, 10, goods::price_action::kGoodsScreen, stamp),
               goods::GoodsNotFound);
  EXPECT_TRUE(logRows().empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, PriceLogTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
