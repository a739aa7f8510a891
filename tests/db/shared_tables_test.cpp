/*
 * Runs the shared tables, counters, locks and schema upgrades against each backend the suite is
 * given, often with two or more connections standing for separate workstations. A test starts from
 * the schema built by fixtureSchema(), acts through conn_ or further connections from testdb_, and
 * reads the outcome back with plain SQL. Ownership of a user or workstation name is tested by
 * killing the holder: a server session on PostgreSQL, a forked child holding the lock file on
 * SQLite. The order of steps matters in those tests, because the loss, the rival's attempt and the
 * reopening must follow one another exactly.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <atomic>
#include <latch>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "db/connection.h"
#include "db/counters.h"
#include "db/line_numbers.h"
#include "db/schema.h"
#include "db/session_lock.h"
#include "db/session_hold.h"
#include "db/settings.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "platform/file_lock.h"
#include "tests/support/test_db.h"
#include "tests/support/long_names.h"

using db::Dialect;

namespace {

// The core migrations come first, then one module "fixture" at version 1. STOCKT gets its single
// row, RID 1 with QTY 0, here, so the tests update that row and never insert it.
std::vector<db::Migration> fixtureSchema() {
  auto m = db::CoreMigrations();
  QStringList t = db::CounterTableSql("CCCCC");
  t << "CREATE TABLE \"C\" (\"RID\" {ID}, \"OPRATO\" VARCHAR(60), \"OPRUID\" BIGINT, \"RADEF\" INTEGER, \"SUPDRU\" TEXT)"
    << "CREATE TABLE \"C2\" (\"RID\" {ID}, \"NUMFA\" BIGINT, \"JAMKOL\" BIGINT, \"OPRATO\" VARCHAR(60))"
    << "CREATE TABLE \"ZC2\" (\"RID\" {ID}, \"NUMFA\" BIGINT, \"JAMKOL\" BIGINT, \"OPRATO\" VARCHAR(60), "
       "\"ZOPRAT\" VARCHAR(60), \"ZSAAT\" VARCHAR(8), \"ZTARIK\" VARCHAR(10))"
    << "CREATE TABLE \"CPRIN1\" (\"RID\" {ID}, \"OPRUID\" BIGINT, \"NBE\" TEXT, \"TARIKG\" VARCHAR(10))"
    << "CREATE TABLE \"STOCKT\" (\"RID\" INTEGER PRIMARY KEY, \"QTY\" BIGINT)"
    << "INSERT INTO \"STOCKT\" (\"RID\", \"QTY\") VALUES (1, 0)";
  m.push_back({"fixture", 1, t, {}});
  return m;
}

// Hands the schema above to the base fixture, so tests that pass fixtureSchema() to UpgradeSchema
// again are repeating work already done.
class SharedTablesTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override { return fixtureSchema(); }
};

// Another process that takes the lock of the file and waits until it is killed; its id, or
// 0 when it could not take the lock.
pid_t HoldLockFileInChild(const QString& path) {
  // The pipe carries one byte from the child, '1' or '0', so the parent goes on only once the lock
  // is either taken or refused.
  int up[2];
  if (pipe(up) != 0) return 0;
  const pid_t child = fork();
  if (child == 0) {
    platform::FileLock lock;
    const char ok = lock.tryLock(path) ? '1' : '0';
    (void)!write(up[1], &ok, 1);
    // pause() returns after a handled signal, hence the loop. The child never leaves this block,
    // so the lock's destructor never runs and only the process's death can free the file.
    for (;;) pause();  // until killed
  }
  // The parent must drop its own write end: if the child died before writing, read() would
  // otherwise wait for ever instead of returning 0.
  close(up[1]);
  char ok = 0;
  const bool taken = read(up[0], &ok, 1) == 1 && ok == '1';
  close(up[0]);
  if (taken) return child;
  // A child that was refused the lock still sits in its pause loop, so it is ended and reaped
  // before 0 is returned.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return 0;
}

TEST_P(SharedTablesTest, SchemaUpgradeIsIdempotentAndVersioned) {
  db::UpgradeSchema(*conn_, fixtureSchema());  // a second start finds the work done
  EXPECT_EQ(db::SchemaVersion(*conn_, "fixture"), 1);
  auto next = fixtureSchema();
  // Only step 2 may run now. Were step 1 repeated, its CREATE TABLE statements would fail on the
  // tables already there.
  next.push_back({"fixture", 2, {"ALTER TABLE \"C\" ADD COLUMN \"1SUPPLY\" TEXT"}, {}});
  db::UpgradeSchema(*conn_, next);
  EXPECT_EQ(db::SchemaVersion(*conn_, "fixture"), 2);
  conn_->exec("INSERT INTO \"C\" (\"1SUPPLY\") VALUES ('1')");
}

TEST_P(SharedTablesTest, OperatorRowsAreFoundByOwnerIdNotByName) {
  // Two users with the same display name: each sees and clears only their own rows.
  for (int i = 0; i < 3; ++i) db::InsertRow(*conn_, "C", {{"OPRATO", "علي رضايي"}, {"OPRUID", 1}, {"RADEF", i + 1}});
  db::InsertRow(*conn_, "C", {{"OPRATO", "علي رضايي"}, {"OPRUID", 2}, {"RADEF", 7}});
  // This name begins with the whole of the other one, so a search by the start of the name would
  // wrongly catch it.
  db::InsertRow(*conn_, "C", {{"OPRATO", "علي رضايي زاده"}, {"OPRUID", 3}, {"RADEF", 1}});
  // The next number is the owner's highest RADEF plus one, not a count of rows: owner 1 has 1 to 3
  // and gets 4, owner 2 has a single row at 7 and gets 8, owner 9 has none and gets 1.
  EXPECT_EQ(db::NextLineNumber(*conn_, "C", 1), 4);
  EXPECT_EQ(db::NextLineNumber(*conn_, "C", 2), 8);
  EXPECT_EQ(db::NextLineNumber(*conn_, "C", 9), 1);
  EXPECT_EQ(db::ClearOperatorRows(*conn_, "C", 1), 3);
  EXPECT_EQ(db::CountOperatorRows(*conn_, "C", 2), 1);
  EXPECT_EQ(db::CountOperatorRows(*conn_, "C", 3), 1);
}

// After a line went, the operator's lines are numbered 1, 2, 3 … again in their order, one
// with no number among them; another operator's lines keep theirs.
TEST_P(SharedTablesTest, OperatorRowsAreNumberedAgainInTheirOrder) {
  // A typed null: the column is bound as NULL, which is different from a line numbered 0.
  const QVariant none(QMetaType(QMetaType::Int));
  // One list with a missing start (no 1), a duplicate (5 twice) and a line without a number.
  const QVariant radefs[] = {2, 5, 5, none};
  std::vector<qint64> mine;
  for (const QVariant& r : radefs)
    mine.push_back(db::InsertRow(*conn_, "C", {{"OPRUID", 1}, {"RADEF", r}}, "RID").toLongLong());
  const qint64 theirs = db::InsertRow(*conn_, "C", {{"OPRUID", 2}, {"RADEF", 9}}, "RID").toLongLong();
  db::RenumberOperatorRows(*conn_, "C", 1);
  auto radef = [&](qint64 rid) { return conn_->scalar("SELECT \"RADEF\" FROM \"C\" WHERE \"RID\" = ?", {rid}); };
  QList<int> numbers;
  // A line left at NULL would read as 0 here and fail the comparison with 1 to 4.
  for (qint64 rid : mine) numbers << radef(rid).toInt();
  // Ordered by number, then as added; the one without a number takes a free place.
  EXPECT_EQ(QSet<int>(numbers.begin(), numbers.end()), QSet<int>({1, 2, 3, 4}));
  // 2 comes before both 5s, and the two 5s keep the order they were added in. The place of the
  // NULL line is left open, since PostgreSQL sorts NULLs last by default and SQLite first.
  EXPECT_LT(radef(mine[0]).toInt(), radef(mine[1]).toInt());
  EXPECT_LT(radef(mine[1]).toInt(), radef(mine[2]).toInt());
  EXPECT_EQ(radef(theirs).toInt(), 9);
}

TEST_P(SharedTablesTest, DeletionLogCopiesTheHeaderWithTheStamp) {
  // Two headers by the same operator, so that only NUMFA can tell which one is to be logged.
  db::InsertRow(*conn_, "C2", {{"NUMFA", 41}, {"JAMKOL", 125000}, {"OPRATO", "مريم"}});
  db::InsertRow(*conn_, "C2", {{"NUMFA", 42}, {"JAMKOL", 99}, {"OPRATO", "مريم"}});
  // The last argument alternates column and value. These stamp columns exist only in ZC2; the
  // others are filled from the C2 row numbered 41.
  const int n = db::LogDeletion(*conn_, "C2", "ZC2", "NUMFA", 41,
                                {"ZOPRAT", "مدير", "ZSAAT", "10:11:12", "ZTARIK", "1403/05/06"});
  EXPECT_EQ(n, 1);
  EXPECT_EQ(conn_->scalar("SELECT \"JAMKOL\" FROM \"ZC2\" WHERE \"NUMFA\" = 41").toLongLong(), 125000);
  EXPECT_EQ(conn_->scalar("SELECT \"ZOPRAT\" FROM \"ZC2\" WHERE \"NUMFA\" = 41").toString(), "مدير");
  EXPECT_EQ(conn_->scalar("SELECT \"ZTARIK\" FROM \"ZC2\"").toString(), "1403/05/06");
}

TEST_P(SharedTablesTest, PrintStagingReplacesOnlyTheCallersRows) {
  db::StagePrintHeader(*conn_, "CPRIN1", 1, {{"NBE", "داروخانه الف"}, {"TARIKG", "1403/01/01"}});
  db::StagePrintHeader(*conn_, "CPRIN1", 2, {{"NBE", "other"}});
  // The second staging for owner 1 takes the place of the first, so three calls leave two rows,
  // and owner 2's row is untouched.
  db::StagePrintHeader(*conn_, "CPRIN1", 1, {{"NBE", "داروخانه ب"}});
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"CPRIN1\"").toInt(), 2);
  EXPECT_EQ(conn_->scalar("SELECT \"NBE\" FROM \"CPRIN1\" WHERE \"OPRUID\" = 1").toString(), "داروخانه ب");
}

TEST_P(SharedTablesTest, SettingsSurviveClearingOtherTablesAndRoundTrip) {
  // A key never written gives back the caller's default.
  EXPECT_EQ(db::ReadSetting(*conn_, "AP.NUMEPE", "none"), "none");
  db::WriteSetting(*conn_, "AP.NUMEPE", "true");
  db::WriteSetting(*conn_, "AP.NUMEPE", "false");
  conn_->exec("DELETE FROM \"CPRIN1\"");
  EXPECT_EQ(db::ReadSetting(*conn_, "AP.NUMEPE"), "false");
  EXPECT_TRUE(db::HasSetting(*conn_, "AP.NUMEPE"));
}

TEST_P(SharedTablesTest, CounterAndTransactionHoldWithTwoWorkstationsRacing) {
  // Two workstations each take numbers and move one shared stock figure inside the same
  // transaction; no number is given twice and no move is lost.
  const int kEach = GetParam() == Dialect::PostgreSQL ? 150 : 60;
  // A set drops duplicates, so a number given twice would leave it smaller than 2 * kEach.
  QSet<qint64> all;
  std::mutex m;
  std::atomic<int> failures{0};
  auto worker = [&] {
    // Each thread opens its own connection, because a Qt SQL connection may be used only from the
    // thread that created it.
    auto c = testdb_->connect();
    QList<qint64> mine;
    for (int i = 0; i < kEach; ++i) {
      try {
        db::Transaction tx(*c);
        // The number and the stock move share one transaction, so they are stored or lost
        // together. A number is listed before its commit, but a failed commit is counted in
        // failures, which must end at 0.
        mine << db::NextDocumentNumber(*c, "CCCCC");
        c->exec("UPDATE \"STOCKT\" SET \"QTY\" = \"QTY\" + 1 WHERE \"RID\" = 1");
        tx.commit();
      } catch (...) {
        ++failures;
      }
    }
    std::lock_guard<std::mutex> g(m);
    for (qint64 n : mine) all.insert(n);
  };
  std::thread a(worker), b(worker);
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(all.size(), 2 * kEach);
  // With 150 rounds each, 300 distinct numbers and a last number of 300 mean that none was
  // skipped. The stock figure reaches the same 300 only if no update overwrote the other's.
  EXPECT_EQ(db::LastDocumentNumber(*conn_, "CCCCC"), 2 * kEach);
  EXPECT_EQ(conn_->scalar("SELECT \"QTY\" FROM \"STOCKT\"").toInt(), 2 * kEach);
}

TEST_P(SharedTablesTest, CounterNumberIsGivenBackWhenTheDocumentFails) {
  {
    // The transaction is left without a commit, so it rolls back and the counter returns to 0; the
    // next call outside it gets 1 again.
    db::Transaction tx(*conn_);
    EXPECT_EQ(db::NextDocumentNumber(*conn_, "CCCCC"), 1);
  }
  EXPECT_EQ(db::NextDocumentNumber(*conn_, "CCCCC"), 1);
}

TEST_P(SharedTablesTest, OneLoginPerUserUntilTheConnectionDies) {
  auto second = testdb_->connect();
  db::UserSessionLock lock2(*second);
  if (GetParam() == Dialect::PostgreSQL) {
    // The holder's session is killed on the server; its program never releases anything.
    auto first = testdb_->connect();
    db::UserSessionLock lock1(*first);
    ASSERT_TRUE(lock1.tryAcquire(5));
    EXPECT_FALSE(lock2.tryAcquire(5));
    // Ended from a third connection, while lock1's object is still alive and has not called
    // release().
    testsupport::EndSession(*conn_, *first);
    EXPECT_TRUE(lock2.tryAcquire(5)) << "the mark died with the connection";
    EXPECT_TRUE(lock1.isHeld()) << "the dead holder still believes it holds the mark";
    return;
  }
  // SQLite: another process holds the lock file and is killed.
  const pid_t child = HoldLockFileInChild(testdb_->settings().sqlitePath + QStringLiteral(".user-5.lock"));
  // The child locks the path built above, which must be the file the lock uses for user 5.
  // Stopping at 0 also matters for the kill below: kill(0, SIGKILL) would hit the test's own
  // process group.
  ASSERT_GT(child, 0);
  EXPECT_FALSE(lock2.tryAcquire(5));
  kill(child, SIGKILL);
  // Waiting for the child's end makes sure its lock is gone before the next attempt; right after
  // kill() it might still be held.
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(lock2.tryAcquire(5)) << "the mark died with the process";
}

// A workstation's name is held by the one running program that started under it: a second
// program under the same key (the same name, or one differing in letter case only) is
// refused, another name is not; the name is free again when its program ends, however it
// ends (kill -9 leaves nothing behind).
TEST_P(SharedTablesTest, AWorkstationNameIsHeldByOneRunningProgramUntilItEnds) {
  const QString name = QStringLiteral("PHARMACY-DESK-1");
  auto first = testdb_->connect();
  auto second = testdb_->connect();
  // starting and other share one connection, so a single session can try for one name while it
  // holds another.
  db::WorkstationLock running(*first), starting(*second), other(*second);
  ASSERT_TRUE(running.tryAcquire(name));
  EXPECT_FALSE(starting.tryAcquire(name));
  EXPECT_FALSE(starting.tryAcquire(QStringLiteral("pharmacy-desk-1").toUpper())) << "case does not make another name";
  EXPECT_TRUE(other.tryAcquire(QStringLiteral("PHARMACY-DESK-2")));
  EXPECT_TRUE(db::WorkstationHeldMessage(name).contains(name));
  running.release();
  EXPECT_TRUE(starting.tryAcquire(name)) << "a program that left gives its name back";
  // Given back so that the holder about to be killed can take the name.
  starting.release();

  // kill -9 of the program that holds it.
  if (GetParam() == Dialect::PostgreSQL) {
    db::WorkstationLock killed(*first);
    ASSERT_TRUE(killed.tryAcquire(name));
    EXPECT_FALSE(starting.tryAcquire(name));
    testsupport::EndSession(*conn_, *first);
  } else {
    const pid_t child = HoldLockFileInChild(db::WorkstationLockFile(testdb_->settings(), name));
    ASSERT_GT(child, 0);
    EXPECT_FALSE(starting.tryAcquire(name));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // The file's presence alone does not mean that the name is taken; the lock on it does, and
    // that ended with the process.
    ASSERT_TRUE(QFile::exists(db::WorkstationLockFile(testdb_->settings(), name))) << "its lock file stays behind";
  }
  EXPECT_TRUE(starting.tryAcquire(name)) << "the workstation starts again after its program was killed";
}

// After the server dropped the program's session, the reconnection takes the name again;
// when another program took it meanwhile, the name is lost and says so.
TEST_P(SharedTablesTest, AWorkstationNameIsTakenAgainAfterAReconnection) {
  if (GetParam() != Dialect::PostgreSQL) GTEST_SKIP() << "the SQLite lock file does not depend on the connection";
  const QString name = testsupport::kLongWorkstation;
  auto ws = testdb_->connect();
  auto rival = testdb_->connect();
  db::WorkstationLock lock(*ws), other(*rival);
  ASSERT_TRUE(lock.tryAcquire(name));
  testsupport::EndSession(*conn_, *ws);
  ASSERT_TRUE(ws->reopen());
  // The result counts the holds that could not be taken again: 0 here, 1 further down, where the
  // rival was quicker.
  EXPECT_EQ(db::RetakeSessionHolds(*ws), 0);
  EXPECT_TRUE(lock.isHeld());
  EXPECT_FALSE(other.tryAcquire(name)) << "taken again, not merely believed held";

  // The rival has to step in between the end of the session and the reopening, the only time the
  // name is free.
  testsupport::EndSession(*conn_, *ws);
  ASSERT_TRUE(other.tryAcquire(name));
  ASSERT_TRUE(ws->reopen());
  EXPECT_EQ(db::RetakeSessionHolds(*ws), 1);
  EXPECT_FALSE(lock.isHeld());
  EXPECT_EQ(lock.lostMessage(), db::WorkstationHeldMessage(name));
}

TEST_P(SharedTablesTest, TwoWorkstationsUpgradingANewDatabaseAtOnceBothSucceed) {
  // Both find an empty database and start the whole schema at the same moment.
  auto schema = fixtureSchema();
  schema.push_back({"fixture", 2, {"ALTER TABLE \"C\" ADD COLUMN \"EXTRA\" TEXT"}, {}});
  schema.push_back({"other", 1, db::CounterTableSql("FFFFF"), {}});
  // A race may not show in one run, and it needs an empty database, so each of the 20 rounds
  // creates its own.
  for (int round = 0; round < 20; ++round) {
    testsupport::TestDatabase fresh(GetParam());
    std::latch start(2);
    std::atomic<int> failures{0};
    std::string lastError;
    std::mutex m;
    auto workstation = [&] {
      db::Connection c(fresh.settings());
      QString error;
      const bool opened = c.open(&error);
      // Both connections are open before either upgrade begins. A workstation whose opening failed
      // still arrives here and throws only afterwards; otherwise the other thread would wait for
      // ever.
      start.arrive_and_wait();
      try {
        if (!opened) throw db::DbError(error);
        db::UpgradeSchema(c, schema);
      } catch (const db::DbError& e) {
        ++failures;
        std::lock_guard<std::mutex> g(m);
        lastError = (e.message() + " / " + e.statement()).toStdString();
      }
    };
    std::thread a(workstation), b(workstation);
    a.join();
    b.join();
    // The threads are joined by now, so lastError can be read without the mutex.
    ASSERT_EQ(failures.load(), 0) << "round " << round << ": " << lastError;
    auto c = fresh.connect();
    EXPECT_EQ(db::SchemaVersion(*c, "fixture"), 2);
    EXPECT_EQ(db::SchemaVersion(*c, "other"), 1);
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM \"FFFFF\"").toInt(), 1) << "the counter row once";
  }
}

TEST_P(SharedTablesTest, ADatabaseNewerThanTheProgramIsRefusedUntouched) {
  auto newer = fixtureSchema();
  newer.push_back({"fixture", 2, {"ALTER TABLE \"C\" ADD COLUMN \"EXTRA\" TEXT"}, {}});
  newer.push_back({"fixture", 3, {"ALTER TABLE \"C\" ADD COLUMN \"EXTRA2\" TEXT"}, {}});
  db::UpgradeSchema(*conn_, newer);  // a newer program has been here
  // This program knows only fixture 1, and a module "late" that it would add.
  auto older = fixtureSchema();
  // The missing LATE table shows that versions are compared before anything runs: an upgrade that
  // first added what it could and then refused would have left it behind.
  older.push_back({"late", 1, {"CREATE TABLE \"LATE\" (\"RID\" INTEGER PRIMARY KEY)"}, {}});
  try {
    db::UpgradeSchema(*conn_, older);
    FAIL() << "a newer database was opened";
  } catch (const db::NewerDatabaseError& e) {
    EXPECT_EQ(e.module(), "fixture");
    EXPECT_EQ(e.databaseVersion(), 3);
    EXPECT_EQ(e.programVersion(), 1);
    EXPECT_TRUE(e.message().contains(QStringLiteral("نسخه بانک اطلاعاتي 3"))) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(QStringLiteral("نسخه اين برنامه 1"))) << e.message().toStdString();
  }
  EXPECT_EQ(db::SchemaVersion(*conn_, "late"), 0) << "nothing of the older program's schema ran";
  EXPECT_FALSE(db::TableNames(*conn_).contains("LATE"));
  EXPECT_EQ(db::SchemaVersion(*conn_, "fixture"), 3);
  // A module the program does not know at all is no reason to refuse.
  EXPECT_NO_THROW(db::UpgradeSchema(*conn_, newer));
  // The core list does not name "fixture", so the stored version 3 has nothing to be compared
  // with.
  EXPECT_NO_THROW(db::UpgradeSchema(*conn_, db::CoreMigrations()));
}

TEST_P(SharedTablesTest, AMissingCounterRowIsAnErrorNotANewStart) {
  EXPECT_EQ(db::LastDocumentNumber(*conn_, "CCCCC"), 0) << "the schema created the row";
  EXPECT_EQ(db::NextDocumentNumber(*conn_, "CCCCC"), 1);
  EXPECT_EQ(db::NextDocumentNumber(*conn_, "CCCCC"), 2);
  conn_->exec("DELETE FROM \"CCCCC\"");
  // The missing row must be reported in both settings. In the second pass tx goes out of scope
  // uncommitted, so no transaction is left open for the checks that follow.
  for (bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "inside a document" : "alone");
    std::unique_ptr<db::Transaction> tx;
    if (inTransaction) tx = std::make_unique<db::Transaction>(*conn_);
    EXPECT_THROW(db::NextDocumentNumber(*conn_, "CCCCC"), db::MissingCounterRow);
  }
  {
    db::Transaction document(*conn_);
    // Even with no rows to renumber, the missing row stops the commit, and the depth is back at 0
    // once the document's block ends.
    EXPECT_THROW(db::CommitWithNextNumber(document, *conn_, "CCCCC", {}), db::MissingCounterRow);
  }
  EXPECT_EQ(conn_->transactionDepth(), 0);
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"CCCCC\"").toInt(), 0) << "no row made up";
  try {
    db::NextDocumentNumber(*conn_, "CCCCC");
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.message().contains("CCCCC")) << e.message().toStdString();
  }
}

TEST_P(SharedTablesTest, AWrappingCounterTurnsBackOnlyAtItsTurn) {
  // wrapAt 11: the number runs … 9, 10, 0, 1 …; one standing beyond the turn counts on.
  const struct {
    // last is put into the counter directly; next is both the number returned and the one stored
    // afterwards.
    qint64 last, next;
  } cases[] = {{0, 1}, {9, 10}, {10, 0}, {12, 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    conn_->exec("UPDATE \"CCCCC\" SET \"PRIMAR\" = ? WHERE \"RID\" = 1", {c.last});
    // The turn comes only when last + 1 equals 11: 10 gives 0, while 12 gives 13 and not 2, as a
    // remainder by 11 would.
    EXPECT_EQ(db::NextWrappingNumber(*conn_, "CCCCC", "PRIMAR", 11), c.next);
    EXPECT_EQ(db::LastDocumentNumber(*conn_, "CCCCC"), c.next);
  }
  // Inside a document it is the document's: a rollback gives the number back.
  conn_->exec("UPDATE \"CCCCC\" SET \"PRIMAR\" = 10 WHERE \"RID\" = 1");
  {
    db::Transaction tx(*conn_);
    EXPECT_EQ(db::NextWrappingNumber(*conn_, "CCCCC", "PRIMAR", 11), 0);
  }
  EXPECT_EQ(db::LastDocumentNumber(*conn_, "CCCCC"), 10);
  conn_->exec("DELETE FROM \"CCCCC\"");
  EXPECT_THROW(db::NextWrappingNumber(*conn_, "CCCCC", "PRIMAR", 11), db::MissingCounterRow);
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"CCCCC\"").toInt(), 0) << "no row made up";
}

TEST_P(SharedTablesTest, AWaitForAnotherWorkstationsLockEndsWithAMessage) {
  db::ConnectionSettings impatient = testdb_->settings();
  // Only the waiter gets the short limit, which keeps the test to about a second; the holder keeps
  // the usual settings.
  impatient.lockTimeoutSeconds = 1;
  auto holder = testdb_->connect();
  db::Connection waiter(impatient);
  ASSERT_TRUE(waiter.open());
  db::Transaction held(*holder);
  holder->exec(QStringLiteral("SELECT \"QTY\" FROM \"STOCKT\" WHERE \"RID\" = 1") + holder->dialect().lockRowsSuffix());
  holder->exec("UPDATE \"STOCKT\" SET \"QTY\" = 5 WHERE \"RID\" = 1");
  try {
    // The start of the transaction, the locking read and the update all stand inside the try, so
    // the timeout may come from whichever of them the backend blocks.
    db::Transaction tx(waiter);
    waiter.exec(QStringLiteral("SELECT \"QTY\" FROM \"STOCKT\" WHERE \"RID\" = 1") + waiter.dialect().lockRowsSuffix());
    waiter.exec("UPDATE \"STOCKT\" SET \"QTY\" = 7 WHERE \"RID\" = 1");
    FAIL() << "the second writer did not wait for the first";
  } catch (const db::LockTimeout& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("ايستگاه ديگري"))) << e.message().toStdString();
  }
  // The waiter's transaction was unwound by the exception, so its connection can be used again
  // without reopening.
  EXPECT_EQ(waiter.transactionDepth(), 0);
  // Stores 5 and frees the row, so the 7 read at the end can only come from the waiter's second
  // attempt.
  held.commit();
  // Free again: the waiter works normally.
  db::Transaction tx(waiter);
  waiter.exec("UPDATE \"STOCKT\" SET \"QTY\" = 7 WHERE \"RID\" = 1");
  tx.commit();
  EXPECT_EQ(conn_->scalar("SELECT \"QTY\" FROM \"STOCKT\"").toInt(), 7);
}

TEST_P(SharedTablesTest, ALostConnectionIsReportedOnceAndOpensAgain) {
  auto ws = testdb_->connect();
  int reported = 0;
  ws->setLostHandler([&] { ++reported; });
  // Held by pointer so that it can be destroyed at a chosen moment, after the loss and before the
  // reopening.
  auto tx = std::make_unique<db::Transaction>(*ws);
  ws->exec("UPDATE \"STOCKT\" SET \"QTY\" = 9 WHERE \"RID\" = 1");
  if (GetParam() == Dialect::PostgreSQL) {
    testsupport::EndSession(*conn_, *ws);
  } else {
    // Closing the handle stands in for a dropped server session, which SQLite does not have.
    ws->database().close();  // the handle goes away under the program
  }
  try {
    // The loss is noticed only by this statement, the first one after it, which also calls the
    // lost handler.
    ws->exec("UPDATE \"STOCKT\" SET \"QTY\" = 10 WHERE \"RID\" = 1");
    ADD_FAILURE() << "the statement ran on a lost connection";
  } catch (const db::ConnectionLost& e) {
    // Screens quote the message: Persian only; the driver's words are for the log.
    EXPECT_EQ(e.message(), QStringLiteral("ارتباط با بانک اطلاعاتي قطع شد و آخرين کار ثبت نشد."));
  }
  EXPECT_TRUE(ws->isLost());
  EXPECT_THROW(ws->scalar("SELECT 1"), db::ConnectionLost) << "nothing runs until it is opened again";
  // Still 1 after a second refused statement: the handler runs once per loss, not once per
  // failure.
  EXPECT_EQ(reported, 1);
  EXPECT_THROW(tx->commit(), db::ConnectionLost) << "the unit of work is gone, never reported as done";
  // The old transaction ends before the reopening, so it does not outlive the session it belonged
  // to.
  tx.reset();
  ASSERT_TRUE(ws->reopen());
  EXPECT_FALSE(ws->isLost());
  EXPECT_EQ(ws->transactionDepth(), 0);
  // The 9 was never committed and the 10 never ran, so the fixture's starting 0 is what remains.
  EXPECT_EQ(ws->scalar("SELECT \"QTY\" FROM \"STOCKT\"").toInt(), 0) << "nothing of the lost work was kept";
  db::Transaction again(*ws);
  ws->exec("UPDATE \"STOCKT\" SET \"QTY\" = 3 WHERE \"RID\" = 1");
  again.commit();
  EXPECT_EQ(conn_->scalar("SELECT \"QTY\" FROM \"STOCKT\"").toInt(), 3);
}

// Runs the tests above once per backend; where the two differ, a test branches on GetParam() or
// skips.
INSTANTIATE_TEST_SUITE_P(Backends, SharedTablesTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
