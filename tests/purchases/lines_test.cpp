// The lines of the invoice being entered: snapshot by destination, refusals, numbering,
// count edit and replacement.
#include <gtest/gtest.h>

#include "db/db_error.h"
#include "purchases/core/purchase_lines.h"
#include "purchases/core/purchase_texts.h"
#include "tests/purchases/purchase_fixture.h"

namespace {

using namespace purchases;

class PurchaseLinesTest : public purchasetest::PurchaseDb {
 protected:
  QVariant workValue(qint64 rid, const QString& column) {
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"FA\" WHERE \"RID\" = ?").arg(column), {rid});
  }
};

// The snapshot a line carries: each destination raises its own column, totals are
// recomputed from the parts (stale stored totals corrected), empty columns read as 0.
TEST_P(PurchaseLinesTest, SnapshotByDestination) {
  struct Case {
    Destination d;
    const char* count;
    // goods row: STO1, STO2, STO3, SUPDRU, DRTOTA, and a stale stored SUPPLY
    const char *sto1, *sto2, *sto3, *supdru, *drtota;
    // after: 1STO1, 1STO2, 1STO3, 1SUPSTO, 1SUPDRU, 1STODRU, 1DRTOTA, 1SUPPLY
    const char* after[8];
  };
  const Case cases[] = {
      {Destination::kStore2, "3", "0", "10", "0", "4", "2", {"0", "13", "0", "13", "4", "17", "2", "19"}},
      {Destination::kStore2, "10", "5", "", "1", "20", "3", {"5", "10", "1", "16", "20", "36", "3", "39"}},
      {Destination::kPharmacy, "2.5", "1", "1", "1", "4", "0", {"1", "1", "1", "3", "6.5", "9.5", "0", "9.5"}},
      {Destination::kStore1, "1", "", "", "", "", "", {"1", "0", "0", "1", "0", "1", "0", "1"}},
      {Destination::kStore3, "0.25", "1", "2", "3", "4", "5", {"1", "2", "3.25", "6.25", "4", "10.25", "5", "15.25"}},
  };
  const char* columns[] = {"1STO1", "1STO2", "1STO3", "1SUPSTO", "1SUPDRU", "1STODRU", "1DRTOTA", "1SUPPLY"};
  int n = 0;
  // The stale totals staged below stay in the goods rows: no line moves stock.
  QStringList stale;
  const auto figure = [](const char* v) { return QString::fromLatin1(v).toInt(); };
  for (const Case& c : cases) {
    Goods g;
    g.name = QStringLiteral("ITEM%1").arg(++n);
    g.sto1 = c.sto1, g.sto2 = c.sto2, g.sto3 = c.sto3, g.supdru = c.supdru, g.drtota = c.drtota;
    const qint64 cod1 = addGoods(g);
    conn().exec(QStringLiteral("UPDATE \"D\" SET \"SUPPLY\" = 999, \"SUPSTO\" = 999 WHERE \"COD1\" = ?"), {cod1});
    const int stores = figure(c.sto1) + figure(c.sto2) + figure(c.sto3);
    stale << QStringLiteral("D COD1 %1: SUPSTO (the sum of its locations) is 999, expected %2").arg(cod1).arg(stores)
          << QStringLiteral("D COD1 %1: SUPPLY (the sum of its locations) is 999, expected %2")
                 .arg(cod1)
                 .arg(stores + figure(c.supdru) + figure(c.drtota));
    const LineResult r = AddLine(conn(), owner(), entry(cod1, c.count, 100, c.d));
    ASSERT_TRUE(r.added()) << n;
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(workValue(r.rid, QLatin1String(columns[i])).toString(), QString::fromLatin1(c.after[i]))
          << "case " << n << " " << columns[i];
    EXPECT_EQ(workValue(r.rid, "ANTGAL").toString(), DestinationName(c.d));
    // Nothing of the goods row moves before the registration.
    EXPECT_EQ(goodsText(cod1, "SUPPLY"), "999");
  }
  testdb_->expectAuditFindings(stale);
}

// Two lines of one item: a priced second line is refused (nothing written), a bonus line
// at price 0 is not; lines are numbered 1..n after additions and removals.
TEST_P(PurchaseLinesTest, DuplicatesBonusAndNumbering) {
  const qint64 a = stocked("AMOXI"), b = stocked("BRUFEN"), c = stocked("CETIRIZIN");
  ASSERT_TRUE(AddLine(conn(), owner(), entry(a, "10", 100)).added());
  const LineResult dup = AddLine(conn(), owner(), entry(a, "2", 120));
  EXPECT_EQ(dup.status, LineStatus::kDuplicate);
  EXPECT_EQ(dup.message, kDuplicateLineMessage);
  EXPECT_EQ(rows("FA"), 1);
  const LineResult bonus = AddLine(conn(), owner(), entry(a, "5", 0));
  ASSERT_TRUE(bonus.added());
  EXPECT_EQ(workValue(bonus.rid, "BUYTOT").toLongLong(), 0);
  // Another operator's line for the same goods is no duplicate of ours.
  EXPECT_TRUE(AddLine(conn(), owner(8), entry(a, "1", 100)).added());

  const LineResult lb = AddLine(conn(), owner(), entry(b, "1", 100));
  const LineResult lc = AddLine(conn(), owner(), entry(c, "1", 100));
  EXPECT_EQ(lc.radef, 4);
  ASSERT_TRUE(DeleteLine(conn(), 7, bonus.rid));
  EXPECT_FALSE(DeleteLine(conn(), 8, lb.rid)) << "not that operator's line";
  std::vector<int> numbers;
  std::vector<qint64> codes;
  for (const WorkLine& l : OperatorLines(conn(), 7)) numbers.push_back(l.radef), codes.push_back(l.cod1);
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(codes, (std::vector<qint64>{a, b, c}));
  EXPECT_EQ(Summarize(conn(), 7).goodsSum, 1200);
  EXPECT_EQ(Summarize(conn(), 8).goodsSum, 100);
}

// A count edit keeps the line's number; a refused replacement leaves the line as it was.
TEST_P(PurchaseLinesTest, CountEditAndReplacementInOneStep) {
  const qint64 a = stocked("AMOXI"), b = stocked("BRUFEN");
  ASSERT_TRUE(AddLine(conn(), owner(), entry(a, "10", 25)).added());
  const LineResult lb = AddLine(conn(), owner(), entry(b, "1", 100));
  const std::vector<WorkLine> before = OperatorLines(conn(), 7);

  // b's line replaced by a priced line of a, already on the invoice: refused, b stays.
  const LineResult refused = ReplaceLine(conn(), owner(), lb.rid, entry(a, "3", 50));
  EXPECT_EQ(refused.status, LineStatus::kDuplicate);
  const std::vector<WorkLine> after = OperatorLines(conn(), 7);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1].rid, lb.rid);
  EXPECT_EQ(after[1].count.toString(), "1");

  // The count of a's line from 10 to 12: same number, new total; the line may replace
  // itself although its goods are on the invoice.
  const LineResult edited = ReplaceLine(conn(), owner(), before[0].rid, entry(a, "12", 25));
  ASSERT_TRUE(edited.added());
  EXPECT_EQ(edited.radef, 1);
  const std::optional<WorkLine> l = OperatorLine(conn(), 7, edited.rid);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->lineTotal, 300);
  EXPECT_EQ(l->count.toString(), "12");
  EXPECT_EQ(rows("FA"), 2);
  // A line that is gone meanwhile.
  EXPECT_EQ(ReplaceLine(conn(), owner(), before[0].rid, entry(a, "1", 25)).status, LineStatus::kLineGone);

  // A line with its bonus: its count changed (the count panel), its own bonus line at
  // price 0 makes no duplicate of it; a second priced line of its goods still is one.
  const qint64 c = stocked("CETIRIZIN");
  LineEntry withBonus = entry(c, "4", 70);
  withBonus.bonus = *ParseCount(QStringLiteral("2"));
  const LineResult bought = AddLine(conn(), owner(), withBonus);
  ASSERT_TRUE(bought.added());
  const LineResult recounted = ReplaceLine(conn(), owner(), bought.rid, entry(c, "6", 70));
  ASSERT_TRUE(recounted.added()) << recounted.message.toStdString();
  const std::optional<WorkLine> r = OperatorLine(conn(), 7, recounted.rid);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->count.toString(), "6");
  EXPECT_EQ(r->lineTotal, 420);
  EXPECT_EQ(rows("FA"), 4) << "the line, its bonus and the two others";
  EXPECT_EQ(AddLine(conn(), owner(), entry(c, "1", 70)).status, LineStatus::kDuplicate) << "a second priced line";
}

// A bonus goes in with its line, right after it, in one step: a failure between the two
// leaves neither, whether the line is added or put in another line's place.
TEST_P(PurchaseLinesTest, BonusLineGoesInWithItsLineOrNeither) {
  const qint64 a = stocked("AMOXI"), b = stocked("BRUFEN"), c = stocked("CETIRIZIN");
  struct Hook {
    ~Hook() { SetBeforeBonusLineHookForTesting({}); }
  } hook;
  auto lines = [&] {
    QStringList out;
    for (const WorkLine& l : OperatorLines(conn(), 7))
      out << QStringLiteral("%1:%2:%3:%4:%5").arg(l.radef).arg(l.cod1).arg(l.count.toString()).arg(l.unitPrice).arg(l.destination);
    return out;
  };
  auto withBonus = [&](qint64 cod1, const char* count, qint64 price, const char* bonus) {
    LineEntry e = entry(cod1, count, price, Destination::kStore2);
    e.expiry = QStringLiteral("14050101");
    e.bonus = *ParseCount(QLatin1String(bonus));
    return e;
  };
  const QString store2 = DestinationName(Destination::kStore2);

  const LineResult added = AddLine(conn(), owner(), withBonus(a, "10", 100, "2"));
  ASSERT_TRUE(added.added());
  EXPECT_EQ(added.radef, 1);
  ASSERT_TRUE(AddLine(conn(), owner(), entry(b, "1", 100)).added());
  EXPECT_EQ(lines(), QStringList({QStringLiteral("1:%1:10:100:%2").arg(a).arg(store2),
                                  QStringLiteral("2:%1:2:0:%2").arg(a).arg(store2),
                                  QStringLiteral("3:%1:1:100:%2").arg(b).arg(DestinationName(Destination::kPharmacy))}));
  const std::vector<WorkLine> stored = OperatorLines(conn(), 7);
  EXPECT_EQ(stored[1].lineTotal, 0);
  EXPECT_TRUE(stored[1].expiry.isEmpty()) << stored[1].expiry.toStdString();
  const QStringList before = lines();

  // The bonus cannot be written: neither is, added or replacing.
  SetBeforeBonusLineHookForTesting([](db::Connection&) { throw db::DbError(QStringLiteral("injected")); });
  EXPECT_THROW(AddLine(conn(), owner(), withBonus(c, "4", 50, "1")), db::DbError);
  EXPECT_THROW(ReplaceLine(conn(), owner(), stored[2].rid, withBonus(c, "4", 50, "1")), db::DbError);
  EXPECT_EQ(lines(), before);
  EXPECT_EQ(rows("FA"), 3);

  // The first line replaced by c with a bonus: c takes its number, the bonus the next,
  // the lines after them move down by one.
  SetBeforeBonusLineHookForTesting({});
  ASSERT_TRUE(ReplaceLine(conn(), owner(), stored[0].rid, withBonus(c, "4", 50, "1")).added());
  EXPECT_EQ(lines(), QStringList({QStringLiteral("1:%1:4:50:%2").arg(c).arg(store2),
                                  QStringLiteral("2:%1:1:0:%2").arg(c).arg(store2),
                                  QStringLiteral("3:%1:2:0:%2").arg(a).arg(store2),
                                  QStringLiteral("4:%1:1:100:%2").arg(b).arg(DestinationName(Destination::kPharmacy))}));
}

// An insured item's line carries its approved price whatever was typed; a non-insured
// item's the typed one.  No price-change row is written before the registration.
TEST_P(PurchaseLinesTest, SalePriceOfInsuredAndNonInsuredGoods) {
  Goods insured;
  insured.name = "INS";
  Goods free;
  free.name = "FREE";
  free.articl = purchasetest::kNonInsured;
  const qint64 i = addGoods(insured), f = addGoods(free);
  const LineResult li = AddLine(conn(), owner(), entry(i, "1", 500, Destination::kPharmacy, 950));
  const LineResult lf = AddLine(conn(), owner(), entry(f, "1", 500, Destination::kPharmacy, 950));
  EXPECT_EQ(workValue(li.rid, "SALEUNI").toLongLong(), 900);
  EXPECT_EQ(workValue(lf.rid, "SALEUNI").toLongLong(), 950);
  EXPECT_EQ(rows("APRIN2"), 0);
  EXPECT_EQ(AddLine(conn(), owner(), entry(999999, "1", 5)).status, LineStatus::kGoodsGone);
}

// The pack panel's count per pack has its own column: the dispensing screen's "$" mark in
// "K2" stays, and the mark does not break the pack count.
TEST_P(PurchaseLinesTest, PackSizeKeepsItsOwnColumn) {
  const qint64 a = stocked("AMOXI");
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"K2\" = ? WHERE \"COD1\" = ?"), {QStringLiteral("$"), a});
  EXPECT_TRUE(SavePackSize(conn(), a, 12));
  EXPECT_EQ(goodsText(a, "TBASTE"), "12");
  EXPECT_EQ(goodsText(a, "K2"), "$");
  EXPECT_TRUE(SavePackSize(conn(), a, 12)) << "unchanged: nothing written, the row is there";
  EXPECT_FALSE(SavePackSize(conn(), 999999, 12));
  EXPECT_EQ(CountFromPacks(goodsText(a, "TBASTE"), "2"), 24);
}

// A line is refused before anything is written when its count is not above 0, or one of
// its amounts is negative or beyond what the approved price's column holds; the refusal
// names the field, and a replacement so refused leaves the old line as it was.
TEST_P(PurchaseLinesTest, CountsAndAmountsOutOfRangeAreRefused) {
  const qint64 a = stocked("AMOXI");
  struct Case {
    const char* what;
    const char* count;
    qint64 price, total;
    std::optional<qint64> sale;
    bool added;
    QString message;
  };
  const qint64 most = kMaxLineAmount;
  const Case cases[] = {
      {"count 0", "0", 100, 0, std::nullopt, false, kCountNotPositiveMessage},
      {"count -1", "-1", 100, -100, std::nullopt, false, kCountNotPositiveMessage},
      {"price -1", "1", -1, 1, std::nullopt, false, QStringLiteral("«بهاءخريدواحد» عدد منفي نمي پذيرد.")},
      {"total beyond its column", "1", 1, kMaxLineTotal + 1, std::nullopt, false,
       QStringLiteral("«بهاءخريدکل» حداکثر 999,999,999,999,999,999 ريال مي‌پذيرد.")},
      // The bonus count taken for the count bought: the total of another count is refused.
      {"total of another count", "2", 363400, 7268000, std::nullopt, false, kLineTotalMismatchMessage},
      {"total of another price", "20", 0, 7268000, std::nullopt, false, kLineTotalMismatchMessage},
      {"sale beyond", "1", 1, 1, most + 1, false, QStringLiteral("«بهاءفروش واحد» حداکثر 2,147,483,647 ريال مي‌پذيرد.")},
      {"sale far beyond", "1", 1, 1, 9876543210LL, false,
       QStringLiteral("«بهاءفروش واحد» حداکثر 2,147,483,647 ريال مي‌پذيرد.")},
      {"price beyond", "1", most + 1, 1, std::nullopt, false,
       QStringLiteral("«بهاءخريدواحد» حداکثر 2,147,483,647 ريال مي‌پذيرد.")},
      {"all at the bound", "1", most, most, most, true, QString()},
  };
  for (const Case& c : cases) {
    LineEntry e = entry(a, "1", 1);
    e.count = *common::Quantity::ParseStored(QString::fromLatin1(c.count));
    e.unitPrice = c.price;
    e.lineTotal = c.total;
    e.salePrice = c.sale;
    const LineResult r = AddLine(conn(), owner(), e);
    EXPECT_EQ(r.added(), c.added) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
    EXPECT_EQ(rows("FA"), c.added ? 1 : 0) << c.what;
  }
  const std::vector<WorkLine> lines = OperatorLines(conn(), 7);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].unitPrice, kMaxLineAmount);
  EXPECT_EQ(lines[0].lineTotal, kMaxLineAmount);
  LineEntry beyond = entry(a, "2", 1);
  beyond.lineTotal = kMaxLineTotal + 1;
  EXPECT_EQ(ReplaceLine(conn(), owner(), lines[0].rid, beyond).status, LineStatus::kBadEntry);
  EXPECT_EQ(OperatorLines(conn(), 7).at(0).count, lines[0].count) << "the old line stays";
}

INSTANTIATE_TEST_SUITE_P(Backends, PurchaseLinesTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
