#pragma once
// A database with the goods catalogue, the shared work table "AA" and the hospital's
// tables, on SQLite and PostgreSQL, with helpers for goods rows and the operator's lines.
#include <gtest/gtest.h>

#include <QVariantMap>

#include "tests/support/goods_rows.h"
#include "app/core/app_schema.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "goods/core/goods_schema.h"
#include "hospital/sheet/core/schema.h"
#include "tests/support/long_names.h"
#include "tests/support/test_db.h"

namespace hospitaltest {

class SheetDb : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), hospital::HospitalMigrations()});
  }

  // A drug in use; further columns in extra.
  qint64 addGoods(const QString& name1, QVariantMap extra = {}) {
    QVariantMap v{{"NAME1", name1}, {"FORM", "TAB"}, {"DOZ", "5MG"}, {"GROHKA", QStringLiteral("دارو")},
                  {"USABLE", QStringLiteral("دارد")}, {"SALE1", 10000}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) v[it.key()] = it.value();
    return testsupport::InsertGoods(conn(), v, QStringLiteral("COD1")).toLongLong();
  }

  // One of the owner's sheet lines; returns its row key.
  qint64 addLine(qint64 owner, int radef, qint64 cod1, const QString& name1, const QString& count) {
    return db::InsertRow(conn(), QStringLiteral("AA"),
                         {{"OPRUID", owner}, {"OPRATO", testsupport::kLongOperatorName}, {"RADEF", radef}, {"COD1", cod1},
                          {"NAME1", name1}, {"FORM", "TAB"}, {"DOZ", "5MG"}, {"NAMBER", count}},
                         QStringLiteral("primar"))
        .toLongLong();
  }
};

}  // namespace hospitaltest
