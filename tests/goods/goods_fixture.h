#pragma once
// A database with the goods schema, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <memory>

#include "db/connection.h"
#include "db/schema.h"
#include "goods/core/goods_item.h"
#include "goods/core/goods_schema.h"
#include "goods/core/quantity.h"
#include "tests/support/test_db.h"

namespace goodstest {

class GoodsDb : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), goods::GoodsMigrations()});
  }


  // A goods item with a name, form and strength; returns its code.
  qint64 addGoods(const QString& name1, const QString& form = QStringLiteral("TAB"),
                  const QString& doz = QStringLiteral("500MG")) {
    goods::NewGoodsItem it;
    it.name1 = name1;
    it.form = form;
    it.doz = doz;
    it.grohka = QStringLiteral("دارو");
    it.articl = QStringLiteral("-");
    const goods::RegisterResult r = goods::RegisterNewGoods(conn(), it);
    EXPECT_TRUE(r.inserted) << name1.toStdString();
    return r.cod1;
  }

};

}  // namespace goodstest

namespace common {
// Readable quantities in test failures.
inline void PrintTo(const Quantity& q, std::ostream* os) { *os << q.toString().toStdString(); }
}  // namespace common
