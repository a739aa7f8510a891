#include <gtest/gtest.h>

#include <QSet>
#include <atomic>
#include <thread>

#include "db/connection.h"
#include "db/counters.h"
#include "db/schema.h"
#include "db/session_lock.h"
#include "db/settings.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "tests/support/test_db.h"

using db::Dialect;

namespace {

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

class SharedTablesTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override { return fixtureSchema(); }
};

TEST_P(SharedTablesTest, SchemaUpgradeIsIdempotentAndVersioned) {
  db::UpgradeSchema(*conn_, fixtureSchema());  // a second start finds the work done
  EXPECT_EQ(db::SchemaVersion(*conn_, "fixture"), 1);
  auto next = fixtureSchema();
  next.push_back({"fixture", 2, {"ALTER TABLE \"C\" ADD COLUMN \"1SUPPLY\" TEXT"}, {}});
  db::UpgradeSchema(*conn_, next);
  EXPECT_EQ(db::SchemaVersion(*conn_, "fixture"), 2);
  conn_->exec("INSERT INTO \"C\" (\"1SUPPLY\") VALUES ('1')");
}

TEST_P(SharedTablesTest, OperatorRowsAreFoundByOwnerIdNotByName) {
  // Two users with the same display name: each sees and clears only their own rows.
  for (int i = 0; i < 3; ++i) db::InsertRow(*conn_, "C", {{"OPRATO", "علي رضايي"}, {"OPRUID", 1}, {"RADEF", i + 1}});
  db::InsertRow(*conn_, "C", {{"OPRATO", "علي رضايي"}, {"OPRUID", 2}, {"RADEF", 7}});
  db::InsertRow(*conn_, "C", {{"OPRATO", "علي رضايي زاده"}, {"OPRUID", 3}, {"RADEF", 1}});
  EXPECT_EQ(db::NextLineNumber(*conn_, "C", 1), 4);
  EXPECT_EQ(db::NextLineNumber(*conn_, "C", 2), 8);
  EXPECT_EQ(db::NextLineNumber(*conn_, "C", 9), 1);
  EXPECT_EQ(db::ClearOperatorRows(*conn_, "C", 1), 3);
  EXPECT_EQ(db::CountOperatorRows(*conn_, "C", 2), 1);
  EXPECT_EQ(db::CountOperatorRows(*conn_, "C", 3), 1);
}

TEST_P(SharedTablesTest, DeletionLogCopiesTheHeaderWithTheStamp) {
  db::InsertRow(*conn_, "C2", {{"NUMFA", 41}, {"JAMKOL", 125000}, {"OPRATO", "مريم"}});
  db::InsertRow(*conn_, "C2", {{"NUMFA", 42}, {"JAMKOL", 99}, {"OPRATO", "مريم"}});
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
  db::StagePrintHeader(*conn_, "CPRIN1", 1, {{"NBE", "داروخانه ب"}});
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"CPRIN1\"").toInt(), 2);
  EXPECT_EQ(conn_->scalar("SELECT \"NBE\" FROM \"CPRIN1\" WHERE \"OPRUID\" = 1").toString(), "داروخانه ب");
}

TEST_P(SharedTablesTest, SettingsSurviveClearingOtherTablesAndRoundTrip) {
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
  QSet<qint64> all;
  std::mutex m;
  std::atomic<int> failures{0};
  auto worker = [&] {
    auto c = testdb_->connect();
    QList<qint64> mine;
    for (int i = 0; i < kEach; ++i) {
      try {
        db::Transaction tx(*c);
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
  EXPECT_EQ(db::LastDocumentNumber(*conn_, "CCCCC"), 2 * kEach);
  EXPECT_EQ(conn_->scalar("SELECT \"QTY\" FROM \"STOCKT\"").toInt(), 2 * kEach);
}

TEST_P(SharedTablesTest, CounterNumberIsGivenBackWhenTheDocumentFails) {
  {
    db::Transaction tx(*conn_);
    EXPECT_EQ(db::NextDocumentNumber(*conn_, "CCCCC"), 1);
  }
  EXPECT_EQ(db::NextDocumentNumber(*conn_, "CCCCC"), 1);
}

TEST_P(SharedTablesTest, OneLoginPerUserUntilTheConnectionDies) {
  auto first = testdb_->connect();
  auto second = testdb_->connect();
  auto lock1 = std::make_unique<db::UserSessionLock>(*first);
  db::UserSessionLock lock2(*second);
  ASSERT_TRUE(lock1->tryAcquire(5));
  EXPECT_FALSE(lock2.tryAcquire(5));
  // The first workstation goes away without releasing anything.
  lock1.reset();
  first.reset();
  db::UserSessionLock lock3(*second);
  EXPECT_TRUE(lock3.tryAcquire(5));
}

INSTANTIATE_TEST_SUITE_P(Backends, SharedTablesTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
