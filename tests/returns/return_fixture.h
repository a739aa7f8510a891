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
  // The purchase invoice a return refers to, number 5 of the supplier's "7788": five units
  // of the item at 1000 into the first store, written row by row with the stock it
  // brought in moved as its registration moves it.
  void referenceInvoice(qint64 cod1, const QString& supplier = kSupplier) {
    if (!accounts::SupplierListed(conn(), supplier))
      EXPECT_EQ(accounts::AddSupplier(conn(), QStringLiteral(""), supplier), accounts::SupplierEdit::kDone);
    db::InsertRow(conn(), QStringLiteral("FA2"),
                  {{"NUMFA", 5}, {"SHOMAR", 5}, {"NUMFAM", "7788"}, {"TARIKH", "1403/04/02"}, {"NUMEFR", supplier},
                   {"JAMBAH", 5000}, {"JAMTOT", 5000}});
    db::InsertRow(conn(), QStringLiteral("FA2-2"),
                  {{"NUMFA", 5}, {"RADEF", 1}, {"COD1", cod1}, {"NAME1", "AMOXI"}, {"NAMBER", "5"}, {"BUYUNI", 1000},
                   {"BUYTOT", 5000}, {"ANTGAL", kStore1}});
    testsupport::MoveStockAsDocument(conn(), cod1, {goods::StockMove::Add(goods::Location::kStore1, *goods::ParseCount("5"))});
  }
  // A registered return written row by row, as older data or registration leave it: its
  // supplier in the supplier list, the header with these columns and its sum ("JAMBAH",
  // the total "JAMTOT") that of its one line, one unit of a goods item of its own taken
  // from the first store as the registration takes it.  Returns its key ("NUMFA").
  qint64 storedReturn(QVariantMap header) {
    const QString supplier = header.value(QStringLiteral("NUMEFR")).toString();
    if (!supplier.isEmpty() && !accounts::SupplierListed(conn(), supplier))
      EXPECT_EQ(accounts::AddSupplier(conn(), QStringLiteral(""), supplier), accounts::SupplierEdit::kDone) << supplier.toStdString();
    const QVariant total = header.value(QStringLiteral("JAMTOT"));
    header.insert(QStringLiteral("JAMBAH"), total);
    const qint64 item = goodsRow(QStringLiteral("RETURNED %1").arg(rows(QStringLiteral("BA2")) + 1), {{"STO1", "1"}});
    const qint64 key = db::InsertRow(conn(), QStringLiteral("BA2"), header, QStringLiteral("NUMFA")).toLongLong();
    db::InsertRow(conn(), QStringLiteral("BA2-2"),
                  {{"NUMFA", key}, {"RADEF", 1}, {"COD1", item}, {"NAMBER", "1"}, {"BUYUNI", total}, {"BUYTOT", total},
                   {"ANTGAL", kStore1}, {"NUMEFR", supplier}});
    testsupport::MoveStockAsDocument(conn(), item, {goods::StockMove::Take(goods::Location::kStore1, *goods::ParseCount("1"))});
    return key;
  }
  QString lineColumn(qint64 key, int radef, const QString& column) {
    return field(QStringLiteral("SELECT %1 FROM \"BA2-2\" WHERE \"NUMFA\" = ? AND \"RADEF\" = ?")
                     .arg(db::Dialect::quote(column)),
                 {key, radef})
        .toString();
  }
};

}  // namespace returntest
