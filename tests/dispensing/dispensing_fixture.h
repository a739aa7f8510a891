#pragma once
// A database with the schema of the shell, the goods catalogue and the dispensing
// screen, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <QVariantMap>
#include <memory>

#include "tests/support/goods_rows.h"
#include "app/core/app_schema.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "goods/core/goods_schema.h"
#include "tests/support/test_db.h"

namespace dispensingtest {

class DispensingDb : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations()});
  }


  // A usable drug with a trade name and generic code; more columns in extra.
  qint64 addGoods(const QString& name1, const QString& cod5 = QString(), QVariantMap extra = {}) {
    QVariantMap v{{"NAME1", name1}, {"COD5", cod5}, {"GROHKA", QStringLiteral("دارو")},
                  {"USABLE", QStringLiteral("دارد")}, {"ARTICL", QStringLiteral("-")}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) v[it.key()] = it.value();
    return testsupport::InsertGoods(conn(), v, QStringLiteral("COD1")).toLongLong();
  }

};

}  // namespace dispensingtest
