#include "tests/support/test_db.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QUuid>

namespace testsupport {
namespace {
QString pgKeyValues() { return qEnvironmentVariable("PHARMACY_TEST_PG"); }
}  // namespace

bool PostgresConfigured() { return !pgKeyValues().isEmpty(); }

TestDatabase::TestDatabase(db::Dialect::Kind kind) : kind_(kind) {
  if (kind == db::Dialect::SQLite) {
    settings_ = db::ConnectionSettings::sqlite(dir_.filePath(QStringLiteral("test.db")));
    available_ = dir_.isValid();
    if (!available_) skipReason_ = QStringLiteral("no temporary folder");
    return;
  }
  if (!PostgresConfigured()) {
    skipReason_ = QStringLiteral("PHARMACY_TEST_PG is not set: no PostgreSQL test server");
    return;
  }
  const db::ConnectionSettings admin = db::ConnectionSettings::postgres(pgKeyValues());
  pgDatabase_ = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
  {
    db::Connection c(admin);
    QString error;
    if (!c.open(&error)) {
      skipReason_ = QStringLiteral("PostgreSQL test server unreachable: ") + error;
      return;
    }
    // Copying the template's files is cheaper than writing each of its pages to the WAL
    // (the default), and the test server flushes nothing to disk anyway.
    c.exec(QStringLiteral("CREATE DATABASE ") + pgDatabase_ +
           QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0 STRATEGY FILE_COPY"));
  }
  settings_ = admin;
  settings_.database = pgDatabase_;
  available_ = true;
}

TestDatabase::~TestDatabase() {
  if (kind_ == db::Dialect::PostgreSQL && available_) {
    try {
      db::Connection c(db::ConnectionSettings::postgres(pgKeyValues()));
      if (c.open()) c.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + pgDatabase_ + QStringLiteral(" WITH (FORCE)"));
    } catch (...) {
    }
  }
}

std::unique_ptr<db::Connection> TestDatabase::connect() const {
  auto c = std::make_unique<db::Connection>(settings_);
  QString error;
  if (!c->open(&error)) ADD_FAILURE() << "cannot open test database: " << error.toStdString();
  return c;
}

std::string BackendName(const ::testing::TestParamInfo<db::Dialect::Kind>& info) {
  return info.param == db::Dialect::SQLite ? "SQLite" : "PostgreSQL";
}

QString TestDataPath(const QString& name) {
  QString dir = qEnvironmentVariable("PHARMACY_TEST_DATA");
  if (dir.isEmpty()) dir = QStringLiteral(PHARMACY_SOURCE_DIR "/tests/data");
  return dir + '/' + name;
}

}  // namespace testsupport
