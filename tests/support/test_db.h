#pragma once
// Throw-away databases for tests: a temporary SQLite file, or a fresh database on the
// PostgreSQL test server that ./test starts (PHARMACY_TEST_PG).  Every connection made
// from one TestDatabase reaches the same data, as two workstations would.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

#include "db/connection.h"
#include "db/dialect.h"
#include "db/schema.h"
#include "tests/support/audit.h"

namespace testsupport {

// Rows every test of a kind starts from, written once into the prepared database after
// its upgrade and copied with it.  The key names what `run` writes, and everything that
// writes depends on (the day a demonstration is seeded for): two seeds of one key must
// write the same rows.
struct Seed {
  QString key;
  std::function<void(db::Connection&)> run;
};

class TestDatabase {
 public:
  // An empty database.
  explicit TestDatabase(db::Dialect::Kind kind);
  // A database already holding the tables of `migrations`, as UpgradeSchema leaves them.
  // The first test of this program to ask for a list upgrades a database of its own once
  // and keeps it; every later one gets a copy of it, which is much cheaper than running
  // the steps again.  The kept copies belong to this build of the program: a rebuilt
  // program makes new ones and removes the old.  A step's code must therefore depend on
  // the database alone, never on the clock, the environment or what a test set up.
  TestDatabase(db::Dialect::Kind kind, const std::vector<db::Migration>& migrations);
  // The same, holding the seed's rows too (prepared once with them, then copied).
  TestDatabase(db::Dialect::Kind kind, const std::vector<db::Migration>& migrations, const Seed& seed);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // False (with the reason in skipReason()) when this kind of database is not at hand.
  bool available() const { return available_; }
  const QString& skipReason() const { return skipReason_; }

  db::ConnectionSettings settings() const { return settings_; }
  // A new open connection to this database.
  std::unique_ptr<db::Connection> connect() const;

  // Before the database goes, the audit (tests/support/audit.h)
  // reads it whole, and every broken invariant fails the test.  A test that stages a
  // broken state or old data names here the exact sentences it expects: any other
  // finding, or one of these missing, fails.  Each call adds to the sentences named before.
  void expectAuditFindings(const QStringList& findings) { expectedFindings_ << findings; }
  // For a database whose user audits it itself (a property's sequence audits after every
  // action): nothing is audited when it goes.
  void skipAuditAtEnd() { auditAtEnd_ = false; }
  // Audits now, once, instead of when the database goes, on `conn` when that is an open
  // connection to this database outside any transaction (its server process has this
  // database's tables at hand already, where a new connection starts cold), else on a new
  // one.  `conn` is the test's own, read by nothing after this: its kept statements and
  // session settings may be dropped.
  void auditNow(db::Connection* conn);
  // The prepared database this one was copied from (empty when the steps ran on it).
  const QString& preparedDatabase() const { return prepared_; }

 private:
  QStringList expectedFindings_;
  bool auditAtEnd_ = true;
  void audit(db::Connection* own = nullptr);
  AuditResult auditOnce(db::Connection* own);
  bool auditOn(db::Connection& own, AuditResult* result);

  db::Dialect::Kind kind_;
  bool available_ = false;
  QString skipReason_;
  QTemporaryDir dir_;
  db::ConnectionSettings settings_;
  QString pgDatabase_;
  // The prepared database this one was copied from: its name, and on SQLite its file.
  // Empty when the steps ran on this database.
  QString prepared_;
  QString preparedFile_;

  void copySqlite(const std::vector<db::Migration>& migrations, const Seed& seed);
  void createPostgres(const QString& templateName, const std::function<void(db::Connection&)>& prepareTemplate);
};

// For the tests of the audit itself: runs as each test database's audit starts (empty:
// nothing), so that a test can make the audit fail as a fault of its own would.
void SetAuditStartHookForTesting(std::function<void()> hook);

// The PostgreSQL server's settings, or an empty optional when none is configured.
bool PostgresConfigured();

// For TEST_P over both databases: skips (or, when ./test demands PostgreSQL, fails).
#define PHARMACY_REQUIRE_DB(testdb)                                                   \
  do {                                                                                \
    if (!(testdb).available()) {                                                      \
      if (qEnvironmentVariableIsSet("PHARMACY_REQUIRE_PG"))                           \
        FAIL() << (testdb).skipReason().toStdString();                                \
      GTEST_SKIP() << (testdb).skipReason().toStdString();                            \
    }                                                                                 \
  } while (0)

// A test run on each database kind (TEST_P with AllBackends()): a fresh database with
// the tables of the modules the fixture names.
class DatabaseTest : public ::testing::TestWithParam<db::Dialect::Kind> {
 protected:
  virtual std::vector<db::Migration> migrations() const = 0;
  void SetUp() override {
    testdb_ = std::make_unique<TestDatabase>(GetParam(), migrations());
    PHARMACY_REQUIRE_DB(*testdb_);
    conn_ = testdb_->connect();
    db::UpgradeSchema(*conn_, migrations());
  }
  // The test's own members are gone by now: the audit runs on its connection.
  ~DatabaseTest() override {
    if (testdb_) testdb_->auditNow(conn_.get());
  }
  db::Connection& conn() { return *conn_; }

  std::unique_ptr<TestDatabase> testdb_;
  std::unique_ptr<db::Connection> conn_;
};

// Joins the migration lists of several modules.
inline std::vector<db::Migration> Modules(std::initializer_list<std::vector<db::Migration>> lists) {
  std::vector<db::Migration> all;
  for (const auto& l : lists) all.insert(all.end(), l.begin(), l.end());
  return all;
}

// Parameter printer: "SQLite" / "PostgreSQL".
std::string BackendName(const ::testing::TestParamInfo<db::Dialect::Kind>& info);

inline auto AllBackends() { return ::testing::Values(db::Dialect::SQLite, db::Dialect::PostgreSQL); }

// Ends a PostgreSQL session from another connection, as a server restart or a dropped
// network does, and waits until the server has let it go.
void EndSession(db::Connection& killer, db::Connection& victim);

// Path of a file under tests/data.
QString TestDataPath(const QString& name);

}  // namespace testsupport
