/*
 * Checks how a dataset opens, pages, edits, posts, deletes and refreshes rows, and how the row
 * deletion and the transactions beneath it behave, with the same tests run on each database
 * backend. Each fixture gives its table through migrations(), and the tests work on it through
 * conn_; those about other workstations open a second connection with testdb_->connect(). A
 * dataset gets its SQL, bound values, key table and write permission before open(), and is then
 * moved, edited and posted. Results are mostly read back by a separate statement, so that what the
 * dataset holds in memory cannot pass for what was stored.
 */
#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "tests/support/test_db.h"

#include <QSet>
#include <set>

using db::Dataset;
using db::Dialect;
using db::Query;

namespace {

// Fixture with one small table for the dataset tests. OPRATO has no default and addRows() leaves
// it out, so it is null unless a test fills it; SALE has the default 7, which shows whether values
// filled in by the database are read back.
class DatasetTest : public testsupport::DatabaseTest {
 protected:
  // The table name holds a hyphen and one column starts with a digit, so both are valid SQL only
  // inside double quotes. Statements in the tests must quote them the same way.
  std::vector<db::Migration> migrations() const override {
    return {{"t", 1,
             {"CREATE TABLE \"FA2-2\" (\"RID\" {ID}, \"NAME1\" VARCHAR(80), \"1SUPPLY\" TEXT, "
              "\"SALE\" BIGINT DEFAULT 7, \"OPRATO\" VARCHAR(60))"},
             {}}};
  }
  // Writes n rows whose text order is their number order: the number is padded to four digits, so
  // "item 0009" comes before "item 0010", which holds up to 9999. SALE is the number times 1000,
  // so row 199 has 199000. Tests work out the row expected at a position from this.
  void addRows(int n) {
    for (int i = 0; i < n; ++i)
      conn_->exec("INSERT INTO \"FA2-2\" (\"NAME1\", \"1SUPPLY\", \"SALE\") VALUES (?, ?, ?)",
                  {QStringLiteral("item %1").arg(i, 4, 10, QChar('0')), QString::number(i), qlonglong(i) * 1000});
  }
};

TEST_P(DatasetTest, AppendEditPostDeleteRoundTrip) {
  Dataset ds(conn_.get());
  ds.setSql("SELECT * FROM \"FA2-2\" ORDER BY \"RID\"");
  ds.setKeyTable("FA2-2", "RID");
  ds.setWritable(true);
  ds.open();
  EXPECT_TRUE(ds.isEmpty());

  ds.append();
  ds.setValue("NAME1", "آموکسي سيلين");
  ds.setValue("1SUPPLY", "12.5");
  ds.post();
  EXPECT_EQ(ds.state(), Dataset::Browse);
  EXPECT_FALSE(ds.value("RID").isNull());
  // SALE was never set on the new row, so 7 can only have come from the table's default, read back
  // after the insert.
  EXPECT_EQ(ds.value("SALE").toLongLong(), 7) << "defaults filled by the database are read back";

  ds.edit();
  // Nine thousand million does not fit in 32 bits (the largest signed value is 2147483647), so
  // this also checks that the number stays 64 bits wide on its way in and out.
  ds.setValue("sale", qlonglong(9000000000LL));  // column names match without letter case
  ds.post();

  // A second dataset reads the row from the database; asking ds again would show only what it
  // keeps in memory.
  Dataset check(conn_.get());
  check.setSql("SELECT * FROM \"FA2-2\" WHERE \"NAME1\" = :n");
  check.bind(":n", "آموکسي سيلين");
  check.open();
  ASSERT_EQ(check.recordCount(), 1);
  EXPECT_EQ(check.text("1SUPPLY"), "12.5");
  EXPECT_EQ(check.value("SALE").toLongLong(), 9000000000LL);

  ds.remove();
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"FA2-2\"").toInt(), 0);
}

// cancel() has two cases: on an edit it brings back the values as read, on an append it takes the
// new row out of the list again, so the count returns to 2. The last query makes sure that the
// edited text never reached the table.
TEST_P(DatasetTest, CancelDropsPendingChanges) {
  addRows(2);
  Dataset ds(conn_.get());
  ds.setSql("SELECT * FROM \"FA2-2\" ORDER BY \"RID\"");
  ds.setKeyTable("FA2-2", "RID");
  ds.setWritable(true);
  ds.open();
  ds.edit();
  ds.setValue("NAME1", "changed");
  ds.cancel();
  EXPECT_EQ(ds.text("NAME1"), "item 0000");
  ds.append();
  ds.cancel();
  EXPECT_EQ(ds.recordCount(), 2);
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"FA2-2\" WHERE \"NAME1\" = 'changed'").toInt(), 0);
}

// With 250 rows and pages of 40, the walk needs six full pages and a last one of 10. The loop
// never asks for a page itself: next() has to fetch when it passes the last row read, and eof()
// may turn true only after row 250.
TEST_P(DatasetTest, FetchesInPagesAndMovesThroughRows) {
  addRows(250);
  Dataset ds(conn_.get());
  ds.setPageSize(40);
  ds.setSql("SELECT \"RID\", \"NAME1\" FROM \"FA2-2\" ORDER BY \"NAME1\"");
  ds.setKeyTable("FA2-2", "RID");
  ds.open();
  EXPECT_EQ(ds.fetchedCount(), 40) << "only the first page is read on open";
  EXPECT_TRUE(ds.canFetchMore());
  // Other statements on the same connection while the rest is still unread.
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"FA2-2\"").toInt(), 250);
  // Changes a column that is not in the sort order, so no row moves between pages and the count of
  // 250 stays exact.
  conn_->exec("UPDATE \"FA2-2\" SET \"SALE\" = 1 WHERE \"NAME1\" = 'item 0000'");
  int seen = 0;
  for (ds.first(); !ds.eof(); ds.next()) ++seen;
  EXPECT_EQ(seen, 250);
  EXPECT_EQ(ds.recordCount(), 250);
  EXPECT_TRUE(ds.last());
  EXPECT_EQ(ds.text("NAME1"), "item 0249");
  EXPECT_TRUE(ds.prior());
  EXPECT_EQ(ds.text("NAME1"), "item 0248");
}

TEST_P(DatasetTest, ARollbackWhileRowsAreUnreadLosesNone) {
  addRows(120);
  Dataset ds(conn_.get());
  ds.setPageSize(25);
  ds.setSql("SELECT \"RID\", \"NAME1\" FROM \"FA2-2\" ORDER BY \"NAME1\"");
  ds.setKeyTable("FA2-2", "RID");
  ds.open();
  ASSERT_TRUE(ds.canFetchMore());
  {
    // Never committed, so leaving the scope rolls the insert back while 95 of the 120 rows are
    // still unread. The row 'zz' would sort after "item 0119", so both the count and the last row
    // would show it if it had stayed.
    db::Transaction tx(*conn_);  // another action on the same connection fails
    conn_->exec("INSERT INTO \"FA2-2\" (\"NAME1\") VALUES ('zz')");
  }
  EXPECT_EQ(ds.recordCount(), 120);
  ds.last();
  EXPECT_EQ(ds.text("NAME1"), "item 0119");
}

// Ten rows are read, then "item 0003" is removed. A next page found by counting ten rows from the
// start would now begin at "item 0011", since "item 0010" has moved up one place; the next page
// must go on from the last row read instead.
TEST_P(DatasetTest, DeletingWhileReadingInPagesSkipsNoRow) {
  addRows(25);
  Dataset ds(conn_.get());
  ds.setPageSize(10);
  ds.setSql("SELECT * FROM \"FA2-2\" WHERE \"SALE\" >= :min ORDER BY \"NAME1\"");
  // Every row from addRows() meets this condition, so it leaves none out; it is here so that the
  // later pages are read from a statement with a bound value.
  ds.bind(":min", 0);
  ds.setKeyTable("FA2-2", "RID");
  ds.setWritable(true);
  ds.open();
  ds.moveTo(3);
  ds.remove();
  QStringList names;
  for (ds.first(); !ds.eof(); ds.next()) names << ds.text("NAME1");
  EXPECT_EQ(names.size(), 24);
  EXPECT_FALSE(names.contains("item 0003"));
  EXPECT_TRUE(names.contains("item 0010")) << "the first row of the next page is still read";
}

// Two texts try to end the quoted string, the other two are LIKE wildcards. Unescaped, "%" would
// match all three rows and "_tem 0001" would match "item 0001"; escaped, they match only
// themselves, so no row is found. The "%" added after escaping stays a wildcard. The final count
// shows that the DROP did not run.
TEST_P(DatasetTest, BoundValuesAreNeverSqlText) {
  addRows(3);
  const char* hostile[] = {"' OR '1'='1", "x'); DROP TABLE \"FA2-2\"; --", "%", "_tem 0001"};
  for (const char* text : hostile) {
    Dataset ds(conn_.get());
    ds.setSql("SELECT * FROM \"FA2-2\" WHERE \"NAME1\" LIKE :p ESCAPE '\\'");
    ds.bind(":p", Dialect::escapeLike(QString::fromUtf8(text)) + "%");
    ds.open();
    EXPECT_EQ(ds.recordCount(), 0) << text;
  }
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"FA2-2\"").toInt(), 3);
}

// Pages read while another workstation inserts and deletes: the order has ties and
// nulls, and every row that is there throughout comes exactly once.
TEST_P(DatasetTest, PagesSeeEveryLastingRowOnceWhileOthersWrite) {
  struct Case {
    const char* order;
  };
  // Sort orders that do not tell rows apart by themselves. SALE takes seven values and null over
  // 2000 rows, about 260 rows for each value, so a page of 100 ends in the middle of equal values
  // and the key has to decide where the next one begins. In the last case, 2 means the second
  // selected column, SALE.
  const Case cases[] = {
      {"\"SALE\""},                                // ties, nulls
      {"\"SALE\" DESC, \"OPRATO\""},               // ties in both, nulls in both
      {"lower(\"FA2-2\".\"OPRATO\") DESC"},       // an expression, qualified
      {"2 ASC"},                                   // by position
  };
  auto other = testdb_->connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    conn_->exec("DELETE FROM \"FA2-2\"");
    {
      db::Transaction tx(*conn_);
      for (int i = 0; i < 2000; ++i) {
        const QVariant sale = i % 13 == 0 ? QVariant() : QVariant(qlonglong(i % 7));
        const QVariant who = i % 11 == 0 ? QVariant() : QVariant(QStringLiteral("Op%1").arg(i % 3));
        conn_->exec("INSERT INTO \"FA2-2\" (\"NAME1\", \"SALE\", \"OPRATO\") VALUES (?, ?, ?)",
                    {QStringLiteral("r%1").arg(i), sale, who});
      }
      // Without the commit the rows would be rolled back at the end of this scope, and neither the
      // lists below nor the other connection would find them.
      tx.commit();
    }
    // One row in five is to be deleted during the walk, about 400 of the 2000. Only the lasting
    // rows must be seen; a doomed row may be seen or not, depending on whether the walk reaches it
    // before its deletion.
    std::set<qlonglong> lasting, doomed;
    {
      Dataset all(conn_.get());
      all.setSql("SELECT \"RID\" FROM \"FA2-2\"");
      all.open();
      for (all.first(); !all.eof(); all.next()) {
        const qlonglong rid = all.value("RID").toLongLong();
        (rid % 5 == 0 ? doomed : lasting).insert(rid);
      }
    }
    Dataset ds(conn_.get());
    ds.setSql(QStringLiteral("SELECT \"RID\", \"SALE\", \"OPRATO\" FROM \"FA2-2\" ORDER BY %1").arg(c.order));
    ds.setKeyTable("FA2-2", "RID");
    ds.open();
    ASSERT_EQ(ds.fetchedCount(), 100) << "read by pages, not whole";
    // A multiset keeps repeated keys; a plain set would hide a row that came twice.
    std::multiset<qlonglong> seen;
    auto toDelete = doomed.begin();
    int step = 0;
    for (ds.first(); !ds.eof(); ds.next()) {
      seen.insert(ds.value("RID").toLongLong());
      // Writes happen only on the last row of each page: recNo() counts from 0, so these are rows
      // 99, 199 and so on. This relies on the page of 100 checked above.
      if (ds.recNo() % 100 != 99) continue;
      // Between two pages: rows come and go around every sort value.
      ++step;
      for (int j = 0; j < 20 && toDelete != doomed.end(); ++j, ++toDelete)
        other->exec("DELETE FROM \"FA2-2\" WHERE \"RID\" = ?", {*toDelete});
      // The new rows take the sort values 0 to 6 and null, so they fall both before and after the
      // place the walk has reached. Whether they are seen is left open; they only must not come
      // twice.
      for (int j = 0; j < 15; ++j)
        other->exec("INSERT INTO \"FA2-2\" (\"NAME1\", \"SALE\", \"OPRATO\") VALUES (?, ?, ?)",
                    {QStringLiteral("new%1-%2").arg(step).arg(j), j % 4 == 0 ? QVariant() : QVariant(qlonglong(j % 7)),
                     j % 5 == 0 ? QVariant() : QVariant(QStringLiteral("Op%1").arg(j % 3))});
    }
    int twice = 0, missing = 0;
    for (qlonglong rid : seen) twice += seen.count(rid) > 1 ? 1 : 0;
    for (qlonglong rid : lasting) missing += seen.count(rid) == 0 ? 1 : 0;
    EXPECT_EQ(twice, 0) << "no row twice";
    EXPECT_EQ(missing, 0) << "no lasting row left out";
    // Proves that the writes really ran between pages: the 1600 or so lasting rows alone fill 16
    // pages, and each full page adds one step.
    EXPECT_GT(step, 15);
  }
}

// In descending order the row at position p is item 999 - p: position 500 is "item 0499" and
// position 800 is "item 0199". After opening, only ten rows are read, so last() must jump over
// nearly all of them and still give the right numbers to the rows between.
TEST_P(DatasetTest, LastReadsTheRestAtOnceAndRefreshFindsADistantRow) {
  addRows(1000);
  Dataset ds(conn_.get());
  ds.setPageSize(10);
  ds.setSql("SELECT * FROM \"FA2-2\" WHERE \"SALE\" >= :min ORDER BY \"NAME1\" DESC");
  ds.bind(":min", 0);
  ds.setKeyTable("FA2-2", "RID");
  ds.open();
  EXPECT_EQ(ds.fetchedCount(), 10);
  ASSERT_TRUE(ds.last());
  EXPECT_EQ(ds.text("NAME1"), "item 0000");
  EXPECT_EQ(ds.recNo(), 999);
  EXPECT_FALSE(ds.canFetchMore());
  EXPECT_EQ(Dataset::displayText(ds.valueAt(500, ds.fieldIndex("NAME1"))), "item 0499") << "a row between, read when looked at";
  // Written after last() has passed over the row, so "fresh" can only show if the row's values are
  // read when it is looked at, not when it was passed.
  conn_->exec("UPDATE \"FA2-2\" SET \"1SUPPLY\" = 'fresh' WHERE \"NAME1\" = 'item 0199'");
  EXPECT_EQ(Dataset::displayText(ds.valueAt(800, ds.fieldIndex("1SUPPLY"))), "fresh");
  // Position 900 is far beyond the first page of ten, so refresh() has to look further than the
  // rows it first reads to find the key again.
  ds.moveTo(900);
  const QVariant key = ds.value("RID");
  ds.refresh();
  EXPECT_EQ(ds.value("RID"), key);
  EXPECT_EQ(ds.recNo(), 900);
}

// Rows passed over by last() are at first only their key, here a middle column: looked
// at, each shows every column, the ones before the key and after it; a row removed
// meanwhile shows its key and empty columns instead of failing.
TEST_P(DatasetTest, RowsReadFarAheadShowEveryColumnWhenLookedAt) {
  addRows(300);
  Dataset ds(conn_.get());
  ds.setPageSize(20);
  ds.setSql("SELECT \"NAME1\", \"RID\", \"SALE\", \"1SUPPLY\" FROM \"FA2-2\" ORDER BY \"NAME1\"");
  ds.setKeyTable("FA2-2", "RID");
  ds.open();
  ASSERT_TRUE(ds.last());
  EXPECT_EQ(ds.text("NAME1"), "item 0299");
  EXPECT_EQ(ds.text("SALE"), "299000");
  // Row 150 is deleted after last() has passed it but before any of its columns is looked at, so
  // its key is all that can be shown.
  conn_->exec("DELETE FROM \"FA2-2\" WHERE \"NAME1\" = 'item 0150'");
  const int name = ds.fieldIndex("NAME1"), rid = ds.fieldIndex("RID"), sale = ds.fieldIndex("SALE"),
            supply = ds.fieldIndex("1SUPPLY");
  EXPECT_EQ(Dataset::displayText(ds.valueAt(100, name)), "item 0100");
  EXPECT_EQ(Dataset::displayText(ds.valueAt(100, supply)), "100");
  EXPECT_EQ(Dataset::displayText(ds.valueAt(200, sale)), "200000");
  EXPECT_FALSE(ds.valueAt(150, rid).isNull()) << "the removed row keeps its key";
  EXPECT_TRUE(ds.valueAt(150, supply).isNull());
  EXPECT_TRUE(ds.valueAt(150, name).isNull());
  // The removed row keeps its place in the list, so the rows after it are not shifted: position
  // 151 is still "item 0151".
  ASSERT_TRUE(ds.moveTo(151));
  EXPECT_EQ(ds.text("1SUPPLY"), "151");
}

// An edit posted over a row that another workstation removed or changed meanwhile is
// refused and overwrites nothing; the edit stays pending.  A change to another column
// does not stand in the way and is kept.
TEST_P(DatasetTest, PostRefusesARowChangedOrRemovedElsewhere) {
  // The edit below sets SALE and OPRATO but not NAME1. A change elsewhere to either of the first
  // two must refuse the post; a change to NAME1 must not. OPRATO is read as null, and since SQL's
  // = is never true for null, its check needs a comparison that knows nulls.
  enum Elsewhere { Removed, SameColumnChanged, NullColumnFilled, OtherColumnChanged };
  struct Case {
    Elsewhere what;
    bool refused;
  };
  const Case cases[] = {{Removed, true}, {SameColumnChanged, true}, {NullColumnFilled, true}, {OtherColumnChanged, false}};
  auto other = testdb_->connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.what));
    conn_->exec("DELETE FROM \"FA2-2\"");
    conn_->exec("INSERT INTO \"FA2-2\" (\"NAME1\", \"SALE\", \"OPRATO\") VALUES ('a', 100, NULL)");
    Dataset ds(conn_.get());
    ds.setSql("SELECT * FROM \"FA2-2\" ORDER BY \"RID\"");
    ds.setKeyTable("FA2-2", "RID");
    ds.setWritable(true);
    ds.open();
    const QVariant rid = ds.value("RID");
    ds.edit();
    ds.setValue("SALE", qlonglong(150));
    ds.setValue("OPRATO", "me");
    switch (c.what) {
      case Removed: other->exec("DELETE FROM \"FA2-2\" WHERE \"RID\" = ?", {rid}); break;
      case SameColumnChanged: other->exec("UPDATE \"FA2-2\" SET \"SALE\" = 120 WHERE \"RID\" = ?", {rid}); break;
      case NullColumnFilled: other->exec("UPDATE \"FA2-2\" SET \"OPRATO\" = 'them' WHERE \"RID\" = ?", {rid}); break;
      case OtherColumnChanged: other->exec("UPDATE \"FA2-2\" SET \"NAME1\" = 'b' WHERE \"RID\" = ?", {rid}); break;
    }
    if (c.refused) {
      try {
        ds.post();
        ADD_FAILURE() << "post succeeded";
      } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), Dataset::kRowChangedElsewhere);
      }
      EXPECT_EQ(ds.state(), Dataset::Edit) << "the edit stays for the user to look again";
      EXPECT_EQ(ds.value("SALE").toLongLong(), 150);
      EXPECT_THROW(ds.first(), db::DbError) << "moving does not slip it through";
      // Read through the other connection, which sees only committed data: 120 is the other
      // workstation's value, 100 the untouched one, and a removed row gives null. The edit's 150
      // must not appear.
      const QVariant stored = other->scalar("SELECT \"SALE\" FROM \"FA2-2\" WHERE \"RID\" = ?", {rid});
      if (c.what == Removed) EXPECT_TRUE(stored.isNull());
      else EXPECT_EQ(stored.toLongLong(), c.what == SameColumnChanged ? 120 : 100);
      ds.cancel();
      ds.refresh();
    } else {
      ds.post();
      EXPECT_EQ(other->scalar("SELECT \"SALE\" FROM \"FA2-2\" WHERE \"RID\" = ?", {rid}).toLongLong(), 150);
      // A post that wrote back the whole row as read would put 'a' here again.
      EXPECT_EQ(other->scalar("SELECT \"NAME1\" FROM \"FA2-2\" WHERE \"RID\" = ?", {rid}).toString(), "b");
    }
  }
}

// A deletion goes only while the row holds every value the list shows: a change of any
// column elsewhere, a null filled or the row removed refuses it and leaves the row listed
// as read; a null shown as empty is the empty text stored, and a value the statement
// computed is no column to compare.
TEST_P(DatasetTest, RemoveRefusesARowChangedOrRemovedElsewhere) {
  enum Elsewhere { Nothing, Removed, ColumnChanged, NullColumnFilled, NullColumnEmptied, SameValueWritten };
  struct Case {
    Elsewhere what;
    bool refused;
  };
  // The comparison goes by value, not by whether the row was written: writing the same 'a' again
  // does not stand in the way. Null and the empty text count as equal since the list shows both
  // alike, while null turned into 'them' is a change.
  const Case cases[] = {{Nothing, false},         {Removed, true},           {ColumnChanged, true},
                        {NullColumnFilled, true}, {NullColumnEmptied, false}, {SameValueWritten, false}};
  auto other = testdb_->connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.what));
    conn_->exec("DELETE FROM \"FA2-2\"");
    conn_->exec("INSERT INTO \"FA2-2\" (\"NAME1\", \"SALE\", \"OPRATO\") VALUES ('a', 100, NULL)");
    conn_->exec("INSERT INTO \"FA2-2\" (\"NAME1\", \"SALE\", \"OPRATO\") VALUES ('b', 200, NULL)");
    Dataset ds(conn_.get());
    // TWICE exists only in this statement. If remove() compared it with the table, the deletion
    // would fail even when nothing had changed.
    ds.setSql("SELECT \"FA2-2\".*, \"SALE\" * 2 AS \"TWICE\" FROM \"FA2-2\" ORDER BY \"RID\"");
    ds.setKeyTable("FA2-2", "RID");
    ds.setWritable(true);
    ds.open();
    const QVariant rid = ds.value("RID");
    switch (c.what) {
      case Nothing: break;
      case Removed: other->exec("DELETE FROM \"FA2-2\" WHERE \"RID\" = ?", {rid}); break;
      case ColumnChanged: other->exec("UPDATE \"FA2-2\" SET \"SALE\" = 120 WHERE \"RID\" = ?", {rid}); break;
      case NullColumnFilled: other->exec("UPDATE \"FA2-2\" SET \"OPRATO\" = 'them' WHERE \"RID\" = ?", {rid}); break;
      case NullColumnEmptied: other->exec("UPDATE \"FA2-2\" SET \"OPRATO\" = '' WHERE \"RID\" = ?", {rid}); break;
      case SameValueWritten: other->exec("UPDATE \"FA2-2\" SET \"NAME1\" = 'a' WHERE \"RID\" = ?", {rid}); break;
    }
    if (c.refused) {
      try {
        ds.remove();
        ADD_FAILURE() << "the row was deleted";
      } catch (const db::RowRefused& e) {
        EXPECT_EQ(e.message(), Dataset::kRowChangedElsewhere);
      }
      EXPECT_EQ(ds.value("RID"), rid) << "the row stays listed as read";
      EXPECT_EQ(ds.text("NAME1"), "a");
      EXPECT_EQ(ds.recordCount(), 2);
      // In the Removed case the other workstation took one row itself, so one is left; in the
      // others both must still be there. The list above counts two either way, because a refused
      // removal does not drop the row from it.
      const int left = c.what == Removed ? 1 : 2;
      EXPECT_EQ(other->scalar("SELECT COUNT(*) FROM \"FA2-2\"").toInt(), left) << "nothing deleted";
    } else {
      ds.remove();
      EXPECT_EQ(other->scalar("SELECT COUNT(*) FROM \"FA2-2\" WHERE \"RID\" = ?", {rid}).toInt(), 0);
      EXPECT_EQ(other->scalar("SELECT COUNT(*) FROM \"FA2-2\"").toInt(), 1) << "the other row stays";
      // After the removal the current row is the one that followed it.
      EXPECT_EQ(ds.text("NAME1"), "b");
    }
  }
}

// The rule beneath the lists' deletions: every column given is compared, a further
// condition as well, and a check of the row deletes nothing.
TEST_P(DatasetTest, ARowDeletionComparesEveryColumnListedAndItsFurtherCondition) {
  conn_->exec("INSERT INTO \"FA2-2\" (\"NAME1\", \"1SUPPLY\", \"SALE\") VALUES ('a', 'x', 100)");
  const QVariant rid = conn_->scalar("SELECT \"RID\" FROM \"FA2-2\"");
  // The values as a list would hold them, null included. The stale copy differs in a single
  // column, which is enough to refuse the deletion.
  db::RowValues listed;
  listed.set("name1", "a");  // names without regard to letter case
  listed.set("1SUPPLY", "x");
  listed.set("SALE", qlonglong(100));
  listed.set("OPRATO", QVariant());
  listed.set("NOT A COLUMN", "computed by the list");
  db::RowValues stale = listed;
  stale.set("1SUPPLY", "y");
  using Outcome = db::RowDelete::Outcome;
  EXPECT_FALSE(db::RowDelete("FA2-2", "RID", rid, stale).held(*conn_));
  EXPECT_EQ(db::RowDelete("FA2-2", "RID", rid, stale).run(*conn_), Outcome::kRefused);
  db::RowDelete bound("FA2-2", "RID", rid, listed);
  // All listed columns match here, so only the added condition can refuse: SALE is 100, and 100 >
  // 500 is false.
  bound.where("\"SALE\" > ?", {qlonglong(500)});
  EXPECT_EQ(bound.run(*conn_), Outcome::kRefused) << "the further condition holds too";
  EXPECT_TRUE(db::RowDelete("FA2-2", "RID", rid, listed).held(*conn_));
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"FA2-2\"").toInt(), 1) << "a check deletes nothing";
  EXPECT_EQ(db::RowDelete("FA2-2", "RID", rid, listed).run(*conn_), Outcome::kDeleted);
  // The same deletion finds no row the second time, and that counts as refused, not as deleted.
  EXPECT_EQ(db::RowDelete("FA2-2", "RID", rid, listed).run(*conn_), Outcome::kRefused) << "gone";
}

// Refreshing by key and writing are separate choices: a dataset that only knows its
// key table never writes, whatever is asked of it.
TEST_P(DatasetTest, AReadOnlyDatasetNeverWrites) {
  addRows(3);
  Dataset ds(conn_.get());
  ds.setSql("SELECT * FROM \"FA2-2\" ORDER BY \"RID\"");
  ds.setKeyTable("FA2-2", "RID");
  ds.open();
  EXPECT_FALSE(ds.isWritable());
  EXPECT_THROW(ds.edit(), db::DbError);
  EXPECT_THROW(ds.append(), db::DbError);
  EXPECT_THROW(ds.remove(), db::DbError);
  EXPECT_THROW(ds.setValue("SALE", 1), db::DbError);
  EXPECT_EQ(ds.state(), Dataset::Browse);
  EXPECT_TRUE(ds.last());
  // The three rows started with 0, 1000 and 2000; had the 1 from setValue() been stored, fewer
  // than three would match.
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"FA2-2\" WHERE \"SALE\" = 0 OR \"SALE\" = 1000 OR \"SALE\" = 2000").toInt(), 3);
}

// A grid that has shown its first page holds nothing open: another workstation writes,
// this one writes after it, and SQLite can reset its write-ahead log.
TEST_P(DatasetTest, AHalfReadGridBlocksNoWriter) {
  addRows(500);
  Dataset ds(conn_.get());
  ds.setSql("SELECT * FROM \"FA2-2\" ORDER BY \"NAME1\"");
  ds.setKeyTable("FA2-2", "RID");
  ds.open();
  ASSERT_TRUE(ds.canFetchMore());
  auto other = testdb_->connect();
  EXPECT_NO_THROW(other->exec("INSERT INTO \"FA2-2\" (\"NAME1\") VALUES ('zz elsewhere')"));
  EXPECT_NO_THROW(conn_->exec("INSERT INTO \"FA2-2\" (\"NAME1\") VALUES ('zz here')"));
  if (!conn_->dialect().isPostgres()) {
    Query checkpoint(*other, "PRAGMA wal_checkpoint(TRUNCATE)");
    checkpoint.exec();
    ASSERT_TRUE(checkpoint.next());
    EXPECT_EQ(checkpoint.value(0).toInt(), 0) << "no reader keeps the log from being reset";
  }
  // Both new names sort after "item 0499", in the part not yet read, so the rest of the reading
  // finds them: 500 + 2.
  EXPECT_EQ(ds.recordCount(), 502);
}

TEST(DatasetText, NumbersShowWithoutExponent) {
  // 0.1 + 0.2 is 0.30000000000000004 as a double, so the text must be rounded to lose the tail,
  // yet 1e15 must keep all its 16 digits. Negative zero loses its sign and null shows as empty
  // text.
  const std::pair<QVariant, const char*> cases[] = {
      {QVariant(100000.0), "100000"}, {QVariant(0.1 + 0.2), "0.3"},     {QVariant(-2.5), "-2.5"},
      {QVariant(1e15), "1000000000000000"}, {QVariant(qlonglong(42)), "42"}, {QVariant(), ""},
      {QVariant(-0.0), "0"},          {QVariant(QString("x")), "x"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(Dataset::displayText(v), QString::fromLatin1(text)) << text;
}

TEST_P(DatasetTest, ErrorsAreReportedNotSwallowed) {
  Dataset ds(conn_.get());
  ds.setSql("SELECT * FROM \"NO_SUCH_TABLE\"");
  EXPECT_THROW(ds.open(), db::DbError);
  // The same dataset is used again after its failed open(): an error must not leave it unusable.
  ds.setSql("SELECT \"NAME1\" FROM \"FA2-2\"");
  ds.open();
  EXPECT_THROW(ds.append(), db::DbError) << "no key table set";
  EXPECT_THROW(ds.value("NOPE"), db::DbError);
}

// Position 3 of five rows in descending order is "item 0001". The new 'zzz' comes first in that
// order and pushes it to position 4, so staying at the same number would land on another row; the
// key has to be looked up again.
TEST_P(DatasetTest, RefreshStaysOnTheSameRow) {
  addRows(5);
  Dataset ds(conn_.get());
  ds.setSql("SELECT * FROM \"FA2-2\" ORDER BY \"NAME1\" DESC");
  ds.setKeyTable("FA2-2", "RID");  // read-only: refreshing needs no writing
  ds.open();
  ds.moveTo(3);
  const QVariant key = ds.value("RID");
  conn_->exec("INSERT INTO \"FA2-2\" (\"NAME1\") VALUES ('zzz')");
  ds.refresh();
  EXPECT_EQ(ds.value("RID"), key);
  EXPECT_EQ(ds.recordCount(), 6);
}

// An inner transaction undoes only its own work: 'b' is lost when its scope ends, 'a' is kept by
// the outer commit. 'c' shows that leaving an outermost scope without a commit rolls back as well.
TEST_P(DatasetTest, TransactionRollsBackUnlessCommitted) {
  {
    db::Transaction tx(*conn_);
    conn_->exec("INSERT INTO \"FA2-2\" (\"NAME1\") VALUES ('a')");
    {
      db::Transaction inner(*conn_);
      conn_->exec("INSERT INTO \"FA2-2\" (\"NAME1\") VALUES ('b')");
    }  // inner undone
    tx.commit();
  }
  {
    db::Transaction tx(*conn_);
    conn_->exec("INSERT INTO \"FA2-2\" (\"NAME1\") VALUES ('c')");
  }  // never committed
  Dataset ds(conn_.get());
  ds.setSql("SELECT \"NAME1\" FROM \"FA2-2\" ORDER BY \"NAME1\"");
  ds.open();
  ASSERT_EQ(ds.recordCount(), 1);
  EXPECT_EQ(ds.text("NAME1"), "a");
}

TEST_P(DatasetTest, AJoinedScopeBelongsToTheOuterTransaction) {
  {
    db::Transaction outer(*conn_);
    {
      db::Transaction joined(*conn_, db::Transaction::JoinOuter);
      conn_->exec("INSERT INTO \"FA2-2\" (\"NAME1\") VALUES ('joined')");
      joined.commit();  // not the joined scope's to commit
    }
  }  // the outer one rolls back, the joined work with it
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"FA2-2\"").toInt(), 0);
  {
    db::Transaction alone(*conn_, db::Transaction::JoinOuter);  // nothing to join: a transaction of its own
    conn_->exec("INSERT INTO \"FA2-2\" (\"NAME1\") VALUES ('alone')");
    alone.commit();
  }
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"FA2-2\"").toInt(), 1);
}

// Tests written with TEST_P run only through this line, once for each backend, and BackendName
// gives each run its name.
INSTANTIATE_TEST_SUITE_P(Backends, DatasetTest, testsupport::AllBackends(), testsupport::BackendName);

// Decimal figures (stock counts, minimums) come back from PostgreSQL as binary floating
// point: a page boundary on such a value, and the check that a posted edit's column
// still holds what was read, must compare them as the decimals they are.
class DecimalDatasetTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return {{"t", 1, {"CREATE TABLE \"DQ\" (\"RID\" {ID}, \"QTY\" NUMERIC NOT NULL DEFAULT 0, \"R\" {REAL})"}, {}}};
  }
};

TEST_P(DecimalDatasetTest, PagesAndPostsOverDecimalFigures) {
  // Figures that are hard to carry as doubles: most have no exact binary form, one is written with
  // an exponent, and the last has 19 digits, more than a double can hold.
  const char* figures[] = {"0.1", "2.5", "1234.56", "0.3333", "-7.25", "1e-4", "99999999.9999", "123456789012.3456789"};
  {
    db::Transaction tx(*conn_);
    // Each figure comes five times in the 40 rows, so equal values cross the pages of 3. R takes
    // the figure three places further on, which gives the two columns different orders: row 0 has
    // QTY 0.1 and R 0.3333.
    for (int i = 0; i < 40; ++i)
      conn_->exec("INSERT INTO \"DQ\" (\"QTY\", \"R\") VALUES (?, ?)",
                  {QString::fromLatin1(figures[i % 8]), QString::fromLatin1(figures[(i + 3) % 8]).toDouble()});
    tx.commit();
  }
  for (const char* order : {"\"QTY\"", "\"R\" DESC", "\"QTY\" + 0", "\"QTY\" / 3", "\"R\" / 3 DESC"}) {
    SCOPED_TRACE(order);
    Dataset ds(conn_.get());
    ds.setPageSize(3);
    ds.setSql(QStringLiteral("SELECT * FROM \"DQ\" ORDER BY %1").arg(QLatin1String(order)));
    ds.setKeyTable("DQ", "RID");
    ds.setWritable(true);
    ds.open();
    std::multiset<qlonglong> seen;
    // The limit of 100 ends the loop if a wrongly compared boundary makes the same page come again
    // and again; the test then fails on the count instead of hanging.
    for (ds.first(); !ds.eof() && seen.size() < 100; ds.next()) seen.insert(ds.value("RID").toLongLong());
    EXPECT_EQ(seen.size(), 40u) << "every row once, and the reading ends";
    EXPECT_EQ(std::set<qlonglong>(seen.begin(), seen.end()).size(), 40u);
  }
  Dataset ds(conn_.get());
  ds.setSql("SELECT * FROM \"DQ\" ORDER BY \"RID\"");
  ds.setKeyTable("DQ", "RID");
  ds.setWritable(true);
  ds.open();
  // In key order the first eight rows hold each figure once, so each is compared once as the old
  // value of an edit.
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(figures[i]);
    ASSERT_TRUE(ds.moveTo(i));
    ds.edit();
    ds.setValue("QTY", "5");
    ds.setValue("R", 5.0);
    EXPECT_NO_THROW(ds.post()) << "nobody else changed the row";
    // A refused post leaves the edit pending; cancelling it lets the next figure be tested by
    // itself.
    if (ds.state() != Dataset::Browse) ds.cancel();
  }
  // A row whose figures nobody changed is deleted, whatever its decimals.
  ds.refresh();
  const int rows = ds.recordCount();
  // Position 8 is used each time because a removal moves the following row up into it; i only
  // names the figure being removed. Rows 8 to 15 go this way, again one for each figure.
  for (int i = 8; i < 16; ++i) {
    SCOPED_TRACE(figures[i % 8]);
    ASSERT_TRUE(ds.moveTo(8));
    EXPECT_NO_THROW(ds.remove());
  }
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"DQ\"").toInt(), rows - 8);
  // A figure changed elsewhere is still seen as changed.
  ASSERT_TRUE(ds.moveTo(8));
  ds.edit();
  ds.setValue("QTY", "6");
  // The row now at position 8 was row 16, whose QTY is 0.1, so the table holds 0.11 when the edit
  // is posted. The change is made on the same connection: what counts is the stored value, not who
  // wrote it.
  conn_->exec("UPDATE \"DQ\" SET \"QTY\" = \"QTY\" + 0.01 WHERE \"RID\" = ?", {ds.value("RID")});
  EXPECT_THROW(ds.post(), db::DbError);
}

INSTANTIATE_TEST_SUITE_P(Backends, DecimalDatasetTest, testsupport::AllBackends(), testsupport::BackendName);


}  // namespace
