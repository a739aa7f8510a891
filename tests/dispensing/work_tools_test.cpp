// Clearing stale work rows of users who are not logged in, and moving the last line of a
// prescription to another line number.
#include <gtest/gtest.h>

#include "db/query.h"
#include "db/session_lock.h"
#include "dispensing/archive/core/archive_schema.h"
#include "dispensing/core/line_tools.h"
#include "dispensing/core/work_reset.h"
#include "dispensing/header/core/header_schema.h"
#include "purchases/core/purchase_schema.h"
#include "returns/core/return_schema.h"
#include "tests/dispensing/dispensing_fixture.h"
#include "transfers/core/transfer_schema.h"

namespace {

using dispensing::LineMoveStatus;

// The helpers take their table names from ResetWorkTables(), the list the reset itself exposes, so
// filling and counting follow a change of that list by themselves. The literal 8 in the tests does
// not: it stands for one row in each of eight tables.
class WorkTools : public dispensingtest::DispensingDb {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({DispensingDb::migrations(), dispensing::header::DispensingHeaderMigrations(),
                                 dispensing::archive::ArchiveMigrations(),
                                 purchases::PurchaseMigrations(), returns::ReturnMigrations(),
                                 transfers::TransferMigrations()});
  }
  // One row of every work table for the owner.
  void rowsFor(qint64 owner, const QString& name) {
    for (const QString& t : dispensing::ResetWorkTables())
      db::InsertRow(conn(), t, {{"OPRUID", owner}, {"OPRATO", name}});
  }
  int rowsOf(qint64 owner) {
    int n = 0;
    for (const QString& t : dispensing::ResetWorkTables()) n += db::CountOperatorRows(conn(), t, owner);
    return n;
  }
  // Lines 1..count of the operator in "C", named "L1".. by their first number.
  void lines(qint64 owner, int count) {
    for (int i = 1; i <= count; ++i)
      db::InsertRow(conn(), "C", {{"OPRUID", owner}, {"RADEF", i}, {"NAME1", QStringLiteral("L%1").arg(i)}});
  }
  QString order(qint64 owner) {
    // The sort by RADEF is what turns the stored numbers into the order of names that the move
    // cases compare.
    db::Query q(conn(), "SELECT \"NAME1\", \"RADEF\" FROM \"C\" WHERE \"OPRUID\" = ? ORDER BY \"RADEF\"");
    q.add(owner).exec();
    QStringList names;
    int expected = 0;
    while (q.next()) {
      names << q.value(0).toString();
      // The first row must be 1, and a gap or a double number fails here even when the names come
      // in the right order. An operator without rows gives an empty string.
      EXPECT_EQ(q.value(1).toInt(), ++expected) << "numbered 1, 2, 3 ...";
    }
    return names.join(' ');
  }
};

TEST_P(WorkTools, AStaleUsersRowsGoAndALoggedInUsersStay) {
  rowsFor(1, "علي رضايي");
  rowsFor(2, "مينا احمدي");
  // User 2 is logged in on another workstation (another connection).
  auto other = testdb_->connect();
  // Declared after its connection, so it is destroyed before it, also when an ASSERT leaves the
  // test early.
  db::UserSessionLock login(*other);
  ASSERT_TRUE(login.tryAcquire(2));
  ASSERT_TRUE(db::UserLoggedIn(conn(), 2));
  ASSERT_FALSE(db::UserLoggedIn(conn(), 1));

  const dispensing::WorkResetResult r = dispensing::ResetStaleWorkRows(conn());
  // Eight tables with one row of user 1 each; had user 2's rows gone as well, this would be 16.
  EXPECT_EQ(r.rows, 8);
  EXPECT_EQ(r.clearedUsers, QStringList{"علي رضايي"});
  EXPECT_EQ(r.keptUsers, QStringList{"مينا احمدي"});
  EXPECT_EQ(rowsOf(1), 0);
  EXPECT_EQ(rowsOf(2), 8);
  EXPECT_TRUE(dispensing::WorkResetMessage(r).contains("علي رضايي"));

  // Once user 2 has left, the next reset takes their rows too.
  login.release();
  EXPECT_FALSE(db::UserLoggedIn(conn(), 2));
  EXPECT_EQ(dispensing::ResetStaleWorkRows(conn()).rows, 8);
  EXPECT_EQ(rowsOf(2), 0);
}

TEST_P(WorkTools, AFailureHalfWayLeavesEveryTableAsItWas) {
  rowsFor(1, "علي رضايي");
  // The transfer work table refuses deletions: the tables before it were emptied already.
  if (conn().dialect().isPostgres()) {
    // PostgreSQL wants the trigger's body in a function of its own, while SQLite takes it inline.
    // Either way the trigger fires per deleted row, so it needs the row that rowsFor put in "M".
    conn().exec("CREATE FUNCTION refuse_delete() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                "LANGUAGE plpgsql");
    conn().exec("CREATE TRIGGER refuse BEFORE DELETE ON \"M\" FOR EACH ROW EXECUTE FUNCTION refuse_delete()");
  } else {
    conn().exec("CREATE TRIGGER refuse BEFORE DELETE ON \"M\" BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  EXPECT_THROW(dispensing::ResetStaleWorkRows(conn()), db::DbError);
  // One row in each table shows that the deletions made before the failure were rolled back with
  // it, so the reset must stay one transaction.
  for (const QString& t : dispensing::ResetWorkTables()) EXPECT_EQ(db::CountOperatorRows(conn(), t, 1), 1) << t.toStdString();
}

TEST_P(WorkTools, RowsWithoutOwnerGoAndNothingToClearSaysSo) {
  EXPECT_EQ(dispensing::ResetStaleWorkRows(conn()).rows, 0);
  EXPECT_EQ(dispensing::WorkResetMessage({}), QStringLiteral("رديف ناتمامي براي پاک کردن نبود."));
  // Inserted without an OPRUID, so the row cannot be found by operator; that is why the check
  // below counts the whole table.
  db::InsertRow(conn(), "FA", {{"OPRATO", "?"}});
  EXPECT_EQ(dispensing::ResetStaleWorkRows(conn()).rows, 1);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"FA\"").toInt(), 0);
}

TEST_P(WorkTools, TheLastOfFiveLinesMovesOnlyWithinOneToTheLast) {
  const struct {
    const char* target;
    LineMoveStatus status;
    const char* order;
  } cases[] = {
      {"2", LineMoveStatus::kMoved, "L1 L5 L2 L3 L4"},     {"5", LineMoveStatus::kMoved, "L1 L2 L3 L4 L5"},
      {"6", LineMoveStatus::kBadTarget, "L1 L2 L3 L4 L5"}, {"1", LineMoveStatus::kMoved, "L5 L1 L2 L3 L4"},
      {"0", LineMoveStatus::kBadTarget, "L1 L2 L3 L4 L5"}, {"-2", LineMoveStatus::kBadTarget, "L1 L2 L3 L4 L5"},
      {"x", LineMoveStatus::kBadTarget, "L1 L2 L3 L4 L5"}, {"۳", LineMoveStatus::kMoved, "L1 L2 L5 L3 L4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    // A move renumbers the lines, so the next case needs them built afresh.
    conn().exec("DELETE FROM \"C\"");
    lines(7, 5);
    lines(8, 2);  // another operator's lines stay as they are
    const auto r = dispensing::MoveLastLine(conn(), 7, QString::fromUtf8(c.target));
    EXPECT_EQ(r.status, c.status);
    // The last line's number is reported for a refused target too.
    EXPECT_EQ(r.lastLine, 5);
    EXPECT_EQ(order(7), c.order);
    EXPECT_EQ(order(8), "L1 L2");
  }
  conn().exec("DELETE FROM \"C\"");
  // Target 1 would be good if there were lines; with none, the answer is kNoLines and not
  // kBadTarget.
  EXPECT_EQ(dispensing::MoveLastLine(conn(), 7, "1").status, LineMoveStatus::kNoLines);
}

INSTANTIATE_TEST_SUITE_P(Db, WorkTools, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
