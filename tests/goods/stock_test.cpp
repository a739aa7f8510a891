/*
 * Checks on each database backend that moving stock keeps a goods row's location figures and its
 * stored totals in step. A test stages moves on an item, then reads the row back and compares it
 * with a fixed figure, with the returned snapshot, or with a twin row moved another way. The
 * single-row move comes first and becomes the yardstick: the change over a whole selection and the
 * plan of a document's lines must give the same figures as moving their twins one at a time.
 * Failures, rollback and simultaneous writers are covered by reading back what the table holds
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QThread>
#include <algorithm>
#include <atomic>
#include <thread>

#include "tests/support/goods_rows.h"
#include "db/query.h"
#include "db/transaction.h"
#include "goods/core/stock.h"
#include "goods/core/stock_changes.h"
#include "tests/goods/goods_fixture.h"

using goods::Location;
using common::Quantity;
using goods::StockMove;

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid quantity. The figures
// are written as text, not as floating-point literals, so that 0.1 or 0.0001 is not rounded before
// it reaches Quantity.
Quantity Q(const char* text) { return *Quantity::ParseStored(QString::fromUtf8(text)); }

// The four equalities of the goods row, read back from the table itself.
void ExpectTotalsHold(db::Connection& conn, qint64 cod1, const std::string& where) {
  // The levels are read afresh, so a wrong total in the table shows even when the snapshot of the
  // move was right. EXPECT is used throughout so that one broken total does not hide the others,
  // and the caller's text tells which step or row failed.
  const goods::StockLevels s = goods::ReadStock(conn, cod1);
  EXPECT_EQ(s.supsto, s.at(Location::kStore1) + s.at(Location::kStore2) + s.at(Location::kStore3)) << where;
  // Starts at zero and adds up DR1 to DR7. The sub-pharmacies count only in drtota, while the main
  // pharmacy counts with the stores in stodru; supply is the sum of those two. With 10 in the
  // pharmacy, 5 in a store and 3 in DR1: supsto 5, stodru 15, drtota 3, supply 18.
  Quantity subs;
  for (int i = 1; i <= 7; ++i) subs += s.at(goods::SubPharmacyLocation(i));
  EXPECT_EQ(s.drtota, subs) << where;
  EXPECT_EQ(s.stodru, s.supsto + s.at(Location::kPharmacy)) << where;
  EXPECT_EQ(s.supply, s.stodru + s.drtota) << where;
}

class StockTest : public goodstest::GoodsDb {};

// The steps act on one item and build on each other, so inserting or reordering one changes the
// expected supply of those after it. A Set changes the total by the difference only: store 1 goes
// from 100 to 40, so supply falls by 60, from 87.3 to 27.3. Negative stock is accepted: taking 4
// from the empty third store leaves -4 there and lowers supply from 107.8 to 103.8.
TEST_P(StockTest, EachMoveKeepsTheTotals) {
  const qint64 cod1 = addGoods(QStringLiteral("AMOXICILLIN"));
  struct Step {
    StockMove move;
    // Used both as the key into the levels read back and as the column name in the SQL text, so it
    // must be the exact column of the location that the move names.
    const char* column;
    const char* expected;  // the location after the move
    const char* supply;    // SUPPLY after the move
  } steps[] = {
      {StockMove::Add(Location::kPharmacy, Q("10")), "SUPDRU", "10", "10"},
      {StockMove::Take(Location::kPharmacy, Q("2.5")), "SUPDRU", "7.5", "7.5"},
      {StockMove::Add(Location::kStore2, Q("0.1")), "STO2", "0.1", "7.6"},
      {StockMove::Add(Location::kStore2, Q("0.2")), "STO2", "0.3", "7.8"},
      {StockMove::Add(Location::kStore1, Q("100")), "STO1", "100", "107.8"},
      {StockMove::Take(Location::kStore3, Q("4")), "STO3", "-4", "103.8"},
      {StockMove::Add(Location::kSub1, Q("3")), "DR1", "3", "106.8"},
      {StockMove::Add(Location::kSub7, Q("1.25")), "DR7", "1.25", "108.05"},
      {StockMove::Take(Location::kSub3, Q("0.75")), "DR3", "-0.75", "107.3"},
      {StockMove::Take(Location::kPharmacy, Q("20")), "SUPDRU", "-12.5", "87.3"},
      {StockMove::Set(Location::kStore1, Q("40")), "STO1", "40", "27.3"},
      {StockMove::Set(Location::kSub1, Q("0")), "DR1", "0", "24.3"},
  };
  int n = 0;
  for (const Step& s : steps) {
    const std::string where = "step " + std::to_string(++n);
    const goods::StockSnapshot snap = testsupport::StageStock(conn(), cod1, s.move);
    const goods::StockLevels stored = goods::ReadStock(conn(), cod1);
    // The snapshot is what callers get without reading again, so its after side must equal the row
    // in the table, totals included.
    EXPECT_EQ(stored, snap.after) << where;
    EXPECT_EQ(stored.value(s.column).toString().toStdString(), s.expected) << where;
    EXPECT_EQ(stored.supply.toString().toStdString(), s.supply) << where;
    // The stored text itself is the short decimal ("0.3", not 0.30000000000000004).
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"D\" WHERE \"COD1\" = ?").arg(s.column), {cod1}).toString().toStdString(),
              s.expected) << where;
    ExpectTotalsHold(conn(), cod1, where);
  }
}

TEST_P(StockTest, SnapshotCarriesBeforeAndAfter) {
  const qint64 cod1 = addGoods(QStringLiteral("IBUPROFEN"));
  testsupport::StageStock(conn(), cod1, {StockMove::Add(Location::kPharmacy, Q("10")), StockMove::Add(Location::kStore1, Q("5"))});
  const goods::StockSnapshot snap = testsupport::StageStock(conn(), cod1, StockMove::Take(Location::kPharmacy, Q("2.5")));
  // Plain column names carry the figures before the move, and names with a leading 1 those after
  // it. Taking 2.5 from the pharmacy turns 10 into 7.5, and the totals that include it from 15
  // into 12.5; SUPSTO covers only the stores and stays 5 on both sides.
  const QVariantMap line = snap.lineValues(goods::SaleSnapshotColumns());
  EXPECT_EQ(line.value("SUPDRU").toString(), "10");
  EXPECT_EQ(line.value("1SUPDRU").toString(), "7.5");
  EXPECT_EQ(line.value("STODRU").toString(), "15");
  EXPECT_EQ(line.value("1STODRU").toString(), "12.5");
  EXPECT_EQ(line.value("SUPPLY").toString(), "15");
  EXPECT_EQ(line.value("1SUPPLY").toString(), "12.5");
  EXPECT_EQ(line.value("SUPSTO").toString(), "5");
  EXPECT_EQ(line.value("1SUPSTO").toString(), "5");
  // The sizes are fixed here so that a column added to or dropped from either list is noticed,
  // even if none of the values checked above change.
  EXPECT_EQ(line.size(), 10);
  EXPECT_EQ(snap.lineValues(goods::TransferSnapshotColumns()).size(), 30);
}

TEST_P(StockTest, MissingRowChangesNothing) {
  try {
    testsupport::StageStock(conn(), 999999, StockMove::Add(Location::kPharmacy, Q("1")));
    ADD_FAILURE() << "a missing goods row was moved";
  } catch (const goods::GoodsNotFound& e) {
    // The message reaches the counter as it stands: Persian, naming the code.
    EXPECT_TRUE(e.message().contains(QStringLiteral("کالاي شماره 999999"))) << e.message().toStdString();
  }
  // The exception must not leave a transaction open on the connection, or later work on it would
  // run inside that transaction and depend on its outcome.
  EXPECT_EQ(conn().transactionDepth(), 0);
}

TEST_P(StockTest, RollbackOfTheCallersTransactionUndoesTheMove) {
  const qint64 cod1 = addGoods(QStringLiteral("CEFIXIME"));
  {
    // The inner block ends before the read, so the transaction is destroyed uncommitted and rolls
    // back. Both moves run inside it and must not commit on their own: if either did, supply would
    // read 8, 2 or 10 instead of zero.
    db::Transaction tx(conn());
    testsupport::StageStock(conn(), cod1, StockMove::Add(Location::kPharmacy, Q("8")));
    testsupport::StageStock(conn(), cod1, StockMove::Add(Location::kStore1, Q("2")));
    // not committed
  }
  EXPECT_EQ(goods::ReadStock(conn(), cod1).supply, Quantity());
}

TEST_P(StockTest, StaleTotalsAreHealedByTheNextMove) {
  const qint64 cod1 = addGoods(QStringLiteral("LOSARTAN"));
  // Older data: a location changed without its totals.
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"DR3\" = 4 WHERE \"COD1\" = ?"), {cod1});
  // ... nor its recorded change, which that data never had.
  testdb_->expectAuditFindings(
      {QStringLiteral("D COD1 %1: DR3 (the moves of its documents and recorded changes) is 4, expected 0").arg(cod1)});
  // No move is made here: the totals alone are rebuilt from the locations. DR3 holds 4 and the
  // rest nothing, so drtota and supply both become 4.
  goods::RecomputeStockTotals(conn(), cod1);
  const goods::StockLevels s = goods::ReadStock(conn(), cod1);
  EXPECT_EQ(s.drtota, Q("4"));
  EXPECT_EQ(s.supply, Q("4"));
}

// Two workstations moving the same item at once: every move arrives.
TEST_P(StockTest, ConcurrentMovesFromTwoConnectionsLoseNothing) {
  const qint64 cod1 = addGoods(QStringLiteral("METFORMIN"));
  const db::ConnectionSettings settings = testdb_->settings();
  constexpr int kMovesEach = 40;
  std::atomic<int> failures{0};
  auto worker = [&](Location where, const char* amount) {
    // Each thread works through its own connection, so the moves meet only in the database, as
    // those of separate workstations do. A failed open is merely counted here; the check of the
    // counter after the joins is what reports it.
    db::Connection c(settings);
    if (!c.open()) {
      ++failures;
      return;
    }
    for (int i = 0; i < kMovesEach; ++i) {
      try {
        db::Transaction tx(c);
        testsupport::StageStock(c, cod1, StockMove::Add(where, Q(amount)));
        // Widen the window between the read and the commit.
        QThread::usleep(200);
        tx.commit();
      } catch (const std::exception& e) {
        ++failures;
        ADD_FAILURE() << e.what();
      }
    }
  };
  std::thread a(worker, Location::kPharmacy, "0.1");
  std::thread b(worker, Location::kPharmacy, "-0.25");
  // This thread moves another location but the same goods row. It therefore competes with the
  // other two for the shared totals, and a lost update would show in supply even if both locations
  // came out right.
  std::thread c(worker, Location::kStore1, "1");
  // All three joins must come before the checks: the figures are final only then, and the threads
  // use the counter, settings and code of this scope by reference.
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(failures.load(), 0);
  const goods::StockLevels s = goods::ReadStock(conn(), cod1);
  EXPECT_EQ(s.at(Location::kPharmacy), Q("-6"));  // 40 × 0.1 − 40 × 0.25
  EXPECT_EQ(s.at(Location::kStore1), Q("40"));
  EXPECT_EQ(s.supply, Q("34"));
  ExpectTotalsHold(conn(), cod1, "after the concurrent moves");
}

// The set-based form gives every selected row exactly what ApplyStockMoves gives it, over
// negatives, fractions and sub-pharmacy stock, and leaves other groups alone.
TEST_P(StockTest, SelectionChangeMatchesApplyStockMovesRowByRow) {
  // Each figure list: STO1..STO3, SUPDRU, DR1..DR7.
  const std::vector<std::vector<const char*>> figures = {
      {"1.5", "-2", "0.3", "7.25", "0", "1.1", "0", "0", "-0.35", "0", "2"},
      {"0", "0", "0", "-12.5", "3", "0", "0", "0", "0", "0", "0.0001"},
      {"100", "0.1", "0.2", "0.7", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7"},
  };
  struct Case {
    const char* name;
    std::vector<StockMove> moves;
  } cases[] = {
      {"stores to zero", {StockMove::Set(Location::kStore1, Q("0")), StockMove::Set(Location::kStore2, Q("0")),
                          StockMove::Set(Location::kStore3, Q("0"))}},
      {"everything to zero", {}},
      {"fractions added and taken", {StockMove::Add(Location::kPharmacy, Q("0.1")), StockMove::Take(Location::kSub4, Q("0.2")),
                                     StockMove::Set(Location::kStore2, Q("-1.05"))}},
  };
  // Fills the case at index 1, "everything to zero", with one Set per location. Keep that case
  // second in the list, or the moves land in another one.
  for (int i = 0; i < goods::kLocationCount; ++i) cases[1].moves.push_back(StockMove::Set(Location(i), Q("0")));
  const QString selected = QStringLiteral("لوازم آرايشي-بهداشتي");
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the table so that the selected group holds only this case's rows; rows left from an
    // earlier case would raise the count of changed rows. The item numbering runs on across cases.
    conn().exec(QStringLiteral("DELETE FROM \"D\""));
    std::vector<qint64> bySelection, byRow;
    for (const auto& f : figures) {
      for (std::vector<qint64>* list : {&bySelection, &byRow}) {
        const qint64 cod1 = addGoods(QStringLiteral("ITEM%1").arg(++made));
        std::vector<StockMove> set;
        // The position in the figure list is cast straight to a Location, so each list needs
        // kLocationCount entries in the order of that enum.
        for (int i = 0; i < goods::kLocationCount; ++i) set.push_back(StockMove::Set(Location(i), Q(f[size_t(i)])));
        testsupport::StageStock(conn(), cod1, set);
        if (list == &bySelection)
          conn().exec(QStringLiteral("UPDATE \"D\" SET \"GROHKA\" = ? WHERE \"COD1\" = ?"), {selected, cod1});
        list->push_back(cod1);
      }
    }
    const int changed = goods::ApplyStockMovesToSelection(conn(), goods::GoodsSelection::Group(selected), c.moves,
                                                          {goods::kChangeZeroing, 7, {}, {}});
    // Rows count as changed even when their figures stay the same: the second list already has its
    // three stores at 0, yet "stores to zero" must still report 3.
    EXPECT_EQ(changed, int(figures.size()));
    for (size_t i = 0; i < figures.size(); ++i) {
      const goods::StockLevels untouched = goods::ReadStock(conn(), byRow[i]);
      // The twin gets the same moves one row at a time, and its result is the expected value.
      // First list, fractions case: pharmacy 7.25 + 0.1 = 7.35, stores 1.5 - 1.05 + 0.3 = 0.75,
      // sub-pharmacies 1.1 - 0.2 - 0.35 + 2 = 2.55, so supply is 10.65.
      const goods::StockSnapshot expected = testsupport::StageStock(conn(), byRow[i], c.moves);
      EXPECT_EQ(expected.before, untouched) << "the other group is left alone, row " << i;
      EXPECT_EQ(goods::ReadStock(conn(), bySelection[i]), expected.after) << "row " << i;
      ExpectTotalsHold(conn(), bySelection[i], "selected row " + std::to_string(i));
      // Stored as the short decimal, not as a binary fraction's long text.
      const QString supply = conn().scalar(QStringLiteral("SELECT \"SUPPLY\" FROM \"D\" WHERE \"COD1\" = ?"), {bySelection[i]}).toString();
      EXPECT_EQ(supply, expected.after.supply.toString()) << "row " << i;
    }
  }
}

// A figure that is no number stops the whole change before anything is written.
TEST_P(StockTest, SelectionChangeRefusesAFigureThatIsNoNumber) {
  if (GetParam() == db::Dialect::PostgreSQL) GTEST_SKIP() << "PostgreSQL's numeric columns cannot hold one";
  const qint64 good = addGoods(QStringLiteral("GOOD"));
  const qint64 bad = addGoods(QStringLiteral("BAD"));
  testsupport::StageStock(conn(), good, StockMove::Set(Location::kStore1, Q("4")));
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"DR2\" = 'x1' WHERE \"COD1\" = ?"), {bad});
  // The bad text sits in DR2 while the move sets only STO1, so figures of locations that are not
  // moved must be checked too. The good row comes under the same selection and has to keep its 4.
  EXPECT_THROW(goods::ApplyStockMovesToSelection(conn(), goods::GoodsSelection::All(),
                                                 {StockMove::Set(Location::kStore1, Q("0"))},
                                                 {goods::kChangeZeroing, 7, {}, {}}),
               goods::BadStockFigure);
  EXPECT_EQ(goods::ReadStock(conn(), good).at(Location::kStore1), Q("4"));
}

// The stored text of the fifteen stock columns of a row, as the database keeps them.
QStringList StoredStock(db::Connection& conn, qint64 cod1) {
  // The columns are cast to text in the database, so two rows match only if their figures are
  // written alike, not merely equal in value. A code without a row gives an empty list.
  QStringList cols;
  for (const QString& c : goods::StockColumns()) cols << QStringLiteral("CAST(\"%1\" AS VARCHAR(50))").arg(c);
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"D\" WHERE \"COD1\" = ?").arg(cols.join(',')));
  q.add(cod1).exec();
  QStringList out;
  if (q.next())
    for (int i = 0; i < cols.size(); ++i) out << q.value(i).toString();
  return out;
}

// A document's moves applied together leave every goods row, text for text, and give every
// line the snapshot that ApplyStockMoves line by line does: two lines of one item, a line
// that must not move, a row only read (its stale totals left), moves of different
// locations, a move of nothing, lines out of code order.
TEST_P(StockTest, PlanMatchesMovesLineByLine) {
  // Three goods rows: SUPDRU, STO1, DR3 as staged, and SUPPLY written over the total
  // (row 2's stale).
  const std::vector<std::vector<const char*>> rows = {
      {"10", "1.5", "0", "11.5"}, {"0.25", "0", "-2", "-1.75"}, {"7", "0", "4", "0"}};
  struct Entry {
    // An index into the starting rows above, not a goods code; it is turned into the code of one
    // twin or the other when the case runs.
    int row;
    std::vector<StockMove> moves;
    bool readOnly = false;
  };
  struct Case {
    const char* name;
    std::vector<Entry> plan;
  } cases[] = {
      {"two lines of one item", {{0, {StockMove::Take(Location::kPharmacy, Q("2"))}},
                                 {0, {StockMove::Take(Location::kPharmacy, Q("1.5"))}}}},
      {"a line that must not move between two that do",
       {{0, {StockMove::Take(Location::kPharmacy, Q("2"))}},
        {0, {}, true},
        {0, {StockMove::Add(Location::kPharmacy, Q("0.5"))}}}},
      {"a row only read keeps its stale totals", {{2, {}, true}, {1, {StockMove::Take(Location::kPharmacy, Q("1"))}}}},
      {"different locations, out of code order",
       {{1, {StockMove::Set(Location::kSub3, Q("2"))}},
        {0, {StockMove::Add(Location::kStore1, Q("5")), StockMove::Take(Location::kPharmacy, Q("0.0001"))}},
        {2, {StockMove::Take(Location::kPharmacy, Q("7"))}},
        {0, {StockMove::Take(Location::kPharmacy, Q("1"))}}}},
      {"a move of nothing rewrites the totals", {{2, {StockMove::Take(Location::kPharmacy, Q("0"))}}}},
      {"moved away and back", {{1, {StockMove::Add(Location::kPharmacy, Q("3"))}},
                               {1, {StockMove::Take(Location::kPharmacy, Q("3"))}}}},
  };
  int made = 0;
  QStringList stale;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<qint64> together, oneByOne;
    for (const auto& f : rows)
      for (std::vector<qint64>* list : {&together, &oneByOne}) {
        const qint64 cod1 = addGoods(QStringLiteral("PLAN%1").arg(++made));
        testsupport::StageStock(conn(), cod1,
                                {StockMove::Set(Location::kPharmacy, Q(f[0])), StockMove::Set(Location::kStore1, Q(f[1])),
                                 StockMove::Set(Location::kSub3, Q(f[2]))});
        // Must follow the staging, which writes correct totals of its own. For the first two rows
        // the figure equals the real sum (10 + 1.5 + 0 = 11.5); the third gets 0 although its
        // locations add up to 11.
        conn().exec(QStringLiteral("UPDATE \"D\" SET \"SUPPLY\" = ? WHERE \"COD1\" = ?"), {f[3], cod1});
        list->push_back(cod1);
      }
    const qint64 bystander = addGoods(QStringLiteral("PLAN%1").arg(++made));
    const QStringList bystanderBefore = StoredStock(conn(), bystander);

    std::vector<goods::PlannedMoves> plan;
    for (const Entry& e : c.plan) plan.push_back({together[size_t(e.row)], e.moves, e.readOnly});
    std::vector<goods::StockSnapshot> got;
    {
      db::Transaction tx(conn());
      got = goods::ApplyStockPlan(conn(), plan);
      goods::RecordStockChanges(conn(), {goods::kChangeOpening, -1, {}, {}}, got);  // no document explains them
      tx.commit();
    }
    // Row 2's stale total stays where no line of the case moves it.
    if (std::none_of(c.plan.begin(), c.plan.end(), [](const Entry& e) { return e.row == 2 && !e.readOnly; }))
      for (const qint64 cod1 : {together[2], oneByOne[2]})
        stale << QStringLiteral("D COD1 %1: SUPPLY (the sum of its locations) is 0, expected 11").arg(cod1);
    // Stops the test on a mismatch, because the loop below reads the snapshots by their position
    // in the plan.
    ASSERT_EQ(got.size(), c.plan.size());
    for (size_t i = 0; i < c.plan.size(); ++i) {
      const Entry& e = c.plan[i];
      const qint64 cod1 = oneByOne[size_t(e.row)];
      goods::StockSnapshot want;
      // The twin is worked through in plan order, so a later line starts where the earlier one
      // ended. With a read-only line between two moves, the pharmacy goes 10 to 8, stays 8 on both
      // sides, then goes 8 to 8.5.
      if (e.readOnly) want.before = want.after = goods::ReadStock(conn(), cod1);
      else want = testsupport::StageStock(conn(), cod1, e.moves);
      EXPECT_EQ(got[i].cod1, together[size_t(e.row)]) << "entry " << i;
      EXPECT_EQ(got[i].before, want.before) << "entry " << i;
      EXPECT_EQ(got[i].after, want.after) << "entry " << i;
    }
    for (size_t r = 0; r < rows.size(); ++r)
      EXPECT_EQ(StoredStock(conn(), together[r]), StoredStock(conn(), oneByOne[r])) << "row " << r;
    EXPECT_EQ(StoredStock(conn(), bystander), bystanderBefore);
  }

  // Handed over once, after the last case, since the rows of all cases are still in the table.
  // Four of the six cases leave the third row's total stale, each on both twins, which makes eight
  // findings.
  testdb_->expectAuditFindings(stale);

  // A goods row gone: nothing of the plan is written.
  const qint64 kept = addGoods(QStringLiteral("KEPT"));
  const QStringList keptBefore = StoredStock(conn(), kept);
  // The valid line comes first, so writing line by line would already have taken 1 from it when
  // the missing code is reached. No transaction is opened around the call here, so leaving the row
  // untouched is up to the function itself.
  EXPECT_THROW(goods::ApplyStockPlan(conn(), {{kept, {StockMove::Take(Location::kPharmacy, Q("1"))}},
                                              {kept + 1000, {StockMove::Take(Location::kPharmacy, Q("1"))}}}),
               goods::GoodsNotFound);
  EXPECT_EQ(StoredStock(conn(), kept), keptBefore);
}

// Runs each TEST_P above once per backend, and supplies the value that GetParam returns in the
// test that skips PostgreSQL. Without it those tests would have no parameters to run with.
INSTANTIATE_TEST_SUITE_P(Backends, StockTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
