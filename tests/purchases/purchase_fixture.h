/*
 * Gives purchase tests a database with the needed tables, and helpers to fill and query it. A test
 * usually inserts goods with addGoods or stocked, passes the returned COD1 to entry, and hands
 * that entry with an owner to the purchase functions. It then reads the outcome back through
 * stock, goodsText or rows. Reads and writes go through the fixture's conn(), except that addGoods
 * can be given another connection.
 */
#pragma once
// A database with the goods, accounts and purchase tables, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include "tests/support/goods_rows.h"
#include "till/accounts/core/ledger.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/tables.h"
#include "goods/core/goods_schema.h"
#include "goods/core/stock.h"
#include "purchases/core/purchase_lines.h"
#include "purchases/core/purchase_schema.h"
#include "tests/support/long_names.h"
#include "tests/support/test_db.h"

namespace purchasetest {

inline const QString kOperator = testsupport::kLongOperatorName;
// As ARTICL, this makes a line keep the typed sale price: with 950 typed, such an item stores 950,
// while one with the default "-" stores its SALE1 of 900.
inline const QString kNonInsured = QStringLiteral("غيربيمه اي");

class PurchaseDb : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), goods::GoodsMigrations(), accounts::AccountsMigrations(),
                                 purchases::PurchaseMigrations()});
  }

  struct Goods {
    QString name = QStringLiteral("AMOXI");
    QString sto1, sto2, sto3, supdru, drtota;  // empty: the column's default; DRTOTA also in DR1
    QString articl = QStringLiteral("-");
    qint64 sale1 = 900;
    qint64 buy = 0;
    QString usable = QStringLiteral("دارد");
    QStringList barcodes;  // BARCOD1..
    QString cod2 = QStringLiteral("");
    QString name2 = QStringLiteral("");
  };
  // Returns the new row's COD1. SUPSTO and SUPPLY are not set here, so a test that needs them to
  // match the locations calls stocked or recomputes them.
  qint64 addGoods(const Goods& g, db::Connection* on = nullptr) {
    QVariantMap v = {{"NAME1", g.name},  {"FORM", QStringLiteral("TAB")}, {"DOZ", QStringLiteral("500MG")},
                     {"GROHKA", QStringLiteral("دارو")}, {"USABLE", g.usable}, {"ARTICL", g.articl},
                     {"SALE1", g.sale1}, {"BUY", g.buy}, {"COD2", g.cod2}, {"NAME2", g.name2}};
    const std::pair<const char*, QString> stock[] = {
        {"STO1", g.sto1}, {"STO2", g.sto2}, {"STO3", g.sto3}, {"SUPDRU", g.supdru}, {"DRTOTA", g.drtota}};
    // "0" is not empty and is written explicitly.
    for (const auto& [c, s] : stock)
      if (!s.isEmpty()) v.insert(QLatin1String(c), s);
    // The sub-pharmacies' total is theirs: one sub-pharmacy holds it.
    if (!g.drtota.isEmpty()) v.insert(QStringLiteral("DR1"), g.drtota);
    for (int i = 0; i < g.barcodes.size(); ++i) v.insert(QStringLiteral("BARCOD%1").arg(i + 1), g.barcodes[i]);
    return testsupport::InsertGoods(on ? *on : conn(), v, QStringLiteral("COD1")).toLongLong();
  }
  // A goods item with stock in every location and totals that agree.
  qint64 stocked(const QString& name, const QString& supdru = QStringLiteral("10")) {
    Goods g;
    g.name = name;
    g.sto1 = "2";
    g.supdru = supdru;
    const qint64 cod1 = addGoods(g);
    // Must follow the insert, as it works on the stored row.
    goods::RecomputeStockTotals(conn(), cod1);
    return cod1;
  }

  QString stock(qint64 cod1, const char* column) {
    return goods::ReadStock(conn(), cod1).value(QLatin1String(column)).toString();
  }
  // The column name goes into the SQL text because a placeholder can bind only a value.
  QString goodsText(qint64 cod1, const char* column) {
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"D\" WHERE \"COD1\" = ?").arg(QLatin1String(column)), {cod1})
        .toString();
  }
  // Counts the whole table, so other operators' lines are included.
  int rows(const QString& table) { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt(); }

  purchases::LineOwner owner(qint64 id = 7) { return {id, kOperator}; }
  static purchases::LineEntry entry(qint64 cod1, const char* count, qint64 price,
                                    purchases::Destination d = purchases::Destination::kPharmacy,
                                    std::optional<qint64> sale = std::nullopt) {
    purchases::LineEntry e;
    e.cod1 = cod1;
    // The count must be text that ParseCount accepts, since its result is dereferenced at once.
    e.count = *purchases::ParseCount(QString::fromLatin1(count));
    e.unitPrice = price;
    // Derived so that count, price and total agree: "12" at 25 gives 300. Tests of a mismatch
    // overwrite it afterwards.
    e.lineTotal = purchases::LineTotal(e.count, price);
    e.salePrice = sale;
    e.destination = d;
    return e;
  }
};

}  // namespace purchasetest
