// Maintenance runs of the goods catalogue: deletion, order quantities, stock
// corrections, dosage texts, the national list and the stock-taking snapshot.
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "db/transaction.h"
#include "goods/core/dosage_texts.h"
#include "goods/core/goods_deletion.h"
#include "goods/core/national_list.h"
#include "goods/core/order_quantities.h"
#include "goods/core/stock.h"
#include "goods/core/stock_correction.h"
#include "goods/core/stock_taking.h"
#include "tests/support/listed_row.h"
#include "tests/goods/upkeep_fixture.h"

namespace goodstest {
namespace {

using common::Quantity;
using goods::Location;
using goods::StockMove;

// The parsed result is dereferenced at once, so the literal must be a number that ParseStored
// accepts.
Quantity Q(const char* text) { return *Quantity::ParseStored(QString::fromLatin1(text)); }

// Adds nothing to UpkeepDb; it gives the suite its own name, which the instantiation at the end
// binds to the backends, so each TEST_P body runs once per backend.
class UpkeepTest : public UpkeepDb {};

// ---------------------------------------------------------------- deletion

TEST_P(UpkeepTest, DeletionRefusesItemsWithStockOrLinesAndRemovesAFreshOne) {
  // Five goods in five states: half a unit in a store, a line in "C", a recorded sale, a stock of
  // 0 - 1 = -1, and nothing at all.
  const qint64 stocked = item(QStringLiteral("STOCKED"));
  goods::ApplyStockMove(conn(), stocked, StockMove::Add(Location::kStore2, Q("0.5")));
  const qint64 inWork = item(QStringLiteral("IN WORK"));
  conn().exec(QStringLiteral("INSERT INTO \"C\" (\"COD1\", \"NAMBER\", \"OPRUID\") VALUES (?, 1, 7)"), {inWork});
  const qint64 sold = item(QStringLiteral("SOLD"));
  sale(sold, QStringLiteral("2"), QStringLiteral("1403/01/10"));
  const qint64 negative = item(QStringLiteral("OVERSOLD"));
  goods::ApplyStockMove(conn(), negative, StockMove::Take(Location::kPharmacy, Q("1")));
  const qint64 fresh = item(QStringLiteral("FRESH"));

  // The table is expected to be empty when stock is the reason, and to name the table holding the
  // lines when documents are. The oversold item also counts as kHasStock, so the rule is a stock
  // other than zero, not one above it.
  struct Case {
    qint64 cod1;
    goods::DeleteGoodsStatus status;
    const char* table;
  } cases[] = {
      {stocked, goods::DeleteGoodsStatus::kHasStock, ""},
      {negative, goods::DeleteGoodsStatus::kHasStock, ""},
      {inWork, goods::DeleteGoodsStatus::kOnDocuments, "C"},
      {sold, goods::DeleteGoodsStatus::kOnDocuments, "C22"},
  };
  for (const Case& c : cases) {
    const goods::DeleteGoodsResult r = goods::DeleteGoodsItem(conn(), c.cod1, testsupport::ListedRow(conn(), "D", "COD1", c.cod1));
    EXPECT_EQ(r.status, c.status) << c.cod1;
    EXPECT_EQ(r.table, QString::fromLatin1(c.table));
    EXPECT_TRUE(r.message.contains(QStringLiteral("ندارد"))) << r.message.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"D\" WHERE \"COD1\" = ?"), {c.cod1}), 1);
  }
  // Kept in a variable because the row can't be read again once the item is gone: the second call
  // passes the same values and must answer kNotFound, not kDeleted.
  const db::RowValues listed = testsupport::ListedRow(conn(), "D", "COD1", fresh);
  EXPECT_EQ(goods::DeleteGoodsItem(conn(), fresh, listed).status, goods::DeleteGoodsStatus::kDeleted);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"D\" WHERE \"COD1\" = ?"), {fresh}), 0);
  EXPECT_EQ(goods::DeleteGoodsItem(conn(), fresh, listed).status, goods::DeleteGoodsStatus::kNotFound);
}

// ---------------------------------------------------------------- order quantities

goods::OrderRunPlan plan(const char* order, goods::CoefficientMode orderMode, const char* minimum,
                         goods::CoefficientMode minimumMode) {
  // The range is the 31 days of the first month of 1403, so callers vary just the two coefficients
  // and their modes. A refused input fails the expectation and then makes std::get throw, so no
  // run starts without a checked plan.
  goods::OrderRunInput in{QStringLiteral("1403/01/01"), QStringLiteral("1403/01/31"), QString::fromLatin1(order),
                          orderMode, QString::fromLatin1(minimum), minimumMode};
  auto checked = goods::CheckOrderRun(in);
  EXPECT_TRUE(std::holds_alternative<goods::OrderRunPlan>(checked));
  return std::get<goods::OrderRunPlan>(checked);
}

// The sales in the range are summed and cut to a whole number before a coefficient is applied. The
// minimum is divided only when the sum reaches the coefficient and is 5 otherwise; the order
// quantity is computed below the coefficient too. Without sales both end at 5.
TEST_P(UpkeepTest, OrderQuantitiesFollowTheWorkedExampleWithEveryCoefficientApplied) {
  using M = goods::CoefficientMode;
  // The expected figures belong to an order coefficient of 2, multiplied, and a minimum
  // coefficient of 3, divided. FIVE gives 5 / 3 = 1 and 5 * 2 = 10; TWO stays below 3, so its
  // minimum is 5 while its order is 2 * 2 = 4.
  struct Row {
    const char* name;
    std::vector<const char*> sales;  // counts within the range
    const char* mintot;
    const char* sefaresh;
  } rows[] = {
      {"TWELVE", {"10.2", "2.5"}, "4", "24"},  // 12.7 → 12: 12/3, 12*2
      {"TWO", {"2"}, "5", "4"},                  // 2 is below 3
      {"FIVE", {"5"}, "1", "10"},                // 5 is no exception: 5*2
      {"FOUR", {"4"}, "1", "8"},
      {"THREE", {"3"}, "1", "6"},                // equal to the coefficient: computed
      {"NONE", {}, "5", "5"},
  };
  std::vector<qint64> codes;
  for (const Row& r : rows) {
    // MINDUR starts at 9, so the 5 expected after the run must have been written by it.
    const qint64 c = item(QString::fromLatin1(r.name), {{"MINDUR", 9}});
    for (const char* s : r.sales) sale(c, QString::fromLatin1(s), QStringLiteral("1403/01/15"));
    codes.push_back(c);
  }
  // Sales outside the range and at both ends.
  sale(codes[5], QStringLiteral("40"), QStringLiteral("1402/12/29"));
  // This is the first day after the range, as 1402/12/29 is the last before it. Either sale of 40
  // would give NONE a minimum of 40 / 3 = 13 and an order of 80 in place of 5 and 5.
  sale(codes[5], QStringLiteral("40"), QStringLiteral("1403/02/01"));
  const qint64 ends = item(QStringLiteral("ENDS"));
  // Both ends belong to the range: 1 + 2 = 3 gives 3 / 3 = 1 and 3 * 2 = 6. With the last day left
  // out, the sum of 1 would give 5 and 2.
  sale(ends, QStringLiteral("1"), QStringLiteral("1403/01/01"));
  sale(ends, QStringLiteral("2"), QStringLiteral("1403/01/31"));
  // An item out of use: its MINTOT of 40 has to fall to 5, so the run does reset it, yet the 90
  // sold must not enter the computation.
  const qint64 unusable = item(QStringLiteral("RETIRED"), {{"USABLE", goods::kUsableNo}, {"MINTOT", 40}});
  sale(unusable, QStringLiteral("90"), QStringLiteral("1403/01/15"));

  // The 7 are the six goods of the table and ENDS; the retired item is reset without being
  // counted.
  EXPECT_EQ(goods::RunOrderQuantities(conn(), plan("2", M::kMultiply, "3", M::kDivide)), 7);
  for (size_t i = 0; i < codes.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(number(codes[i], "MINTOT"), Q(rows[i].mintot));
    EXPECT_EQ(number(codes[i], "SEFARESH"), Q(rows[i].sefaresh));
    EXPECT_EQ(number(codes[i], "MINDUR"), Q("5"));
  }
  EXPECT_EQ(number(ends, "MINTOT"), Q("1"));
  EXPECT_EQ(number(ends, "SEFARESH"), Q("6"));
  for (const char* col : {"MINTOT", "SEFARESH", "MINDUR"}) EXPECT_EQ(number(unusable, col), Q("5")) << col;
}

TEST_P(UpkeepTest, BadCoefficientsAndDatesAreRefusedBeforeAnythingIsWritten) {
  using M = goods::CoefficientMode;
  // Each row breaks a single rule and is otherwise acceptable. CheckOrderRun gets no connection,
  // so a refusal comes before the database is touched. A fraction is refused in the minimum
  // coefficient, while in the order coefficient it is cut off, so 0.9 fails as 0.
  struct Case {
    const char *from, *to, *order;
    M orderMode;
    const char* minimum;
    M minimumMode;
  } refused[] = {
      {"1403/01/01", "1403/01/31", "2", M::kMultiply, "1.5", M::kMultiply},  // minimum not whole
      {"1403/01/01", "1403/01/31", "2", M::kMultiply, "0", M::kDivide},
      {"1403/01/01", "1403/01/31", "0.9", M::kDivide, "1", M::kMultiply},  // cuts to 0
      {"1403/01/01", "1403/01/31", "x", M::kMultiply, "1", M::kMultiply},
      {"1403/01/01", "1403/01/31", "-2", M::kMultiply, "1", M::kMultiply},
      {"1403/01/01", "1403/01/31", "2", M::kMultiply, "-1", M::kMultiply},
      {"    /  /  ", "1403/01/31", "2", M::kMultiply, "1", M::kMultiply},  // untouched mask
      {"1403/01/01", "1403/  /  ", "2", M::kMultiply, "1", M::kMultiply},
      {"1403/12/31", "1404/01/31", "2", M::kMultiply, "1", M::kMultiply},  // 1403 has 30 days in Esfand
      {"1403/02/01", "1403/01/31", "2", M::kMultiply, "1", M::kMultiply},  // reversed
  };
  for (const Case& c : refused) {
    const auto r = goods::CheckOrderRun({QString::fromLatin1(c.from), QString::fromLatin1(c.to),
                                         QString::fromLatin1(c.order), c.orderMode, QString::fromLatin1(c.minimum),
                                         c.minimumMode});
    ASSERT_TRUE(std::holds_alternative<goods::OrderRunRefusal>(r)) << c.from << " " << c.order << " " << c.minimum;
    EXPECT_FALSE(std::get<goods::OrderRunRefusal>(r).message.isEmpty());
  }
  // The order coefficient is cut to its whole part; empty ones read as 1.
  auto ok = goods::CheckOrderRun({QStringLiteral("1403/01/01"), QStringLiteral("1403/01/31"), QStringLiteral("2.9"),
                                  M::kDivide, QString(), M::kDivide});
  ASSERT_TRUE(std::holds_alternative<goods::OrderRunPlan>(ok));
  EXPECT_EQ(std::get<goods::OrderRunPlan>(ok).orderCoefficient, 2);
  EXPECT_EQ(std::get<goods::OrderRunPlan>(ok).minimumCoefficient, 1);
}

TEST_P(UpkeepTest, ASaleDuringTheOrderRunKeepsItsStock) {
  const qint64 c = item(QStringLiteral("BUSY"));
  goods::ApplyStockMove(conn(), c, StockMove::Add(Location::kPharmacy, Q("10")));
  sale(c, QStringLiteral("4"), QStringLiteral("1403/01/10"));
  std::latch started(1);
  // The seller connects on its own thread and then waits until the order run's transaction is
  // open, so its stock move runs against or after that transaction, never before it.
  std::thread seller([&] {
    auto other = testdb_->connect();  // a connection lives in its own thread
    started.wait();
    goods::ApplyStockMove(*other, c, StockMove::Take(Location::kPharmacy, Q("3")));
  });
  {
    // The outer transaction encloses the whole run and holds its changes back until commit(). It
    // has to end before join(): a seller waiting for a row it holds could not finish while this
    // thread waits for the seller.
    db::Transaction outer(conn());
    started.count_down();
    goods::RunOrderQuantities(conn(), plan("2", goods::CoefficientMode::kMultiply, "1", goods::CoefficientMode::kMultiply));
    outer.commit();
  }
  seller.join();
  // 10 - 3 = 7 must survive the run; a run that wrote back the stock it had read earlier would
  // restore 10. The recorded sale of 4 feeds the order quantity, 4 * 2 = 8, and doesn't lower the
  // stock here.
  EXPECT_EQ(number(c, "SUPDRU"), Q("7"));
  EXPECT_EQ(number(c, "SUPPLY"), Q("7"));
  EXPECT_EQ(number(c, "SEFARESH"), Q("8"));
}

// ---------------------------------------------------------------- stock corrections

TEST_P(UpkeepTest, ACorrectionStoresTheTypedFigureOverTheFigureShownAndTheTotalsFollow) {
  conn().exec(QStringLiteral("INSERT INTO \"ADASTR\" (\"DASTRE\") VALUES (?)"), {QStringLiteral("Ab12")});
  EXPECT_TRUE(goods::AccessCodeMatches(conn(), QStringLiteral("Ab12")));
  // Near misses for the code Ab12: nothing, a beginning of it, another case, one letter more. Each
  // must fail, so the whole text is compared, case included.
  for (const char* typed : {"", "A", "Ab1", "ab12", "Ab123"})
    EXPECT_FALSE(goods::AccessCodeMatches(conn(), QString::fromLatin1(typed))) << typed;

  const qint64 c = item(QStringLiteral("COUNTED"));
  goods::ApplyStockMoves(conn(), c, {StockMove::Add(Location::kStore2, Q("10")), StockMove::Add(Location::kSub3, Q("4")),
                                    StockMove::Add(Location::kPharmacy, Q("6"))});
  // Two workstations show 6.  The second types 8 and it is stored; the first then types
  // 10 over the 6 it saw and is refused, told the 8 stored, and nothing moves.
  const QString shown = text(c, "SUPDRU");
  // The second connection plays the other workstation. Both corrections pass the same shown text,
  // read before either of them, and the one that comes second fails because the stored figure no
  // longer equals it.
  auto other = testdb_->connect();
  const goods::CorrectionResult b = goods::CorrectStock(*other, c, QStringLiteral("SUPDRU"), shown, QStringLiteral("8"));
  ASSERT_TRUE(b.applied) << b.message.toStdString();
  EXPECT_EQ(number(c, "SUPDRU"), Q("8"));
  // All levels are kept, not just SUPDRU, so the comparison below also proves that the refused
  // correction moved no total.
  const goods::StockLevels afterB = goods::ReadStock(conn(), c);
  const goods::CorrectionResult a = goods::CorrectStock(conn(), c, QStringLiteral("SUPDRU"), shown, QStringLiteral("10"));
  EXPECT_FALSE(a.applied);
  EXPECT_EQ(a.message, goods::kStockChangedElsewhere.arg(QStringLiteral("8")));
  EXPECT_EQ(goods::ReadStock(conn(), c), afterB);
  // A sale elsewhere, then a correction over the figure read again: the typed figure stands,
  // whatever was there before; the same figure as numbers ("7.0" over "7") is no change.
  goods::ApplyStockMove(*other, c, StockMove::Take(Location::kPharmacy, Q("1")));
  ASSERT_TRUE(goods::CorrectStock(conn(), c, QStringLiteral("SUPDRU"), QStringLiteral("7.0"), QStringLiteral("9")).applied);
  EXPECT_EQ(number(c, "SUPDRU"), Q("9"));
  ASSERT_TRUE(goods::CorrectStock(conn(), c, QStringLiteral("SUPDRU"), QStringLiteral("9"), QStringLiteral("7")).applied);
  EXPECT_EQ(number(c, "SUPDRU"), Q("7"));
  const goods::CorrectionResult store =
      goods::CorrectStock(conn(), c, QStringLiteral("STO2"), QStringLiteral("10"), QStringLiteral("12.5"));
  ASSERT_TRUE(store.applied);
  const goods::StockLevels s = goods::ReadStock(conn(), c);
  EXPECT_EQ(s.supsto, Q("12.5"));
  EXPECT_EQ(s.drtota, Q("4"));
  // The totals build on each other: 12.5 in the stores and 7 in the pharmacy make 19.5, and the 4
  // of the sub-pharmacies bring it to 23.5.
  EXPECT_EQ(s.stodru, s.supsto + Q("7"));
  EXPECT_EQ(s.supply, s.stodru + s.drtota);
  EXPECT_TRUE(s.totalsAgree());

  // The first two are totals, which follow from the locations and can't be typed over; the rest
  // are bad texts and a column without stock. The figure shown is passed as 7, the true one for
  // SUPDRU, so there it is the typed text that gets refused.
  struct Refused {
    const char *column, *typed;
  } refused[] = {{"SUPPLY", "3"}, {"DRTOTA", "3"}, {"SUPDRU", "abc"}, {"SUPDRU", ""}, {"NAME1", "x"}};
  for (const Refused& f : refused) {
    const goods::CorrectionResult bad =
        goods::CorrectStock(conn(), c, QString::fromLatin1(f.column), QStringLiteral("7"), QString::fromLatin1(f.typed));
    EXPECT_FALSE(bad.applied) << f.column << " " << f.typed;
    EXPECT_FALSE(bad.message.isEmpty());
  }
  EXPECT_EQ(goods::ReadStock(conn(), c), s);
  // The order quantity is corrected through the same call, again with the figure stored before,
  // here 5, and leaves the stock out of it.
  ASSERT_TRUE(goods::CorrectStock(conn(), c, QStringLiteral("SEFARESH"), QStringLiteral("5"), QStringLiteral("30")).applied);
  EXPECT_EQ(number(c, "SEFARESH"), Q("30"));
}

// ---------------------------------------------------------------- dosage texts

TEST_P(UpkeepTest, DosageGoesToTheExactGenericCodeOrToTheMarkedGoods) {
  const qint64 a = item(QStringLiteral("G418 A"), {{"COD5", "418"}, {"STAGE", "-"}});
  const qint64 b = item(QStringLiteral("G418 B"), {{"COD5", "418"}, {"STAGE", "-"}});
  // 4183 begins with 418, so a match on the beginning of the code would wrongly reach this item.
  const qint64 other = item(QStringLiteral("G4183"), {{"COD5", "4183"}, {"STAGE", "-"}});
  auto dosage = goods::DosageText(QStringLiteral("8"), QStringLiteral("1"), goods::DosageUnit::kCount);
  ASSERT_TRUE(std::holds_alternative<QString>(dosage));
  EXPECT_EQ(std::get<QString>(dosage), QStringLiteral("هر 8 ساعت 1 عدد"));
  EXPECT_EQ(std::get<QString>(goods::DosageText(QStringLiteral("12"), QStringLiteral("2"), goods::DosageUnit::kTimes)),
            QStringLiteral("هر 12 ساعت 2  مرتبه"));
  for (auto [h, m] : {std::pair{"", "1"}, std::pair{"8", " "}})
    EXPECT_TRUE(std::holds_alternative<goods::DosageRefusal>(
        goods::DosageText(QString::fromLatin1(h), QString::fromLatin1(m), goods::DosageUnit::kCount)));

  EXPECT_EQ(goods::ApplyDosageToGeneric(conn(), QStringLiteral("418"), std::get<QString>(dosage)), 2);
  EXPECT_EQ(text(a, "STAGE"), std::get<QString>(dosage));
  EXPECT_EQ(text(b, "STAGE"), std::get<QString>(dosage));
  EXPECT_EQ(text(other, "STAGE"), QStringLiteral("-"));
  EXPECT_EQ(goods::ApplyDosageToGeneric(conn(), QString(), QStringLiteral("x")), 0);

  // Marked mode: the mark goes, the stock of sub-pharmacy 1 stays.
  goods::ApplyStockMove(conn(), other, StockMove::Add(Location::kSub1, Q("1")));
  set(other, {{"MARKED", "1"}});
  // The mark selects the goods: the one marked item changes and the unmarked ones keep their text.
  // As the mark is cleared, a later run doesn't write to this item again.
  EXPECT_EQ(goods::ApplyDosageToMarked(conn(), QStringLiteral("هر 6 ساعت 5 سي سي")), 1);
  EXPECT_EQ(text(other, "STAGE"), QStringLiteral("هر 6 ساعت 5 سي سي"));
  EXPECT_EQ(text(other, "MARKED"), QStringLiteral("0"));
  EXPECT_EQ(number(other, "DR1"), Q("1"));
  EXPECT_EQ(text(a, "STAGE"), std::get<QString>(dosage));

  set(a, {{"BARCOD", "K-1"}});
  EXPECT_EQ(goods::ResetDosageTexts(conn()), 3);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"D\" WHERE \"STAGE\" = ? AND \"BARCOD\" = ?"), {"-", "-"}), 3);
}

// ---------------------------------------------------------------- national list

TEST_P(UpkeepTest, MatchingGivesFreeEntriesOnceAndAResetFreesThem) {
  // The column "a1" isn't given, so a new entry carries the table's default and must count as
  // free; a match sets it to 1 on the entry it gives out.
  auto entry = [&](const char* generic, const char* rx, const char* irc) {
    conn().exec(QStringLiteral("INSERT INTO \"IRX\" (\"GenericCode\", \"RxCode\", \"IRC\") VALUES (?, ?, ?)"),
                {QString::fromLatin1(generic), QString::fromLatin1(rx), QString::fromLatin1(irc)});
  };
  entry("40", "RX40A", "IRC40A");
  entry("77", "RX77A", "IRC77A");
  entry("77", "RX77B", "IRC77B");
  entry("0", "RX0", "IRC0");
  const qint64 first40 = item(QStringLiteral("G40 1"), {{"COD5", "40"}, {"BARCOD10", "-"}, {"BARCOD9", "-"}});
  const qint64 second40 = item(QStringLiteral("G40 2"), {{"COD5", "40"}, {"BARCOD10", "-"}, {"BARCOD9", "-"}});
  // An empty text and a dash both mean that the item has no entry yet.
  const qint64 a77 = item(QStringLiteral("G77 1"), {{"COD5", "77"}, {"BARCOD10", ""}});
  const qint64 b77 = item(QStringLiteral("G77 2"), {{"COD5", "77"}, {"BARCOD10", "-"}});
  const qint64 zero = item(QStringLiteral("G0"), {{"COD5", "0"}, {"BARCOD10", "-"}});
  const qint64 unknown = item(QStringLiteral("G99"), {{"COD5", "99"}, {"BARCOD10", "OLD"}, {"BARCOD9", "OLD9"}});

  // One item of code 40 and two of 77 are served. Goods and entries pair off in the order they
  // were inserted, so RX77A goes to the first item and RX77B to the second. Code 0 gets nothing
  // although an entry exists for it.
  EXPECT_EQ(goods::MatchNationalList(conn()), 3);
  EXPECT_EQ(text(first40, "BARCOD10"), QStringLiteral("RX40A"));
  EXPECT_EQ(text(first40, "BARCOD9"), QStringLiteral("IRC40A"));
  EXPECT_EQ(text(second40, "BARCOD10"), QStringLiteral("-"));
  EXPECT_EQ(text(a77, "BARCOD10"), QStringLiteral("RX77A"));
  EXPECT_EQ(text(b77, "BARCOD10"), QStringLiteral("RX77B"));
  EXPECT_EQ(text(zero, "BARCOD10"), QStringLiteral("-"));
  EXPECT_EQ(text(unknown, "BARCOD10"), QStringLiteral("OLD"));
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"IRX\" WHERE \"a1\" = ?"), {"1"}), 3);

  // A second run: matched goods keep their entries, nothing else is free.
  entry("40", "RX40B", "IRC40B");
  EXPECT_EQ(goods::MatchNationalList(conn()), 1);
  EXPECT_EQ(text(first40, "BARCOD10"), QStringLiteral("RX40A"));
  EXPECT_EQ(text(second40, "BARCOD10"), QStringLiteral("RX40B"));
  EXPECT_EQ(goods::MatchNationalList(conn()), 0);

  // A reset then a run: everything is matched afresh.
  EXPECT_EQ(goods::ResetNationalCodes(conn()), 6);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"IRX\" WHERE \"a1\" <> ?"), {"0"}), 0);
  EXPECT_EQ(text(unknown, "BARCOD9"), QStringLiteral("-"));
  // The four entries of codes 40 and 77 serve four goods; the items of code 0 and 99 stay without
  // one, hence 4 and not the 6 that the reset counted.
  EXPECT_EQ(goods::MatchNationalList(conn()), 4);
  EXPECT_EQ(text(first40, "BARCOD10"), QStringLiteral("RX40A"));
  EXPECT_EQ(text(second40, "BARCOD10"), QStringLiteral("RX40B"));
}

TEST_P(UpkeepTest, AResetGivesEveryItemTheTextWhateverOfItsThreeCodesDiffers) {
  // Each row differs from the text X in another set of columns. A reset that chose its rows by a
  // single column would pass over ONLY 8 or ONLY 9.
  struct Row {
    const char* name;
    const char* barcod10;
    const char* barcod9;
    const char* barcod8;
  } rows[] = {
      {"ALL SET", "X", "X", "X"},  // already holds the text: stays as it is
      {"MATCHED", "RX1", "IRC1", "-"},
      {"ONLY 8", "X", "X", "OLD8"},
      {"ONLY 9", "X", "", "X"},
      {"EMPTY", "", "", ""},
  };
  std::vector<qint64> codes;
  for (const Row& r : rows)
    codes.push_back(item(QString::fromLatin1(r.name), {{"BARCOD10", QString::fromLatin1(r.barcod10)},
                                                       {"BARCOD9", QString::fromLatin1(r.barcod9)},
                                                       {"BARCOD8", QString::fromLatin1(r.barcod8)}}));
  conn().exec(QStringLiteral("INSERT INTO \"IRX\" (\"GenericCode\", \"RxCode\", \"a1\") VALUES ('1', 'RX1', '1')"));

  EXPECT_EQ(goods::ResetNationalCodes(conn(), QStringLiteral("X")), int(std::size(rows)));  // the goods count
  for (size_t i = 0; i < codes.size(); ++i)
    for (const char* column : {"BARCOD10", "BARCOD9", "BARCOD8"})
      EXPECT_EQ(text(codes[i], QString::fromLatin1(column)), QStringLiteral("X")) << rows[i].name << " " << column;
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"IRX\" WHERE \"a1\" <> ?"), {"0"}), 0);
}

// ---------------------------------------------------------------- stock-taking

TEST_P(UpkeepTest, StockTakingSnapshotBeforeAndAfter) {
  EXPECT_EQ(goods::TakeStockAfter(conn()), 0);  // nothing to do on an empty snapshot
  const qint64 a = item(QStringLiteral("COUNT A"));
  goods::ApplyStockMove(conn(), a, StockMove::Add(Location::kPharmacy, Q("7.5")));
  const qint64 gone = item(QStringLiteral("COUNT GONE"));
  item(QStringLiteral("COUNT RETIRED"), {{"USABLE", goods::kUsableNo}});

  int rows = 0;
  // The snapshot takes the two goods in use and leaves out the retired one. A second call on a
  // filled table answers kNotEmpty and adds no rows, so a new count needs EmptyStockTaking first.
  EXPECT_EQ(goods::TakeStockBefore(conn(), &rows), goods::BeforeStatus::kTaken);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(goods::TakeStockBefore(conn(), &rows), goods::BeforeStatus::kNotEmpty);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"D1\"")), 2);
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"SUPPLY\" FROM \"D1\" WHERE \"COD1\" = ?"), {a}).toString(), "7.5");
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"Name1\" FROM \"D1\" WHERE \"COD1\" = ?"), {a}).toString(), "COUNT A");

  goods::ApplyStockMove(conn(), a, StockMove::Set(Location::kPharmacy, Q("6")));
  // Deleted straight from the table, past DeleteGoodsItem and its checks. The snapshot row
  // remains, but TakeStockAfter finds no item for it: it counts 1 and leaves this row's SUPPLY1
  // empty.
  conn().exec(QStringLiteral("DELETE FROM \"D\" WHERE \"COD1\" = ?"), {gone});
  EXPECT_EQ(goods::TakeStockAfter(conn()), 1);
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"SUPPLY1\" FROM \"D1\" WHERE \"COD1\" = ?"), {a}).toString(), "6");
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"SUPPLY1\" FROM \"D1\" WHERE \"COD1\" = ?"), {gone}).toString(), "");
  EXPECT_EQ(goods::EmptyStockTaking(conn()), 2);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"D1\"")), 0);
}

TEST_P(UpkeepTest, SnapshotAfterUpdatesEveryCountedRowAndLeavesTheRestAsTheyWere) {
  const qint64 moved = item(QStringLiteral("MOVED"));
  goods::ApplyStockMove(conn(), moved, StockMove::Add(Location::kPharmacy, Q("4")));
  const qint64 still = item(QStringLiteral("STILL"));
  goods::ApplyStockMove(conn(), still, StockMove::Add(Location::kPharmacy, Q("2.5")));
  const qint64 gone = item(QStringLiteral("GONE"));
  goods::ApplyStockMove(conn(), gone, StockMove::Add(Location::kPharmacy, Q("3")));
  const qint64 emptied = item(QStringLiteral("EMPTIED"));
  goods::ApplyStockMove(conn(), emptied, StockMove::Add(Location::kPharmacy, Q("1")));
  const qint64 retired = item(QStringLiteral("RETIRED"), {{"USABLE", goods::kUsableNo}});
  ASSERT_EQ(goods::TakeStockBefore(conn()), goods::BeforeStatus::kTaken);
  ASSERT_EQ(goods::TakeStockAfter(conn()), 4);  // a first count: every row gets its figure

  goods::ApplyStockMove(conn(), moved, StockMove::Set(Location::kPharmacy, Q("6")));
  goods::ApplyStockMove(conn(), emptied, StockMove::Set(Location::kPharmacy, Q("0")));
  // Set to 0 before the deletion, so the 3 expected below can come only from the first count, not
  // from a last look at the stock.
  goods::ApplyStockMove(conn(), gone, StockMove::Set(Location::kPharmacy, Q("0")));
  conn().exec(QStringLiteral("DELETE FROM \"D\" WHERE \"COD1\" = ?"), {gone});
  // Three goods are still there; STILL is counted though its figure of 2.5 hasn't changed.
  EXPECT_EQ(goods::TakeStockAfter(conn()), 3);

  struct Row {
    qint64 cod1;
    const char* name;
    const char* supply;   // taken before, never rewritten
    const char* supply1;  // after the second count
  } expected[] = {
      {moved, "MOVED", "4", "6"},
      {still, "STILL", "2.5", "2.5"},
      {gone, "GONE", "3", "3"},  // its item is deleted: keeps the first count
      {emptied, "EMPTIED", "1", "0"},
  };
  db::Query q(conn(), QStringLiteral("SELECT \"COD1\", \"Name1\", \"SUPPLY\", \"SUPPLY1\" FROM \"D1\" ORDER BY \"COD1\""));
  q.exec();
  size_t i = 0;
  for (; q.next(); ++i) {
    // Stops before reading past the expected rows if the snapshot holds more; the check of i after
    // the loop catches fewer.
    ASSERT_LT(i, std::size(expected));
    const Row& r = expected[i];
    EXPECT_EQ(q.value(0).toLongLong(), r.cod1) << r.name;
    EXPECT_EQ(q.value(1).toString(), QString::fromLatin1(r.name));
    EXPECT_EQ(q.value(2).toString(), QString::fromLatin1(r.supply)) << r.name;
    EXPECT_EQ(q.value(3).toString(), QString::fromLatin1(r.supply1)) << r.name;
  }
  EXPECT_EQ(i, std::size(expected));
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"D1\" WHERE \"COD1\" = ?"), {retired}), 0);
}

TEST_P(UpkeepTest, TwoWorkstationsTakingTheSnapshotAtOnceInsertItOnce) {
  for (int i = 0; i < 20; ++i) item(QStringLiteral("RACE %1").arg(i));
  std::latch go(2);
  goods::BeforeStatus s1{}, s2{};
  // Both threads connect first and then meet at the latch, so the two snapshots start close
  // together, whichever connection took longer to open.
  auto take = [&](goods::BeforeStatus& status) {
    auto workstation = testdb_->connect();  // a connection lives in its own thread
    go.arrive_and_wait();
    status = goods::TakeStockBefore(*workstation);
  };
  std::thread t1([&] { take(s1); });
  std::thread t2([&] { take(s2); });
  t1.join();
  t2.join();
  // Each thread writes its own status, read here only after join(). Unequal values mean that one
  // call took the snapshot and the other was turned away; a snapshot inserted twice would hold 40
  // rows, not 20.
  EXPECT_NE(s1, s2);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"D1\"")), 20);
}

INSTANTIATE_TEST_SUITE_P(Backends, UpkeepTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace goodstest
