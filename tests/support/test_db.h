#pragma once
// Throw-away databases for tests: a temporary SQLite file, or a fresh database on the
// PostgreSQL test server that ./test starts (PHARMACY_TEST_PG).  Every connection made
// from one TestDatabase reaches the same data, as two workstations would.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "db/connection.h"
#include "db/dialect.h"

namespace testsupport {

class TestDatabase {
 public:
  explicit TestDatabase(db::Dialect::Kind kind);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // False (with the reason in skipReason()) when this kind of database is not at hand.
  bool available() const { return available_; }
  const QString& skipReason() const { return skipReason_; }

  db::ConnectionSettings settings() const { return settings_; }
  // A new open connection to this database.
  std::unique_ptr<db::Connection> connect() const;

 private:
  db::Dialect::Kind kind_;
  bool available_ = false;
  QString skipReason_;
  QTemporaryDir dir_;
  db::ConnectionSettings settings_;
  QString pgDatabase_;
};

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

// Parameter printer: "SQLite" / "PostgreSQL".
std::string BackendName(const ::testing::TestParamInfo<db::Dialect::Kind>& info);

inline auto AllBackends() { return ::testing::Values(db::Dialect::SQLite, db::Dialect::PostgreSQL); }

// Path of a file under tests/data.
QString TestDataPath(const QString& name);

}  // namespace testsupport
