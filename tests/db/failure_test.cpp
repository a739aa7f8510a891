// What the data layer hands the screens when a statement fails: a Persian sentence for
// the counter, the driver's words behind it for the log and the error box's details, and
// a count of what was stored, so a screen can say whether anything of its work stayed.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "tests/support/test_db.h"

namespace {

bool HasLatinLetter(const QString& text) { return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))); }

// The warnings written while it lives.
class LogCapture {
 public:
  LogCapture() {
    lines().clear();
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { lines() << m; });
  }
  ~LogCapture() { qInstallMessageHandler(previous_); }
  static QStringList& lines() {
    static QStringList l;
    return l;
  }
  QString text() const { return lines().join(QLatin1Char('\n')); }

 private:
  QtMessageHandler previous_;
};

class FailureTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return {{"t", 1, {"CREATE TABLE \"T\" (\"RID\" {ID}, \"NAME1\" VARCHAR(20) UNIQUE)"}, {}}};
  }
};

// A statement the database refuses: the sentence says in Persian what failed (a read or
// a write), the driver's words and the statement stay behind it and are in the log.
TEST_P(FailureTest, ADriverFailureIsAPersianSentenceWithTheDriversWordsBehindIt) {
  conn().exec("INSERT INTO \"T\" (\"NAME1\") VALUES ('a')");
  const struct Case {
    const char* name;
    QString sql;
    QString sentence;
  } cases[] = {
      {"a unique value twice", "INSERT INTO \"T\" (\"NAME1\") VALUES ('a')", db::DbError::kFailedWriting},
      {"a column that is not there", "SELECT NOPE FROM \"T\"", db::DbError::kFailedReading},
      {"a table that is not there", "UPDATE \"NOPE\" SET \"X\" = 1", db::DbError::kFailedWriting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    try {
      conn().exec(c.sql);
      ADD_FAILURE() << "the statement ran";
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.message(), c.sentence);
      EXPECT_FALSE(HasLatinLetter(e.message())) << e.message().toStdString();
      EXPECT_TRUE(e.unexpected());
      EXPECT_FALSE(e.technical().isEmpty());
      EXPECT_TRUE(e.details().contains(e.technical()));
      EXPECT_TRUE(e.details().contains(c.sql));
      EXPECT_EQ(QString::fromUtf8(e.what()), e.technical()) << "what() names the driver's words for the log";
      EXPECT_TRUE(log.text().contains(e.technical())) << log.text().toStdString();
    }
  }
}

// The dataset's own refusals, met through a screen's list: Persian, with the state and the
// statement behind them.
TEST_P(FailureTest, TheDatasetsOwnRefusalsArePersian) {
  conn().exec("INSERT INTO \"T\" (\"NAME1\") VALUES ('a')");
  const QString sql = QStringLiteral("SELECT * FROM \"T\" WHERE \"NAME1\" = :n ORDER BY \"RID\"");
  const struct Case {
    const char* name;
    bool open;
    bool writable;
    QString bound;  // the list's rows: none when nothing matches
    std::function<void(db::Dataset&)> act;
    QString sentence;
  } cases[] = {
      {"edit of a closed list", false, true, "a", [](db::Dataset& d) { d.edit(); }, db::Dataset::kListClosed},
      {"append to a closed list", false, true, "a", [](db::Dataset& d) { d.append(); }, db::Dataset::kListClosed},
      {"edit of a list that only shows", true, false, "a", [](db::Dataset& d) { d.edit(); },
       db::Dataset::kListNotEditable},
      {"edit with no row", true, true, "none", [](db::Dataset& d) { d.edit(); }, db::Dataset::kNoCurrentRow},
      {"a value outside an edit", true, true, "a",
       [](db::Dataset& d) { d.setValue(QStringLiteral("NAME1"), QStringLiteral("b")); }, db::Dataset::kRowNotInEdit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db::Dataset ds(&conn());
    ds.setSql(sql);
    ds.bind(QStringLiteral(":n"), c.bound);
    ds.setKeyTable(QStringLiteral("T"), QStringLiteral("RID"));
    ds.setWritable(c.writable);
    if (c.open) ds.open();
    LogCapture log;
    try {
      c.act(ds);
      ADD_FAILURE() << "the list allowed it";
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.message(), c.sentence);
      EXPECT_FALSE(HasLatinLetter(e.message()));
      EXPECT_TRUE(e.technical().startsWith(QLatin1String("Dataset")) || e.technical().startsWith(QLatin1String("No column")))
          << e.technical().toStdString();
      EXPECT_TRUE(e.details().contains(sql));
      EXPECT_TRUE(log.text().contains(e.technical()));
    }
  }
}

// What was stored, counted by unit of work: a write outside a transaction at once, a
// transaction once at its commit and only when it wrote; nothing for reads or rollbacks.
TEST_P(FailureTest, WritesKeptCountsTheWorkStored) {
  const struct Case {
    const char* name;
    std::function<void(db::Connection&)> work;
    quint64 stored;
  } cases[] = {
      {"a read", [](db::Connection& c) { c.scalar("SELECT COUNT(*) FROM \"T\""); }, 0},
      {"a write on its own", [](db::Connection& c) { c.exec("INSERT INTO \"T\" (\"NAME1\") VALUES ('x')"); }, 1},
      {"a transaction that wrote, committed",
       [](db::Connection& c) {
         db::Transaction tx(c);
         c.exec("INSERT INTO \"T\" (\"NAME1\") VALUES ('y')");
         c.exec("UPDATE \"T\" SET \"NAME1\" = 'z' WHERE \"NAME1\" = 'y'");
         tx.commit();
       },
       1},
      {"a transaction that wrote, rolled back",
       [](db::Connection& c) {
         db::Transaction tx(c);
         c.exec("INSERT INTO \"T\" (\"NAME1\") VALUES ('w')");
       },
       0},
      {"a transaction that only read, committed",
       [](db::Connection& c) {
         db::Transaction tx(c);
         c.scalar("SELECT COUNT(*) FROM \"T\"");
         tx.commit();
       },
       0},
      {"an edit whose row changed elsewhere (it matches no row)",
       [](db::Connection& c) { c.exec("UPDATE \"T\" SET \"NAME1\" = 'u' WHERE \"NAME1\" = 'no such name'"); }, 0},
      {"a transaction whose only edit matched no row, committed",
       [](db::Connection& c) {
         db::Transaction tx(c);
         c.exec("DELETE FROM \"T\" WHERE \"NAME1\" = 'no such name'");
         tx.commit();
       },
       0},
      {"a write, then a refused one",
       [](db::Connection& c) {
         c.exec("INSERT INTO \"T\" (\"NAME1\") VALUES ('v')");
         try {
           c.exec("INSERT INTO \"T\" (\"NAME1\") VALUES ('v')");
         } catch (const db::DbError&) {
         }
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture quiet;
    const quint64 before = db::WritesKept();
    c.work(conn());
    EXPECT_EQ(db::WritesKept() - before, c.stored);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, FailureTest, testsupport::AllBackends(), testsupport::BackendName);

// A sentence written for the counter is kept as it is; a text with no Persian letter is a
// technical one, which the counter never reads.
TEST(DbError, OnlyAPersianTextReachesTheCounter) {
  LogCapture log;
  const db::DbError persian(QStringLiteral("شماره فايل گرفته نشد."));
  EXPECT_EQ(persian.message(), QStringLiteral("شماره فايل گرفته نشد."));
  EXPECT_FALSE(persian.unexpected());
  EXPECT_TRUE(persian.technical().isEmpty());
  EXPECT_TRUE(log.text().isEmpty()) << "a refusal written for the counter is no failure for the log";

  const db::DbError english(QStringLiteral("Stored line 3: the count is not a number"));
  EXPECT_EQ(english.message(), db::DbError::kFailedWork);
  EXPECT_TRUE(english.unexpected());
  EXPECT_EQ(english.technical(), QStringLiteral("Stored line 3: the count is not a number"));
  EXPECT_TRUE(log.text().contains(english.technical()));

  const db::RowRefused refused(db::Dataset::kRowChangedElsewhere);
  EXPECT_EQ(refused.message(), db::Dataset::kRowChangedElsewhere);

  // Any failure a screen caught, said to the counter.
  EXPECT_EQ(db::CounterSentence(std::runtime_error("amount out of range")), db::DbError::kFailedWork);
  EXPECT_EQ(db::TechnicalText(std::runtime_error("amount out of range")), QStringLiteral("amount out of range"));
  EXPECT_EQ(db::CounterSentence(english), db::DbError::kFailedWork);
  EXPECT_EQ(db::CounterSentence(persian), persian.message());
}

}  // namespace
