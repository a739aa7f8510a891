#pragma once
// A database with the goods and transfer tables, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <map>

#include "db/connection.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/tables.h"
#include "goods/core/goods_schema.h"
#include "goods/core/stock.h"
#include "tests/support/goods_rows.h"
#include "tests/support/test_db.h"
#include "transfers/core/transfer_lines.h"
#include "transfers/core/transfer_schema.h"
#include "transfers/core/transfer_sheet.h"

namespace transfertest {

inline const QString kStore1 = QStringLiteral("انبار1");
inline const QString kPharmacy = QStringLiteral("داروخانه");
inline const QString kToday = QStringLiteral("1403/05/10");

class TransferDb : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), goods::GoodsMigrations(), transfers::TransferMigrations()});
  }

  // A goods row with the given location figures (the others "0") and its totals.
  qint64 goodsRow(const QString& name, const std::map<QString, QString>& stock, db::Connection* on = nullptr) {
    return testsupport::InsertGoodsRow(on ? *on : conn(), name, stock);
  }
  QString stock(qint64 cod1, const QString& column) {
    return goods::ReadStock(conn(), cod1).value(column).toString();
  }
  QVariant field(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values); }
  int rows(const QString& table) {
    return field(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt();
  }

  transfers::Operator op(qint64 id = 7) { return {id, QStringLiteral("کاربر %1").arg(id)}; }
  transfers::AddLineResult add(qint64 cod1, const QString& count, const QString& from = kStore1,
                               const QString& to = kPharmacy, qint64 owner = 7, db::Connection* on = nullptr) {
    return transfers::AddTransferLine(on ? *on : conn(), op(owner), {cod1, count, from, to});
  }
  transfers::SheetHeader header() {
    return {QStringLiteral("12"), QStringLiteral("کاربر 7"), QStringLiteral("10:15:00"), kToday, QStringLiteral("يادداشت")};
  }
  transfers::SheetResult registerSheet(qint64 owner = 7, db::Connection* on = nullptr) {
    return transfers::RegisterTransfer(on ? *on : conn(), op(owner), header());
  }
  transfers::Stamp stamp(qint64 owner = 7) { return {op(owner), QStringLiteral("11:00:00"), kToday}; }
  qint64 edition(qint64 number) {
    return field("SELECT \"EDITNO\" FROM \"M2\" WHERE \"NUMFA\" = ?", {number}).toLongLong();
  }
  // A sheet registered as F1 registers it, of one line: a goods item of its own moved from
  // the first store into the pharmacy, the sheet numbered `number` (the counter set just
  // below it).  Re-registered under the editor's name when one is given, which marks it
  // edited.  Returns its number.
  qint64 registeredSheet(qint64 number, const transfers::SheetHeader& h, const QString& editor = QString()) {
    const qint64 item = goodsRow(QStringLiteral("ITEM%1").arg(number), {{"STO1", "1"}});
    EXPECT_TRUE(add(item, "1").added());
    conn().exec(QStringLiteral("UPDATE \"MMMMM\" SET \"RPIMAR\" = ?"), {number - 1});
    const transfers::SheetResult r = transfers::RegisterTransfer(conn(), op(), h);
    EXPECT_TRUE(r.done()) << r.message.toStdString();
    EXPECT_EQ(r.number, number);
    if (!editor.isEmpty()) {
      EXPECT_EQ(transfers::CopySheetToWork(conn(), op(), number, true), 1);
      const transfers::SheetResult e =
          transfers::ReRegisterTransfer(conn(), {number, edition(number)}, h, {{7, editor}, h.time, h.date});
      EXPECT_TRUE(e.done()) << e.message.toStdString();
    }
    return number;
  }
};

}  // namespace transfertest
