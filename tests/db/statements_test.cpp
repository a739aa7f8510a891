#include <gtest/gtest.h>

#include <QSqlRecord>

#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "tests/support/test_db.h"

namespace {

class StatementsTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return {{"t", 1, {"CREATE TABLE \"T\" (\"RID\" {ID}, \"N\" BIGINT, \"S\" VARCHAR(20))"}, {}}};
  }
  bool postgres() const { return GetParam() == db::Dialect::PostgreSQL; }
};

// Every statement sent is counted once, whatever sends it; on PostgreSQL a statement with
// values costs PREPARE and EXECUTE the first time and one EXECUTE after.
TEST_P(StatementsTest, CountsEveryStatementAndExchange) {
  db::Connection& c = conn();
  const quint64 s0 = c.statementCount(), e0 = c.exchangeCount();
  {
    db::Transaction tx(c);                                                // BEGIN
    c.exec("INSERT INTO \"T\" (\"N\", \"S\") VALUES (?, ?)", {1, "a"});  // prepared
    c.exec("INSERT INTO \"T\" (\"N\", \"S\") VALUES (?, ?)", {2, "b"});  // reused
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM \"T\"").toInt(), 2);       // no values
    tx.commit();                                                          // COMMIT
  }
  EXPECT_EQ(c.statementCount() - s0, 5u);
  EXPECT_EQ(c.exchangeCount() - e0, postgres() ? 6u : 5u);

  // A failed statement was sent too.
  const quint64 s1 = c.statementCount();
  EXPECT_THROW(c.exec("INSERT INTO \"NO_SUCH\" (\"N\") VALUES (?)", {1}), db::DbError);
  EXPECT_EQ(c.statementCount() - s1, 1u);
}

// A statement kept prepared gives the right rows each time it runs, also while a second
// Query of the same text is read at the same time, and after a failure of its own; a
// reopened connection prepares afresh.
TEST_P(StatementsTest, PreparedStatementsAreReusedSafely) {
  db::Connection& c = conn();
  for (int i = 1; i <= 5; ++i) c.exec("INSERT INTO \"T\" (\"N\", \"S\") VALUES (?, ?)", {i, QString::number(i)});
  const QString sql = QStringLiteral("SELECT \"N\" FROM \"T\" WHERE \"N\" >= ? ORDER BY \"N\"");
  auto read = [&](db::Query& q) {
    QList<int> out;
    while (q.next()) out << q.value(0).toInt();
    return out;
  };
  {
    db::Query outer(c, sql);
    outer.add(2).exec();
    ASSERT_TRUE(outer.next());
    EXPECT_EQ(outer.value(0).toInt(), 2);
    // The same text while the first is still being read: a statement of its own.
    db::Query inner(c, sql);
    inner.add(4).exec();
    EXPECT_EQ(read(inner), (QList<int>{4, 5}));
  }
  for (int from : {3, 1, 5}) {
    db::Query q(c, sql);
    q.add(from).exec();
    QList<int> want;
    for (int i = from; i <= 5; ++i) want << i;
    EXPECT_EQ(read(q), want) << from;
  }
  // Read whole (not forward-only), the same text again.
  {
    db::Query q(c, sql);
    q.setForwardOnly(false).add(4).exec();
    EXPECT_EQ(read(q), (QList<int>{4, 5}));
  }

  // A failure inside a transaction leaves the statement usable after the rollback.
  const QString insert = QStringLiteral("INSERT INTO \"T\" (\"RID\", \"N\") VALUES (?, ?)");
  {
    db::Transaction tx(c);
    c.exec(insert, {1000, 6});
    EXPECT_THROW(c.exec(insert, {1000, 7}), db::DbError);  // the key again
  }
  c.exec(insert, {1001, 8});
  EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM \"T\" WHERE \"N\" > ?", {5}).toInt(), 1);

  ASSERT_GT(c.preparedCount(), 0);
  ASSERT_TRUE(c.reopen());
  EXPECT_EQ(c.preparedCount(), 0);
  db::Query again(c, sql);
  again.add(5).exec();
  EXPECT_EQ(read(again), (QList<int>{5, 8}));
}

// A table changed by another workstation after a statement over it was kept prepared
// here: the statement gives the new columns, at once outside a transaction and at the
// next try inside one.  (SQLite is one workstation's: there the driver itself cannot
// take a table's columns changed by another connection under a statement it prepares.)
TEST_P(StatementsTest, AKeptStatementFollowsATableChangedElsewhere) {
  if (!postgres()) GTEST_SKIP() << "PostgreSQL only";
  db::Connection& c = conn();
  c.exec("INSERT INTO \"T\" (\"N\", \"S\") VALUES (?, ?)", {1, "a"});
  const QString sql = QStringLiteral("SELECT * FROM \"T\" WHERE \"N\" = ?");
  auto columns = [&] {
    db::Query q(c, sql);
    q.add(1).exec();
    EXPECT_TRUE(q.next());
    return q.raw().record().count();
  };
  ASSERT_EQ(columns(), 3);
  ASSERT_EQ(columns(), 3);  // kept prepared

  const std::unique_ptr<db::Connection> other = testdb_->connect();
  other->exec("ALTER TABLE \"T\" ADD COLUMN \"X\" INTEGER");
  EXPECT_EQ(columns(), 4);

  other->exec("ALTER TABLE \"T\" ADD COLUMN \"Y\" INTEGER");
  {
    db::Transaction tx(c);
    try {
      EXPECT_EQ(columns(), 5);  // SQLite prepares afresh on its own
    } catch (const db::DbError&) {
      EXPECT_TRUE(postgres());  // the refused plan spoils the transaction
    }
  }
  EXPECT_EQ(columns(), 5);
}

INSTANTIATE_TEST_SUITE_P(Backends, StatementsTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
