// A document's number taken at its end (db::CommitWithNextNumber): on PostgreSQL the
// number's statement and the COMMIT go to the server as one exchange.  Whatever refuses
// either of them, nothing of the document stays, the number is given back, and the
// connection goes on as before.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "db/connection.h"
#include "db/counters.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "tests/support/long_names.h"
#include "tests/support/test_db.h"

namespace {

constexpr qint64 kProvisional = -7;

class NumberCommitTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    auto m = db::CoreMigrations();
    QStringList t = db::CounterTableSql("NUMCNT");
    t << "CREATE TABLE \"NUMDOC\" (\"RID\" {ID}, \"NUMFA\" BIGINT, \"SHOMAR\" BIGINT, \"OPRATO\" VARCHAR(121))"
      << "CREATE UNIQUE INDEX \"NUMDOC_NUMFA\" ON \"NUMDOC\" (\"NUMFA\")"
      << "CREATE TABLE \"NUMLIN\" (\"RID\" {ID}, \"NUMFA\" BIGINT, \"QTY\" BIGINT)"
      // A note that must name a document still there when the unit of work ends.
      << "CREATE TABLE \"NUMREF\" (\"RID\" {ID}, \"NUMFA\" BIGINT REFERENCES \"NUMDOC\" (\"NUMFA\") "
         "DEFERRABLE INITIALLY DEFERRED)";
    m.push_back({"numbering", 1, t, {}});
    return m;
  }
  bool postgres() const { return GetParam() == db::Dialect::PostgreSQL; }

  // A document of a header and two lines, numbered at its end: the lines under the
  // provisional number, the header too or (headerWithNumber_) written with the number.
  // `first` runs as its transaction begins, `last` just before the number.
  qint64 registerDocument(db::Connection& c, const std::function<void(db::Connection&)>& first = {},
                          const std::function<void(db::Connection&)>& last = {}) {
    db::Transaction tx(c);
    if (first) first(c);
    if (!headerWithNumber_)
      c.exec("INSERT INTO \"NUMDOC\" (\"NUMFA\", \"SHOMAR\", \"OPRATO\") VALUES (?, ?, ?)",
             {kProvisional, kProvisional, testsupport::kLongOperatorName});
    for (int qty : {2, 3}) c.exec("INSERT INTO \"NUMLIN\" (\"NUMFA\", \"QTY\") VALUES (?, ?)", {kProvisional, qty});
    if (last) last(c);
    statements_ = c.statementCount();
    exchanges_ = c.exchangeCount();
    const db::NumberedRows lines{"NUMLIN", {"NUMFA"}, "NUMFA", kProvisional};
    if (headerWithNumber_)
      return db::CommitWithNextNumber(tx, c, "NUMCNT", {lines}, "PRIMAR",
                                      {{"NUMDOC", {"NUMFA", "SHOMAR"}, {{"OPRATO", testsupport::kLongOperatorName}}}});
    return db::CommitWithNextNumber(tx, c, "NUMCNT", {{"NUMDOC", {"NUMFA", "SHOMAR"}, "NUMFA", kProvisional}, lines});
  }
  void clear(db::Connection& c) {
    c.exec("DELETE FROM \"NUMLIN\"");
    c.exec("DELETE FROM \"NUMDOC\"");
    c.exec("UPDATE \"NUMCNT\" SET \"PRIMAR\" = 0");
  }
  int rows(const QString& table, qint64 number) {
    return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"NUMFA\" = ?").arg(table), {number}).toInt();
  }
  // The document numbered `number` is stored whole, as another workstation reads it.
  void expectStored(qint64 number) {
    const auto other = testdb_->connect();
    EXPECT_EQ(other->scalar("SELECT COUNT(*) FROM \"NUMDOC\" WHERE \"NUMFA\" = ? AND \"SHOMAR\" = ? AND \"OPRATO\" = ?",
                            {number, number, testsupport::kLongOperatorName})
                  .toInt(),
              1);
    EXPECT_EQ(other->scalar("SELECT SUM(\"QTY\") FROM \"NUMLIN\" WHERE \"NUMFA\" = ?", {number}).toInt(), 5);
  }

  quint64 statements_ = 0, exchanges_ = 0;
  bool headerWithNumber_ = false;
};

// The number and the rows renumbered or written with it are committed; on PostgreSQL the
// number's statement and the COMMIT are one exchange, also with a read left unfinished on
// the connection.  Inside a transaction of its caller's, the document is numbered there
// and stored with it.
TEST_P(NumberCommitTest, TheNumberAndTheCommitGoTogether) {
  for (const bool headerWithNumber : {false, true}) {
    SCOPED_TRACE(headerWithNumber ? "the header written with the number" : "the header renumbered");
    headerWithNumber_ = headerWithNumber;
    db::Connection& c = conn();
    clear(c);
    EXPECT_EQ(registerDocument(c), 1);
    EXPECT_EQ(c.statementCount() - statements_, postgres() ? 2u : 4u);
    EXPECT_EQ(c.exchangeCount() - exchanges_, postgres() ? 1u : 4u);
    EXPECT_EQ(c.transactionDepth(), 0);
    expectStored(1);
    EXPECT_EQ(rows("NUMLIN", kProvisional), 0);

    // A read of the lines still open, its rows half read, when the number is taken.
    std::optional<db::Query> open;
    EXPECT_EQ(registerDocument(c, {}, [&](db::Connection& in) {
                open.emplace(in, QStringLiteral("SELECT \"QTY\" FROM \"NUMLIN\" WHERE \"NUMFA\" <> ? ORDER BY \"QTY\""));
                open->add(0).exec();
                ASSERT_TRUE(open->next());
              }),
              2);
    open.reset();
    expectStored(2);
    EXPECT_EQ(db::LastDocumentNumber(c, "NUMCNT"), 2);
    // The kept statements still answer.
    for (int number : {1, 2}) EXPECT_EQ(rows("NUMLIN", number), 2);

    {
      db::Transaction outer(c);
      EXPECT_EQ(registerDocument(c), 3);
      EXPECT_EQ(c.transactionDepth(), 1);
      outer.commit();
    }
    expectStored(3);
    EXPECT_EQ(rows("NUMDOC", kProvisional) + rows("NUMLIN", kProvisional), 0);
  }
}

// Each refusal, of the number's statement or of the COMMIT, and a connection lost before
// them: the error the screens know, nothing of the document kept, the number given back,
// and the next document numbered and stored on the same connection.
TEST_P(NumberCommitTest, ARefusalOfTheNumberOrTheCommitKeepsNothing) {
  enum Outcome { kMissingRow, kRefused, kLost };
  struct Case {
    const char* name;
    bool postgresOnly;
    Outcome outcome;
    std::function<void(db::Connection&)> before, first, last, after;
    qint64 counterAfter;  // the counter's number once the case is over
  };
  const auto other = testdb_->connect();
  const Case cases[] = {
      {"the counter without its row", false, kMissingRow,
       [](db::Connection& c) { c.exec("DELETE FROM \"NUMCNT\""); }, {}, {},
       [](db::Connection& c) { c.exec("INSERT INTO \"NUMCNT\" (\"RID\", \"PRIMAR\") VALUES (1, 0)"); }, 0},
      {"the number already on a document written outside the counter", false, kRefused,
       [](db::Connection& c) { c.exec("INSERT INTO \"NUMDOC\" (\"NUMFA\") VALUES (?)", {1}); }, {}, {},
       [](db::Connection& c) { c.exec("DELETE FROM \"NUMDOC\" WHERE \"NUMFA\" = ?", {1}); }, 0},
      {"the COMMIT refused by a note naming the provisional number", false, kRefused, {}, {},
       [](db::Connection& c) { c.exec("INSERT INTO \"NUMREF\" (\"NUMFA\") VALUES (?)", {kProvisional}); }, {}, 0},
      {"the counter moved by another workstation after a repeatable read began", true, kRefused, {},
       [](db::Connection& c) { c.exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"); },
       [&](db::Connection&) { other->exec("UPDATE \"NUMCNT\" SET \"PRIMAR\" = \"PRIMAR\" + 1"); }, {}, 1},
      {"the connection lost", false, kLost, {}, {},
       [&](db::Connection& c) {
         if (postgres()) testsupport::EndSession(*other, c);
         else c.database().close();
       },
       {}, 0},
  };
  for (const bool headerWithNumber : {false, true}) {
    for (const Case& k : cases) {
      if (k.postgresOnly && !postgres()) continue;
      SCOPED_TRACE(k.name);
      SCOPED_TRACE(headerWithNumber ? "the header written with the number" : "the header renumbered");
      headerWithNumber_ = headerWithNumber;
      db::Connection& c = conn();
      if (k.before) k.before(c);
      try {
        registerDocument(c, k.first, k.last);
        ADD_FAILURE() << "numbered";
      } catch (const db::DbError& e) {
        const bool missing = dynamic_cast<const db::MissingCounterRow*>(&e) != nullptr;
        const bool lost = dynamic_cast<const db::ConnectionLost*>(&e) != nullptr;
        EXPECT_EQ(missing, k.outcome == kMissingRow) << e.technical().toStdString();
        EXPECT_EQ(lost, k.outcome == kLost) << e.technical().toStdString();
        EXPECT_TRUE(db::IsPersianText(e.message()));
      }
      EXPECT_EQ(c.transactionDepth(), 0);
      if (k.outcome == kLost) {
        EXPECT_TRUE(c.isLost());
        ASSERT_TRUE(c.reopen());
      }
      if (k.after) k.after(c);
      EXPECT_EQ(db::LastDocumentNumber(c, "NUMCNT"), k.counterAfter) << "the number is given back";
      EXPECT_EQ(rows("NUMDOC", kProvisional), 0);
      EXPECT_EQ(rows("NUMLIN", kProvisional), 0);
      EXPECT_EQ(rows("NUMLIN", k.counterAfter + 1), 0);
      EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM \"NUMREF\"").toInt(), 0);

      const qint64 next = registerDocument(c);
      EXPECT_EQ(next, k.counterAfter + 1);
      expectStored(next);
      clear(c);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, NumberCommitTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
