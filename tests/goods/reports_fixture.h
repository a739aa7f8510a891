#pragma once
// A database with the goods catalogue, the registered prescriptions and the line
// archives of the other documents (purchases, purchase returns, hospital sheets,
// transfers) with the columns the goods reports read.  The documents are written row by
// row, each under its header, and the stock they move is moved as their registration
// moves it (goods::ApplyStockMoves), so that the goods rows hold what the documents say.
#include <gtest/gtest.h>

#include "tests/support/goods_rows.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/tables.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_reports_schema.h"
#include "goods/core/goods_schema.h"
#include "goods/core/stock.h"
#include "goods/core/stock_control.h"
#include "hospital/sheet/core/schema.h"
#include "tests/support/test_db.h"

namespace goodstest {

class ReportsDb : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), goods::GoodsMigrations(), goods::GoodsReportMigrations(),
                                 dispensing::header::DispensingHeaderMigrations(), hospital::HospitalMigrations()});
  }

  void SetUp() override {
    testsupport::DatabaseTest::SetUp();
    if (HasFailure() || IsSkipped()) return;
    const QString docCols = QStringLiteral(
        "\"RID\" {ID}, \"NUMFA\" BIGINT, \"RADEF\" INTEGER, \"COD1\" BIGINT, \"NAME1\" VARCHAR(100), "
        "\"NAME3\" VARCHAR(100), \"FORM\" VARCHAR(50), \"DOZ\" VARCHAR(50), \"FORM1\" VARCHAR(50), "
        "\"DOZ1\" VARCHAR(50), \"NAMBER\" NUMERIC(19,2), \"SUPPLY\" VARCHAR(50), \"1SUPPLY\" VARCHAR(50), "
        "\"TARIKH\" VARCHAR(10), \"SAAT\" VARCHAR(8)");
    for (const char* sql :
         {"CREATE TABLE \"FA2-2\" (%1, \"BUYUNI\" BIGINT, \"SALEUNI\" BIGINT, \"BUYTOT\" BIGINT, "
          "\"NUMEFR\" VARCHAR(50), \"ANTGAL\" VARCHAR(50), \"STOCKED\" INTEGER NOT NULL DEFAULT 1)",
          "CREATE TABLE \"BA2-2\" (%1, \"BUYUNI\" BIGINT, \"BUYTOT\" BIGINT, \"NUMEFR\" VARCHAR(50), "
          "\"ANTGAL\" VARCHAR(50))",
          "CREATE TABLE \"FA2\" (\"RID\" {ID}, \"NUMFA\" BIGINT, \"JAMBAH\" BIGINT NOT NULL DEFAULT 0)",
          "CREATE TABLE \"BA2\" (\"RID\" {ID}, \"NUMFA\" BIGINT, \"JAMBAH\" BIGINT NOT NULL DEFAULT 0)",
          "CREATE TABLE \"M2\" (\"RID\" {ID}, \"NUMFA\" BIGINT, \"TARIKH\" VARCHAR(10))",
          "CREATE TABLE \"M22\" (\"RID\" {ID}, \"NUMFA\" BIGINT, \"COD1\" BIGINT, \"NAMBER\" NUMERIC(19,2), "
          "\"ANTGAL\" VARCHAR(50), \"1ANTGA\" VARCHAR(50))"})
    {
      // Only the document line archives share the common columns.
      QString statement = QString::fromUtf8(sql);
      if (statement.contains(QLatin1String("%1"))) statement = statement.arg(docCols);
      conn().exec(conn().dialect().expand(statement));
    }
  }

  qint64 addGoods(const QString& name, const QString& group = QStringLiteral("دارو"),
                  const QString& usable = goods::kUsableYes) {
    return testsupport::InsertGoods(conn(),
                         {{"NAME1", name}, {"FORM", "TAB"}, {"DOZ", "500MG"}, {"GROHKA", group}, {"USABLE", usable}},
                         "COD1")
        .toLongLong();
  }

  // A line of the purchase invoice number 1; `stocked` false for a line of an imported
  // invoice, which brought nothing into stock.
  void purchase(qint64 cod1, const QString& day, const QString& time, const QString& count, qint64 buyUnit,
                const QString& place = QStringLiteral("داروخانه"), qint64 saleUnit = 0, int line = 1,
                const QString& invoice = QStringLiteral("F-1"), bool stocked = true) {
    header("FA2", 1);
    db::InsertRow(conn(), "FA2-2",
                  {{"NUMFA", 1}, {"RADEF", line}, {"COD1", cod1}, {"NAME1", "N"}, {"NAMBER", count},
                   {"BUYUNI", buyUnit}, {"SALEUNI", saleUnit}, {"TARIKH", day}, {"SAAT", time},
                   {"NUMEFR", invoice}, {"ANTGAL", place}, {"SUPPLY", "0"}, {"1SUPPLY", count},
                   {"STOCKED", stocked ? 1 : 0}});
    if (stocked) move(cod1, place, count);
  }
  // A line of the purchase return number 1.
  void purchaseReturn(qint64 cod1, const QString& day, const QString& count, qint64 unit, const QString& place) {
    header("BA2", 1);
    db::InsertRow(conn(), "BA2-2",
                  {{"NUMFA", 1}, {"RADEF", 1}, {"COD1", cod1}, {"NAMBER", count}, {"BUYUNI", unit},
                   {"TARIKH", day}, {"SAAT", "10:00:00"}, {"NUMEFR", "R-1"}, {"ANTGAL", place}});
    move(cod1, place, negated(count));
  }
  // A registered prescription with one line; the line's count leaves the pharmacy (comes
  // back for a customer's return) unless it was sold as a similar drug.
  void sale(qint64 numfa, qint64 cod1, const QString& day, const QString& time, const QString& count, qint64 price,
            const QString& saleType = QStringLiteral("آزاد"), const QString& moshab = QStringLiteral("-"),
            qint64 akhtel = 0, qint64 haghfa = 0, qint64 dastmo = 0, const QString& group = QStringLiteral("دارو")) {
    db::InsertRow(conn(), "C2",
                  {{"NUMFA", numfa}, {"SHOMAR", numfa}, {"TARIKS", day}, {"NOEFRO", saleType}, {"HAGHFA", haghfa},
                   {"DASTMO", dastmo}});
    db::InsertRow(conn(), "C22",
                  {{"NUMFA", numfa}, {"RADEF", 1}, {"COD1", cod1}, {"NAME1", QStringLiteral("G%1").arg(cod1)},
                   {"FORM", "TAB"}, {"DOZ", "1"}, {"TARIKH", day}, {"SAAT", time}, {"NUMEBK", QStringLiteral("علي")},
                   {"NUMEBB", QStringLiteral("رضايي")}, {"NAMBER", count}, {"SALE", price},
                   {"SALTOT", price}, {"SALE1", QString::number(price)}, {"AKHTEL", akhtel}, {"MOSHAB", moshab},
                   {"NOEFRO", saleType}, {"GROHKA", group}, {"SUPPLY", "5"}, {"1SUPPLY", "4"}});
    if (moshab == QStringLiteral("مشابه دارد")) return;
    move(cod1, QStringLiteral("داروخانه"), saleType.startsWith(QStringLiteral("مرجوعي")) ? count : negated(count));
  }
  // A line of a registered hospital sheet, each on a sheet of its own, registered while
  // the sheets kept no stock.
  void hospital(qint64 cod1, const QString& day, const QString& time) {
    ++hospitalSheets_;
    db::InsertRow(conn(), "AA2",
                  {{"NUMFA", hospitalSheets_}, {"SHOMAR", hospitalSheets_}, {"JAMBAH", 900}, {"HAGHFA", 0}, {"AHKTELAF", 0}, {"GHABEL", 900}, {"STKMOV", 0}});
    db::InsertRow(conn(), "AA22",
                  {{"NUMFA", hospitalSheets_}, {"RADEF", 1}, {"COD1", cod1}, {"NAMBER", "1"}, {"SALE", 900}, {"SALTOT", 900}, {"TARIKH", day}, {"SAAT", time},
                   {"N", QStringLiteral("مريم")}, {"NK", QStringLiteral("احمدي")}, {"NAME3", "H"}});
  }
  void transfer(qint64 sheet, const QString& day, qint64 cod1, const QString& count, const QString& from,
                const QString& to) {
    db::InsertRow(conn(), "M2", {{"NUMFA", sheet}, {"TARIKH", day}});
    db::InsertRow(conn(), "M22", {{"NUMFA", sheet}, {"COD1", cod1}, {"NAMBER", count}, {"ANTGAL", from}, {"1ANTGA", to}});
    move(cod1, from, negated(count));
    move(cod1, to, count);
  }

 private:
  // The header of a purchase or return written with its first line.
  void header(const char* table, qint64 numfa) {
    if (conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"NUMFA\" = ?").arg(QLatin1String(table)), {numfa}).toInt() == 0)
      db::InsertRow(conn(), QLatin1String(table), {{"NUMFA", numfa}});
  }
  static QString negated(const QString& count) {
    return count.startsWith(QLatin1Char('-')) ? count.mid(1) : QLatin1Char('-') + count;
  }
  // A document line's count into (or, negative, out of) the location it names; a name
  // that is no location moves nothing.
  void move(qint64 cod1, const QString& place, const QString& count) {
    const std::optional<goods::Location> location = goods::LocationByName(place);
    const common::Parsed<common::Quantity> figure = common::Quantity::ParseStored(count);
    if (!location || !figure) return;
    testsupport::MoveStockAsDocument(conn(), cod1, {goods::StockMove::Add(*location, *figure)});
  }

  qint64 hospitalSheets_ = 0;
};

}  // namespace goodstest
