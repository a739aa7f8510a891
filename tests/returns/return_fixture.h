#pragma once
// A database with the goods, ledger, purchase and return tables, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <map>

#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/tables.h"
#include "goods/core/goods_schema.h"
#include "goods/core/stock.h"
#include "purchases/core/purchase_schema.h"
#include "returns/core/return_archive.h"
#include "returns/core/return_document.h"
#include "returns/core/return_lines.h"
#include "returns/core/return_schema.h"
#include "tests/support/goods_rows.h"
#include "tests/support/long_names.h"
#include "tests/support/test_db.h"
#include "till/accounts/core/ledger.h"

namespace returntest {

inline const QString kStore1 = QStringLiteral("انبار1");
inline const QString kStore2 = QStringLiteral("انبار2");
inline const QString kPharmacy = QStringLiteral("داروخانه");
inline const QString kToday = QStringLiteral("1403/05/10");
inline const QString kSupplier = testsupport::kLongSupplierName;

class ReturnDb : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), goods::GoodsMigrations(), accounts::AccountsMigrations(),
                                 purchases::PurchaseMigrations(), returns::ReturnMigrations()});
  }
  void TearDown() override { returns::SetAfterStockMovedHookForTesting({}); }

  // A goods row with the given location figures (the others "0") and its totals; a
  // figure given for a total is written after them, as older data may hold it.
  qint64 goodsRow(const QString& name, const std::map<QString, QString>& stock) {
    const qint64 cod1 = testsupport::InsertGoodsRow(conn(), name, stock);
    for (const char* total : {"SUPSTO", "STODRU", "DRTOTA", "SUPPLY"})
      if (auto it = stock.find(QLatin1String(total)); it != stock.end())
        conn().exec(QStringLiteral("UPDATE \"D\" SET %1 = ? WHERE \"COD1\" = ?").arg(db::Dialect::quote(it->first)),
                    {it->second, cod1});
    return cod1;
  }
  QString stock(qint64 cod1, const QString& column) {
    return field(QStringLiteral("SELECT %1 FROM \"D\" WHERE \"COD1\" = ?").arg(db::Dialect::quote(column)), {cod1})
        .toString();
  }
  QVariant field(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values); }
  int rows(const QString& table) { return field(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt(); }

  returns::Operator op(qint64 id = 7) { return {id, QStringLiteral("کاربر %1").arg(id)}; }
  returns::AddLineResult add(qint64 cod1, const QString& count, const QString& location = kStore1,
                             const QString& price = QStringLiteral("100"), qint64 owner = 7,
                             db::Connection* on = nullptr) {
    return returns::AddReturnLine(on ? *on : conn(), op(owner),
                                  {cod1, count, price, QString(), location, kSupplier, QStringLiteral("F-12")});
  }
  returns::ReturnHeader header() {
    returns::ReturnHeader h;
    h.reference = QStringLiteral("F-12");
    h.referenceDate = QStringLiteral("1403/05/01");
    h.supplier = kSupplier;
    h.registeredBy = QStringLiteral("کاربر 7");
    h.time = QStringLiteral("10:15:00");
    h.date = kToday;
    return h;
  }
  returns::ReturnResult registerReturn(qint64 owner = 7, db::Connection* on = nullptr) {
    return returns::RegisterReturn(on ? *on : conn(), op(owner), header());
  }
  returns::Stamp stamp(qint64 owner = 7) { return {op(owner), QStringLiteral("11:00:00"), kToday}; }
  returns::ReturnRef ref(qint64 key) {
    return {key, field("SELECT \"EDITNO\" FROM \"BA2\" WHERE \"NUMFA\" = ?", {key}).toLongLong()};
  }
  QString lineColumn(qint64 key, int radef, const QString& column) {
    return field(QStringLiteral("SELECT %1 FROM \"BA2-2\" WHERE \"NUMFA\" = ? AND \"RADEF\" = ?")
                     .arg(db::Dialect::quote(column)),
                 {key, radef})
        .toString();
  }
};

}  // namespace returntest
