#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "db/dialect.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "tests/support/test_db.h"

using db::Dataset;
using db::Dialect;

namespace {

class DatasetTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return {{"t", 1,
             {"CREATE TABLE \"FA2-2\" (\"RID\" {ID}, \"NAME1\" VARCHAR(80), \"1SUPPLY\" TEXT, "
              "\"SALE\" BIGINT DEFAULT 7, \"OPRATO\" VARCHAR(60))"},
             {}}};
  }
  void addRows(int n) {
    for (int i = 0; i < n; ++i)
      conn_->exec("INSERT INTO \"FA2-2\" (\"NAME1\", \"1SUPPLY\", \"SALE\") VALUES (?, ?, ?)",
                  {QStringLiteral("item %1").arg(i, 4, 10, QChar('0')), QString::number(i), qlonglong(i) * 1000});
  }
};

TEST_P(DatasetTest, AppendEditPostDeleteRoundTrip) {
  Dataset ds(conn_.get());
  ds.setSql("SELECT * FROM \"FA2-2\" ORDER BY \"RID\"");
  ds.setUpdateTable("FA2-2", "RID");
  ds.open();
  EXPECT_TRUE(ds.isEmpty());

  ds.append();
  ds.setValue("NAME1", "آموکسي سيلين");
  ds.setValue("1SUPPLY", "12.5");
  ds.post();
  EXPECT_EQ(ds.state(), Dataset::Browse);
  EXPECT_FALSE(ds.value("RID").isNull());
  EXPECT_EQ(ds.value("SALE").toLongLong(), 7) << "defaults filled by the database are read back";

  ds.edit();
  ds.setValue("sale", qlonglong(9000000000LL));  // column names match without letter case
  ds.post();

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

TEST_P(DatasetTest, CancelDropsPendingChanges) {
  addRows(2);
  Dataset ds(conn_.get());
  ds.setSql("SELECT * FROM \"FA2-2\" ORDER BY \"RID\"");
  ds.setUpdateTable("FA2-2", "RID");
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

TEST_P(DatasetTest, FetchesInPagesAndMovesThroughRows) {
  addRows(250);
  Dataset ds(conn_.get());
  ds.setPageSize(40);
  ds.setSql("SELECT \"RID\", \"NAME1\" FROM \"FA2-2\" ORDER BY \"NAME1\"");
  ds.open();
  EXPECT_EQ(ds.fetchedCount(), 40) << "only the first page is read on open";
  EXPECT_TRUE(ds.canFetchMore());
  // Other statements on the same connection while the rest is still unread.
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"FA2-2\"").toInt(), 250);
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
  ds.setSql("SELECT \"NAME1\" FROM \"FA2-2\" ORDER BY \"NAME1\"");
  ds.open();
  {
    db::Transaction tx(*conn_);  // another action on the same connection fails
    conn_->exec("INSERT INTO \"FA2-2\" (\"NAME1\") VALUES ('zz')");
  }
  EXPECT_EQ(ds.recordCount(), 120);
  ds.last();
  EXPECT_EQ(ds.text("NAME1"), "item 0119");
}

TEST_P(DatasetTest, DeletingWhileReadingInPagesSkipsNoRow) {
  addRows(25);
  Dataset ds(conn_.get());
  ds.setPageSize(10);
  ds.setSql("SELECT * FROM \"FA2-2\" WHERE \"SALE\" >= :min ORDER BY \"NAME1\"");
  ds.bind(":min", 0);
  ds.setUpdateTable("FA2-2", "RID");
  ds.open();
  ds.moveTo(3);
  ds.remove();
  QStringList names;
  for (ds.first(); !ds.eof(); ds.next()) names << ds.text("NAME1");
  EXPECT_EQ(names.size(), 24);
  EXPECT_FALSE(names.contains("item 0003"));
  EXPECT_TRUE(names.contains("item 0010")) << "the first row of the next page is still read";
}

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

TEST(DatasetText, NumbersShowWithoutExponent) {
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
  ds.setSql("SELECT \"NAME1\" FROM \"FA2-2\"");
  ds.open();
  EXPECT_THROW(ds.append(), db::DbError) << "no update table set";
  EXPECT_THROW(ds.value("NOPE"), db::DbError);
}

TEST_P(DatasetTest, RefreshStaysOnTheSameRow) {
  addRows(5);
  Dataset ds(conn_.get());
  ds.setSql("SELECT * FROM \"FA2-2\" ORDER BY \"NAME1\" DESC");
  ds.setUpdateTable("FA2-2", "RID");
  ds.open();
  ds.moveTo(3);
  const QVariant key = ds.value("RID");
  conn_->exec("INSERT INTO \"FA2-2\" (\"NAME1\") VALUES ('zzz')");
  ds.refresh();
  EXPECT_EQ(ds.value("RID"), key);
  EXPECT_EQ(ds.recordCount(), 6);
}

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

INSTANTIATE_TEST_SUITE_P(Backends, DatasetTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
