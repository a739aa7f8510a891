// Purchase returns: line entry, registration, re-registration and deletion, each one unit
// of work with its stock moves and its entry in the supplier's ledger.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <stdexcept>
#include <thread>

#include "goods/core/goods_deletion.h"
#include "purchases/core/entry_rules.h"
#include "purchases/core/registration.h"
#include "tests/support/listed_row.h"
#include "tests/returns/return_fixture.h"

namespace {

using namespace returns;
using returntest::kPharmacy;
using returntest::kStore1;
using returntest::kStore2;
using returntest::kSupplier;
using returntest::kToday;

// Exercises purchase returns end to end against a real database, once per backend. A case creates
// goods rows, enters lines into an operator's work table, registers them as a numbered return, and
// may then copy that return back to the work table to edit or delete it. After each step the tests
// read stock, line snapshots, ledger entries and row counts directly with SQL rather than trusting
// the returned result alone. Edits and deletions need a reference read after the last change,
// because the edit number in it must match the stored one. Two tests run the same steps from two
// connections at once.
class ReturnDocumentTest : public returntest::ReturnDb {
 protected:
  // Matches the number and the entry kind together, since entries of another kind may carry the
  // same number. With no such entry the result is an empty string, which NumbersAndLedger uses to
  // show that an entry is gone.
  QString ledger(qint64 number, const QString& column) {
    return field(QStringLiteral("SELECT %1 FROM \"HESAAB\" WHERE \"SHOMAR\" = ? AND \"NOEFAC\" = ?")
                     .arg(db::Dialect::quote(column)),
                 {number, accounts::entry_kind::kPurchaseReturn})
        .toString();
  }
  // Everything a failed unit of work must leave as it was.
  QString state(qint64 cod1) {
    // The figures are joined into one string, so a single comparison covers them all and a failure
    // prints both versions side by side.
    QStringList out;
    // Only the goods row passed in is followed here; stock of other items used in a test is not
    // part of the state.
    for (const QString& c : goods::StockColumns()) out << stock(cod1, c);
    // Row counts only: a row rewritten in place would not show up in this part of the state.
    for (const char* t : {"BA", "BAA", "BA2", "BA2-2", "HESAAB", "ZBA2"}) out << QString::number(rows(QLatin1String(t)));
    out << field("SELECT \"PRIMAR\" FROM \"BBBBB\"").toString();
    // COALESCE gives 0 for an empty ledger, where SUM alone would give null.
    out << field("SELECT COALESCE(SUM(\"JAMTOT\"), 0) FROM \"HESAAB\"").toString();
    return out.join(QLatin1Char(' '));
  }
};

// The stock of one line registered and then deleted: the goods row and the line's
// snapshot after registration, and the goods row after deletion.
struct MoveCase {
  const char* name;
  // Columns left out start at "0", and the totals are worked out from the locations unless a total
  // is given here, which then overwrites the worked-out one.
  std::map<QString, QString> start;
  QString location, count;
  std::map<QString, QString> registered;  // the goods row after registration (the line's "1" columns)
  std::map<QString, QString> deleted;     // the goods row after deletion
};

// Registers one line per case and deletes the return again, checking the goods row at both points.
// Columns a case does not list are not checked against the goods row.
TEST_P(ReturnDocumentTest, StockOfARegisteredAndDeletedReturn) {
  // In the first case store 1 goes from 10 to 7, so the stores' sum is 7 + 2 = 9, with the
  // pharmacy's 5 it is 14, and with DR1's 4 it is 18. Deletion adds the 3 back at each level: 12,
  // 17 and 21. In the stale case SUPSTO starts at 40 but ends at 1 + 2 = 3, and deletion does not
  // bring the 40 back.
  const MoveCase cases[] = {
      {"three from store 1",
       {{"STO1", "10"}, {"STO2", "2"}, {"SUPDRU", "5"}, {"DR1", "4"}},
       kStore1,
       "3",
       {{"STO1", "7"}, {"SUPSTO", "9"}, {"STODRU", "14"}, {"DRTOTA", "4"}, {"SUPPLY", "18"}},
       {{"STO1", "10"}, {"SUPSTO", "12"}, {"STODRU", "17"}, {"SUPPLY", "21"}}},
      // A stale store total is worked out again from the three stores.
      {"pharmacy with a stale store total",
       {{"STO1", "1"}, {"STO2", "2"}, {"SUPDRU", "5"}, {"SUPSTO", "40"}},
       kPharmacy,
       "2",
       {{"SUPDRU", "3"}, {"SUPSTO", "3"}, {"STODRU", "6"}, {"SUPPLY", "6"}},
       {{"SUPDRU", "5"}, {"SUPSTO", "3"}, {"STODRU", "8"}, {"SUPPLY", "8"}}},
      {"below zero", {{"STO1", "2"}}, kStore1, "5", {{"STO1", "-3"}, {"SUPPLY", "-3"}}, {{"STO1", "2"}, {"SUPPLY", "2"}}},
      {"a fraction", {{"STO1", "10"}}, kStore1, "2.5", {{"STO1", "7.5"}, {"SUPPLY", "7.5"}},
       {{"STO1", "10"}, {"SUPPLY", "10"}}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own goods row, so the stock left by one case cannot affect the next.
    const qint64 cod1 = goodsRow(QString::fromUtf8(c.name), c.start);
    // Must be read before registration: these are the values the line is expected to keep in its
    // columns without the "1" prefix.
    std::map<QString, QString> before;
    for (const QString& col : goods::PurchaseSnapshotColumns()) before[col] = stock(cod1, col);
    ASSERT_TRUE(add(cod1, c.count, c.location).added());
    const ReturnResult r = registerReturn();
    ASSERT_TRUE(r.done()) << r.message.toStdString();
    for (const auto& [col, v] : c.registered) {
      EXPECT_EQ(stock(cod1, col), v) << col.toStdString();
      // The same column name with "1" in front holds the figure after the move, so a line records
      // both sides of its own stock change.
      EXPECT_EQ(lineColumn(r.key, 1, QLatin1Char('1') + col), v) << col.toStdString();
    }
    // Compared after registration has changed the goods row, which shows that the line holds the
    // old figures and not the current ones.
    for (const auto& [col, v] : before) EXPECT_EQ(lineColumn(r.key, 1, col), v) << col.toStdString();
    EXPECT_EQ(lineColumn(r.key, 1, "ANTGAL"), c.location);

    const ReturnResult d = DeleteReturn(conn(), ref(r.key), stamp());
    ASSERT_TRUE(d.done()) << d.message.toStdString();
    for (const auto& [col, v] : c.deleted) EXPECT_EQ(stock(cod1, col), v) << col.toStdString();
  }
}

// Re-registration takes the edited lines off first and then puts the stored ones back.
TEST_P(ReturnDocumentTest, EditingAReturn) {
  // The edited line's snapshot is taken between the two stock moves, so it can differ from the
  // final stock. Going from four to three, store 1 stands at 6, drops to 3 when the new line is
  // taken, and ends at 7 when the old four come back; the line keeps 6 and 3. Moving to store 2,
  // that store goes from 5 to 1 while store 1 returns to 10.
  struct Case {
    const char* name;
    QString location, count;
    std::map<QString, QString> after;  // the goods row after the edit
    QString lineBefore, lineAfter;     // the stored line's snapshot of its location
  };
  const Case cases[] = {
      {"four to three", kStore1, "3", {{"STO1", "7"}, {"STO2", "5"}}, "6", "3"},
      {"four to store 2", kStore2, "4", {{"STO1", "10"}, {"STO2", "1"}}, "5", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 cod1 = goodsRow(QString::fromUtf8(c.name), {{"STO1", "10"}, {"STO2", "5"}});
    ASSERT_TRUE(add(cod1, "4").added());
    const ReturnResult r = registerReturn();
    ASSERT_TRUE(r.done());
    ASSERT_EQ(stock(cod1, "STO1"), "6");

    // The result is the number of lines copied to the work table, here the return's single line.
    ASSERT_EQ(CopyReturnToWork(conn(), op(), r.key, true), 1);
    // The copied line has to go first: a second line for the same item and operator is refused as
    // a duplicate, even for another location.
    ASSERT_TRUE(DeleteReturnLine(conn(), 7, OperatorLines(conn(), 7).front().rid));
    // The price changes from 100 to 150 as well, so the new total cannot match the old one by
    // chance: 3 × 150 = 450 and 4 × 150 = 600, against 400 before.
    ASSERT_TRUE(add(cod1, c.count, c.location, "150").added());
    ReturnHeader h = header();
    h.supplier = QStringLiteral("پخش مهتاب");
    h.reference = QStringLiteral("F-13");
    const ReturnResult e = ReRegisterReturn(conn(), ref(r.key), h, stamp());
    ASSERT_TRUE(e.done()) << e.message.toStdString();
    // A notice is expected only where the ledger entry is already settled; this one is not.
    EXPECT_TRUE(e.notice.isEmpty());
    // An edit keeps the return's number and takes no new one.
    EXPECT_EQ(e.number, r.number);
    for (const auto& [col, v] : c.after) EXPECT_EQ(stock(cod1, col), v) << col.toStdString();
    const QString column = goods::LocationColumn(*ReturnLocation(c.location));
    EXPECT_EQ(lineColumn(r.key, 1, column), c.lineBefore);
    EXPECT_EQ(lineColumn(r.key, 1, QLatin1Char('1') + column), c.lineAfter);
    // Re-registration clears both work tables, so the operator starts the next return with no
    // lines left over.
    EXPECT_EQ(rows("BA") + rows("BAA"), 0);
    const auto row = FindReturn(conn(), r.key);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->editMark, kEditedMark);
    EXPECT_EQ(row->editedBy, op().name);
    EXPECT_EQ(row->total, purchases::LineTotal(*purchases::ParseCount(c.count), 150));
    // The unsettled entry follows the new total, supplier and reference.
    EXPECT_EQ(ledger(r.number, "BEDHKR"), QString::number(row->total));
    EXPECT_EQ(ledger(r.number, "NUMEFR"), h.supplier);
    EXPECT_EQ(ledger(r.number, "NUMFAM"), h.reference);
    // The reference is read again because the edit changed the stored edit number; the one used
    // for the edit would now be refused.
    ASSERT_TRUE(DeleteReturn(conn(), ref(r.key), stamp()).done());
  }
}

// Amounts as the line entry and the totals work them out.
TEST_P(ReturnDocumentTest, Amounts) {
  // Inputs are the typed texts. An empty price means the unit price is worked out from the amount;
  // an empty amount means the amount is worked out from the price. The unit and total of a refused
  // case are placeholders that are not compared.
  struct PriceCase {
    const char *count, *price, *amount;
    AddLineStatus status;
    Rials unit, total;
  };
  // Halves go to the even neighbour: 1.5 × 3 = 4.5 gives 4 and 2.5 × 1 gives 2. Where an amount is
  // typed it is kept exactly and only the unit price is rounded, so 1000 for 3 gives 333 with a
  // total of 1000, not 999. A zero count is refused, as there is nothing to divide the amount by.
  const PriceCase prices[] = {
      {"1.5", "3", "", AddLineStatus::kAdded, 3, 4},   // 4.5 to the even neighbour
      {"2.5", "1", "", AddLineStatus::kAdded, 1, 2},   // 2.5 likewise
      {"3", "", "1000", AddLineStatus::kAdded, 333, 1000},
      {"4", "", "1002", AddLineStatus::kAdded, 250, 1002},  // 250.5 to the even neighbour
      {"0", "", "1000", AddLineStatus::kBadCount, 0, 0},
      {"1 2", "5", "", AddLineStatus::kBadCount, 0, 0},
      {"2", "1 0", "", AddLineStatus::kBadAmount, 0, 0},
      {"2", "", "9 9", AddLineStatus::kBadAmount, 0, 0},
  };
  for (const PriceCase& c : prices) {
    const LinePriceResult r = PriceLine(c.count, c.price, c.amount);
    EXPECT_EQ(r.status, c.status) << c.count << " " << c.price << " " << c.amount;
    if (c.status != AddLineStatus::kAdded) continue;
    EXPECT_EQ(r.price.unitPrice, c.unit) << c.count;
    EXPECT_EQ(r.price.amount, c.total) << c.count;
  }
  EXPECT_EQ(DiscountFromPercent(12345, 100), 12345);
  // The order is goods, discount, then two sums that are added: 12345 - 12345 + 70 + 30 = 100. A
  // discount equal to the goods is still accepted.
  EXPECT_EQ(GrandTotal({12345, DiscountFromPercent(12345, 100), 70, 30}), Rials(100));
  // A discount of 101 on goods of 100 gives no total at all instead of -1.
  EXPECT_EQ(GrandTotal({100, 101, 0, 0}), std::nullopt);
  // Larger than 32 bits can hold, so the next sum would come out wrong if any step were narrowed.
  const Rials big = Rials(5'000'000'000);
  EXPECT_EQ(GrandTotal({big, 1, big, big}), Rials(15'000'000'000) - 1);

  // A bad count or amount adds nothing and says why.
  const qint64 cod1 = goodsRow("A", {{"STO1", "10"}});
  EXPECT_EQ(add(cod1, "1 2").message, kBadCountMessage);
  EXPECT_EQ(add(cod1, "2", kStore1, "1 0").message, kBadAmountMessage);
  EXPECT_EQ(add(cod1, "2", QStringLiteral("انبار9")).message, kUnknownLocationMessage);
  EXPECT_EQ(rows("BA"), 0);
  // A line amount beyond 32 bits is summed exactly.
  ASSERT_TRUE(add(cod1, "3", kStore1, "1500000000").added());
  EXPECT_EQ(GoodsTotal(conn(), 7), Rials(4'500'000'000));
  const ReturnResult r = registerReturn();
  ASSERT_TRUE(r.done());
  EXPECT_EQ(r.total, Rials(4'500'000'000));
  EXPECT_EQ(ledger(r.number, "BEDHKR"), "4500000000");
}

// Two operators may have the same item in their work lines at once; registering takes only the
// lines of the operator who registers. Ownership must be matched on the whole operator, since
// matching on the start of the name would mix 7 with 70.
TEST_P(ReturnDocumentTest, LinesAreTheOperatorsOwn) {
  const qint64 a = goodsRow("A", {{"STO1", "10"}});
  // Only a location's digit is turned into its name. An unknown digit and the full name itself
  // both give an empty string.
  EXPECT_EQ(LocationFromTyped("0"), kPharmacy);
  EXPECT_EQ(LocationFromTyped("2"), kStore2);
  EXPECT_EQ(LocationFromTyped("4"), QString());
  EXPECT_EQ(LocationFromTyped(kPharmacy), QString());
  // Operators 7 and 70 have display names that begin alike.
  ASSERT_TRUE(add(a, "1", kStore1, "100", 7).added());
  ASSERT_TRUE(add(a, "2", kStore1, "100", 70).added());
  // Refused although the location differs: one operator may have an item on one line only.
  // Operator 70's line for the same item was no obstacle.
  EXPECT_EQ(add(a, "1", kStore2, "100", 7).status, AddLineStatus::kDuplicate);
  const ReturnResult r = registerReturn(7);
  ASSERT_TRUE(r.done());
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"BA2-2\" WHERE \"NUMFA\" = ?", {r.key}).toInt(), 1);
  EXPECT_EQ(OperatorLines(conn(), 70).size(), 1u);
  // Only operator 7's single unit has left: 10 - 1 = 9. Operator 70's two are merely entered, and
  // entering a line moves no stock.
  EXPECT_EQ(stock(a, "STO1"), "9");
}

TEST_P(ReturnDocumentTest, NumbersAndLedger) {
  const qint64 a = goodsRow("A", {{"STO1", "100"}});
  // Nothing to register takes no number.
  EXPECT_EQ(registerReturn().status, ReturnStatus::kNoLines);
  ASSERT_TRUE(add(a, "1").added());
  const ReturnResult first = registerReturn();
  ASSERT_TRUE(add(a, "1").added());
  const ReturnResult second = registerReturn();
  // The refused attempt above took no number, so the first return still gets 1000.
  EXPECT_EQ(first.number, 1000);
  EXPECT_EQ(second.number, 1001);
  EXPECT_EQ(ledger(1000, "BEDHKR"), "100");
  EXPECT_EQ(ledger(1000, "JAMTOT"), "100");
  EXPECT_EQ(ledger(1000, "BESTAN"), "0");
  EXPECT_EQ(ledger(1000, "SABT"), accounts::kUnsettled);
  EXPECT_EQ(ledger(1000, "NUMEFR"), kSupplier);
  // Deleting the highest return frees no number, and its unsettled entry goes with it.
  ASSERT_TRUE(DeleteReturn(conn(), ref(second.key), stamp()).done());
  EXPECT_EQ(ledger(1001, "PRIMAR"), QString());
  ASSERT_TRUE(add(a, "1").added());
  // 1002 and not 1001 again: the next number does not come from the highest return still stored.
  EXPECT_EQ(registerReturn().number, 1002);

  // Entries of other kinds or numbers that begin alike are left alone.
  accounts::AppendLedgerEntry(conn(), {accounts::entry_kind::kPurchase, kSupplier, "X", 1000, "", "", kToday, 555});
  accounts::AppendLedgerEntry(conn(), {accounts::entry_kind::kPurchaseReturn, kSupplier, "X", 10001, "", "", kToday, 777});
  // The return's own line comes back to the work table, and item B is added to it, making 100 +
  // 100 = 200 in the ledger after re-registration.
  ASSERT_EQ(CopyReturnToWork(conn(), op(), first.key, true), 1);
  ASSERT_TRUE(add(goodsRow("B", {{"STO2", "5"}}), "1", kStore2).added());
  ASSERT_TRUE(ReRegisterReturn(conn(), ref(first.key), header(), stamp()).done());
  EXPECT_EQ(ledger(1000, "BEDHKR"), "200");
  EXPECT_EQ(field("SELECT \"BESTAN\" FROM \"HESAAB\" WHERE \"NOEFAC\" = ?", {accounts::entry_kind::kPurchase}).toInt(), 555);
  EXPECT_EQ(ledger(10001, "BEDHKR"), "777");

  // A settled entry keeps its amount and stays after deletion; the operator is told.
  conn().exec("UPDATE \"HESAAB\" SET \"SABT\" = ? WHERE \"SHOMAR\" = 1000", {accounts::kSettled});
  ASSERT_EQ(CopyReturnToWork(conn(), op(), first.key, true), 2);
  // The return is now worth 100 less, so a ledger amount that stays at 200 shows that the settled
  // entry was not rewritten.
  ASSERT_TRUE(DeleteReturnLine(conn(), 7, OperatorLines(conn(), 7).back().rid));
  const ReturnResult edited = ReRegisterReturn(conn(), ref(first.key), header(), stamp());
  ASSERT_TRUE(edited.done());
  EXPECT_EQ(edited.notice, kSettledKeptNotice);
  EXPECT_EQ(ledger(1000, "BEDHKR"), "200");
  const ReturnResult deleted = DeleteReturn(conn(), ref(first.key), stamp());
  ASSERT_TRUE(deleted.done());
  EXPECT_EQ(deleted.notice, kSettledStaysNotice);
  EXPECT_EQ(ledger(1000, "BEDHKR"), "200");
}

// A reference number typed with a Persian or an Arabic keyboard is kept in Latin digits,
// on the return and in the ledger, so that the archive and the look-ups find it.
TEST_P(ReturnDocumentTest, AReferenceIsKeptInLatinDigits) {
  const qint64 a = goodsRow("A", {{"STO1", "10"}});
  ASSERT_TRUE(add(a, "1").added());
  ReturnHeader h = header();
  // Persian digits here and Arabic ones in the edit below. They are separate Unicode ranges, so
  // each has to be converted; the Latin prefix stays as typed.
  h.reference = QStringLiteral("F-۱۲");
  const ReturnResult r = RegisterReturn(conn(), op(), h);
  ASSERT_TRUE(r.done());
  EXPECT_EQ(field("SELECT \"NUMFAM\" FROM \"BA2\"").toString(), "F-12");
  EXPECT_EQ(ledger(r.number, "NUMFAM"), "F-12");
  ASSERT_EQ(CopyReturnToWork(conn(), op(), r.key, true), 1);
  h.reference = QStringLiteral("٣٤");
  ASSERT_TRUE(ReRegisterReturn(conn(), ref(r.key), h, stamp()).done());
  EXPECT_EQ(field("SELECT \"NUMFAM\" FROM \"BA2\"").toString(), "34");
  EXPECT_EQ(ledger(r.number, "NUMFAM"), "34");
}

// The refusals run against one work line of 4 × 100 = 400. Each starts from a fresh header with a
// single fault, so the status can be tied to that fault.
TEST_P(ReturnDocumentTest, Refusals) {
  const qint64 a = goodsRow("A", {{"STO1", "10"}});
  ASSERT_TRUE(add(a, "4").added());
  ReturnHeader h = header();
  // There is no thirteenth month.
  h.date = "1403/13/01";
  EXPECT_EQ(RegisterReturn(conn(), op(), h).status, ReturnStatus::kBadDate);
  h = header();
  // The seventh month of the Persian calendar has 30 days, so the 31st is refused even though the
  // text is well formed.
  h.referenceDate = "1403/07/31";
  EXPECT_EQ(RegisterReturn(conn(), op(), h).status, ReturnStatus::kBadReferenceDate);
  h = header();
  // One more than the 400 of goods.
  h.discount = 401;
  EXPECT_EQ(RegisterReturn(conn(), op(), h).status, ReturnStatus::kDiscountTooLarge);
  h = header();
  // The header carries the goods total the operator was shown. It differs from the 400 of the
  // stored lines, so registration stops instead of recording a sum the operator did not see.
  h.shownGoods = 300;
  EXPECT_EQ(RegisterReturn(conn(), op(), h).status, ReturnStatus::kTotalChanged);
  // Longer than the return and the supplier's ledger keep them.
  const std::function<void(ReturnHeader&)> tooLong[] = {
      [](ReturnHeader& x) { x.reference = QString(101, QLatin1Char('7')); },
      [](ReturnHeader& x) { x.supplier = QString(purchases::kMaxSupplierText + 1, QChar(u'پ')); },
      [](ReturnHeader& x) { x.remarks = QString(2001, QLatin1Char('x')); },
  };
  for (const auto& make : tooLong) {
    h = header();
    make(h);
    const ReturnResult refused = RegisterReturn(conn(), op(), h);
    EXPECT_EQ(refused.status, ReturnStatus::kTooLong);
    EXPECT_FALSE(refused.message.isEmpty());
  }
  EXPECT_EQ(rows("BA2"), 0);
  EXPECT_EQ(rows("HESAAB"), 0);
  // The entered line survives every refusal, and it is the one registered just below.
  EXPECT_EQ(rows("BA"), 1);
  EXPECT_EQ(stock(a, "STO1"), "10");

  const ReturnResult r = registerReturn();
  ASSERT_TRUE(r.done());
  // Kept on purpose through the steps below: it stays valid after a refused edit and becomes stale
  // after a successful one.
  const ReturnRef loaded = ref(r.key);
  // An edit whose lines were all deleted is refused; the return stays as it was.
  ASSERT_EQ(CopyReturnToWork(conn(), op(), r.key, true), 1);
  ASSERT_TRUE(DeleteReturnLine(conn(), 7, OperatorLines(conn(), 7).front().rid));
  EXPECT_EQ(ReRegisterReturn(conn(), loaded, header(), stamp()).status, ReturnStatus::kNoLines);
  EXPECT_EQ(stock(a, "STO1"), "6");
  // The work copy emptied by another workstation's reset: F1 still takes back what is stored.
  ASSERT_TRUE(add(a, "1").added());
  // The old quantity must therefore come from the registered lines and not from the work copy: 6 -
  // 1 = 5 for the new line, then + 4 for the stored one gives 9.
  conn().exec("DELETE FROM \"BAA\"");
  ASSERT_TRUE(ReRegisterReturn(conn(), loaded, header(), stamp()).done());
  EXPECT_EQ(stock(a, "STO1"), "9");
  // A return changed since it was loaded, or deleted, is refused.
  EXPECT_EQ(DeleteReturn(conn(), loaded, stamp()).status, ReturnStatus::kChanged);
  ASSERT_TRUE(DeleteReturn(conn(), ref(r.key), stamp()).done());
  // A deleted return is reported as gone and not as changed, whatever edit number the caller
  // holds.
  EXPECT_EQ(DeleteReturn(conn(), {r.key, 1}, stamp()).status, ReturnStatus::kGone);
  EXPECT_EQ(stock(a, "STO1"), "10");
  // The log holds the return's own date digits and who deleted it.
  EXPECT_EQ(field("SELECT \"TARIK1\" FROM \"ZBA2\"").toString(), "14030510");
  EXPECT_EQ(field("SELECT \"OPRATO\" FROM \"ZBA2\"").toString(), op().name);
  EXPECT_EQ(field("SELECT \"SHOMAR\" FROM \"ZBA2\"").toLongLong(), r.number);
}

// Registration, re-registration and deletion each fail right after moving stock, and each must
// roll back completely. The later calls also depend on this, since they need the work lines and
// the stored return that the earlier failures left in place.
TEST_P(ReturnDocumentTest, AFailureAfterTheStockMovedChangesNothing) {
  const qint64 a = goodsRow("A", {{"STO1", "10"}});
  ASSERT_TRUE(add(a, "4").added());
  const ReturnResult r = registerReturn();
  ASSERT_TRUE(r.done());
  ASSERT_EQ(CopyReturnToWork(conn(), op(), r.key, true), 1);
  ASSERT_TRUE(add(goodsRow("B", {{"STO2", "3"}}), "1", kStore2).added());
  // Taken after all the setup, so that the only changes it could reveal are those of the three
  // failing calls.
  const QString before = state(a);
  // The hook stays set for all three calls; the fixture's TearDown clears it so that it cannot
  // leak into another test.
  SetAfterStockMovedHookForTesting([](db::Connection&) { throw std::runtime_error("injected"); });
  EXPECT_THROW(registerReturn(), std::runtime_error);
  EXPECT_EQ(state(a), before);
  EXPECT_THROW(ReRegisterReturn(conn(), ref(r.key), header(), stamp()), std::runtime_error);
  EXPECT_EQ(state(a), before);
  EXPECT_THROW(DeleteReturn(conn(), ref(r.key), stamp()), std::runtime_error);
  EXPECT_EQ(state(a), before);
}

// Two operators register 100 returns each at the same time. Numbers must be unique and without
// gaps, stock moves must not overwrite each other, and no call may fail, for example through a
// deadlock.
TEST_P(ReturnDocumentTest, TwoWorkstationsRegisteringAtOnce) {
  const qint64 a = goodsRow("A", {{"STO1", "1000"}, {"SUPDRU", "1000"}});
  const qint64 b = goodsRow("B", {{"STO1", "1000"}, {"SUPDRU", "1000"}});
  constexpr int kReturns = 100;
  std::latch start(2);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([&, w] {
      // Each thread has a connection of its own; the fixture's shared one is used again only after
      // the threads are joined.
      auto cn = testdb_->connect();
      // Separate operators, so neither thread registers or duplicates the other's lines.
      const qint64 owner = 100 + w;
      // Waits until both threads are connected, so that their registrations overlap.
      start.arrive_and_wait();
      for (int i = 0; i < kReturns; ++i) {
        try {
          // In opposite orders, so that only the locking order keeps them apart.
          const qint64 first = w == 0 ? a : b, second = w == 0 ? b : a;
          if (!add(first, "2", kStore1, "100", owner, cn.get()).added() ||
              !add(second, "1", kPharmacy, "100", owner, cn.get()).added() || !registerReturn(owner, cn.get()).done())
            ++failures;
        } catch (const std::exception& e) {
          ++failures;
          // Caught inside the thread, because an exception leaving a thread function ends the
          // whole program.
          ADD_FAILURE() << e.what();
        }
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(rows("BA2"), 2 * kReturns);
  // 200 distinct numbers with a lowest of 1000 and a highest of 1199 leave no room for a gap.
  EXPECT_EQ(field("SELECT COUNT(DISTINCT \"SHOMAR\") FROM \"BA2\"").toInt(), 2 * kReturns);
  EXPECT_EQ(field("SELECT MIN(\"SHOMAR\") FROM \"BA2\"").toInt(), 1000);
  EXPECT_EQ(field("SELECT MAX(\"SHOMAR\") FROM \"BA2\"").toInt(), 1000 + 2 * kReturns - 1);
  EXPECT_EQ(rows("HESAAB"), 2 * kReturns);
  // Counts the entries whose number and amount both agree with a return, so an entry written with
  // another return's total would be missed from the count.
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"HESAAB\" h JOIN \"BA2\" b ON b.\"SHOMAR\" = h.\"SHOMAR\" "
                  "AND b.\"JAMTOT\" = h.\"BEDHKR\"").toInt(),
            2 * kReturns);
  EXPECT_EQ(rows("BA2-2"), 4 * kReturns);
  EXPECT_EQ(rows("BA"), 0);
  // Each item is the first line of one thread and the second of the other. Over 100 returns it
  // loses 2 each time from store 1 and 1 each time from the pharmacy: 1000 - 200 = 800, 1000 - 100
  // = 900, and 2000 - 300 = 1700 in all.
  for (qint64 cod1 : {a, b}) {
    EXPECT_EQ(stock(cod1, "STO1"), QString::number(1000 - 2 * kReturns));
    EXPECT_EQ(stock(cod1, "SUPDRU"), QString::number(1000 - kReturns));
    EXPECT_EQ(stock(cod1, "SUPPLY"), QString::number(2000 - 3 * kReturns));
  }
}

TEST_P(ReturnDocumentTest, TwoWorkstationsDeletingOneReturn) {
  const qint64 a = goodsRow("A", {{"STO1", "10"}});
  ASSERT_TRUE(add(a, "4").added());
  const ReturnResult r = registerReturn();
  // Both threads delete with this one reference, as two workstations that loaded the same return
  // would.
  const ReturnRef loaded = ref(r.key);
  std::latch start(2);
  std::atomic<int> done{0}, gone{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([&, w] {
      auto cn = testdb_->connect();
      start.arrive_and_wait();
      try {
        const ReturnResult d = DeleteReturn(*cn, loaded, stamp(20 + w));
        if (d.done()) ++done;
        if (d.status == ReturnStatus::kGone) ++gone;
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
    });
  for (auto& t : threads) t.join();
  // Exactly one deletion wins, and the other finds the return gone instead of failing with an
  // error.
  EXPECT_EQ(done.load(), 1);
  EXPECT_EQ(gone.load(), 1);
  // The four units come back once; a second deletion taking effect would give 14.
  EXPECT_EQ(stock(a, "STO1"), "10");
  EXPECT_EQ(rows("ZBA2"), 1);
  EXPECT_EQ(rows("HESAAB"), 0);
}

// With the first argument true, right "2" is refused when the two dates differ and allowed when
// they are the same. "25" is allowed, so the right is compared as a whole and not by its first
// digit. With false, the dates do not matter.
TEST_P(ReturnDocumentTest, Rights) {
  const QString yesterday = QStringLiteral("1403/05/09");
  EXPECT_FALSE(MayChangeReturn(true, "2", kToday, yesterday));
  EXPECT_TRUE(MayChangeReturn(true, "2", kToday, kToday));
  EXPECT_TRUE(MayChangeReturn(true, "1", kToday, yesterday));
  EXPECT_TRUE(MayChangeReturn(true, "25", kToday, yesterday));
  EXPECT_TRUE(MayChangeReturn(false, "2", kToday, yesterday));
}

// An item named by a return's lines, being entered or registered, is not deleted from the
// goods even when no stock is left of it.
TEST_P(ReturnDocumentTest, AnItemOnAReturnStaysInTheGoods) {
  const qint64 entered = goodsRow(QStringLiteral("ENTERED"), {{"STO1", "2"}});
  const qint64 returned = goodsRow(QStringLiteral("RETURNED"), {{"STO1", "2"}});
  ASSERT_TRUE(add(returned, "2").added());
  ASSERT_TRUE(registerReturn().done());
  // Entered only after the other return is registered, since registration would have taken this
  // line along with it. The line itself moves no stock, so the item's stock still has to be set to
  // zero by hand.
  ASSERT_TRUE(add(entered, "1").added());
  // No stock left of either (the return took the other's).
  testsupport::StageStock(conn(), entered, goods::StockMove::Set(goods::Location::kStore1, *goods::ParseCount("0")));
  const struct {
    qint64 cod1;
    const char* table;
  } cases[] = {{entered, "BA"}, {returned, "BA2-2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const goods::DeleteGoodsResult r = goods::DeleteGoodsItem(conn(), c.cod1, testsupport::ListedRow(conn(), "D", "COD1", c.cod1));
    EXPECT_EQ(r.status, goods::DeleteGoodsStatus::kOnDocuments);
    // The result names the table that holds the item back: the work lines for one, the registered
    // lines for the other.
    EXPECT_EQ(r.table, QLatin1String(c.table));
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(field("SELECT COUNT(*) FROM \"D\" WHERE \"COD1\" = ?", {c.cod1}).toInt(), 1);
  }
}

// Runs every test above once for each backend, with the backend's name in the test name.
INSTANTIATE_TEST_SUITE_P(Backends, ReturnDocumentTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
