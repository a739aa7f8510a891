#pragma once
// A database with the schema of the shell, the goods catalogue and the dispensing
// screen, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <QVariantMap>
#include <memory>

#include "app/core/app_schema.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "goods/core/goods_schema.h"
#include "tests/support/test_db.h"

namespace dispensingtest {

class DispensingDb : public ::testing::TestWithParam<db::Dialect::Kind> {
 protected:
  void SetUp() override {
    testdb_ = std::make_unique<testsupport::TestDatabase>(GetParam());
    PHARMACY_REQUIRE_DB(*testdb_);
    conn_ = testdb_->connect();
    db::UpgradeSchema(*conn_, db::CoreMigrations());
    db::UpgradeSchema(*conn_, app::AppMigrations());
    db::UpgradeSchema(*conn_, goods::GoodsMigrations());
    db::UpgradeSchema(*conn_, dispensing::DispensingMigrations());
  }

  db::Connection& conn() { return *conn_; }

  // A usable drug with a trade name and generic code; more columns in extra.
  qint64 addGoods(const QString& name1, const QString& cod5 = QString(), QVariantMap extra = {}) {
    QVariantMap v{{"NAME1", name1}, {"COD5", cod5}, {"GROHKA", QStringLiteral("دارو")},
                  {"USABLE", QStringLiteral("دارد")}, {"ARTICL", QStringLiteral("-")}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) v[it.key()] = it.value();
    return db::InsertRow(conn(), QStringLiteral("D"), v, QStringLiteral("COD1")).toLongLong();
  }

  std::unique_ptr<testsupport::TestDatabase> testdb_;
  std::unique_ptr<db::Connection> conn_;
};

}  // namespace dispensingtest
