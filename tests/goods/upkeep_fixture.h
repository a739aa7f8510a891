#pragma once
// The goods schema with the maintenance tables and the few tables of other modules that
// the maintenance runs read: the sale work rows "C", the registered sale lines "C22" and
// their prescriptions' sale types "C2",
// the hospital sheets' work table "AA" (which also holds the health-services price list)
// and the access code "ADASTR".
#include "db/query.h"
#include "goods/core/goods_deletion.h"
#include "goods/core/upkeep_schema.h"
#include "tests/goods/goods_fixture.h"
#include "tests/support/goods_rows.h"

namespace goodstest {

class UpkeepDb : public GoodsDb {
 protected:
  std::vector<db::Migration> migrations() const override {
    std::vector<db::Migration> others = {
        {"upkeep_test", 1,
         {"CREATE TABLE \"C\" (\"RID\" {ID}, \"COD1\" BIGINT, \"NAMBER\" NUMERIC(19,2), \"OPRUID\" BIGINT)",
          "CREATE TABLE \"C22\" (\"PRIMAR\" {ID}, \"NUMFA\" BIGINT, \"COD1\" BIGINT, \"NAMBER\" NUMERIC(19,2), "
          "\"TARIKH\" VARCHAR(10))",
          "CREATE TABLE \"C2\" (\"RID\" {ID}, \"NUMFA\" BIGINT, \"NOEFRO\" VARCHAR(100))",
          "CREATE TABLE \"AA\" (\"primar\" {ID}, \"NAME1\" VARCHAR(500), \"FORM\" VARCHAR(500), \"DOZ\" VARCHAR(500), "
          "\"NAME3\" VARCHAR(500), \"SALE\" BIGINT, \"SALTOT\" BIGINT, \"ARTICL\" VARCHAR(500), "
          "\"OPRATO\" VARCHAR(100), \"OPRUID\" BIGINT)",
          "CREATE TABLE \"ADASTR\" (\"RID\" {ID}, \"DASTRE\" VARCHAR(60))"},
         {}}};
    // As the sale module registers its lines with the goods deletion.
    goods::RegisterGoodsLineTables({QStringLiteral("C"), QStringLiteral("C22")});
    return testsupport::Modules({db::CoreMigrations(), goods::GoodsMigrations(), others, goods::GoodsUpkeepMigrations()});
  }

  // A goods item with the given columns set (texts as stored).
  qint64 item(const QString& name, const QVariantMap& columns = {}) {
    const qint64 cod1 = addGoods(name);
    set(cod1, columns);
    return cod1;
  }
  // A location's figure comes in as a recorded change of stock (tests/support/goods_rows.h).
  void set(qint64 cod1, const QVariantMap& columns) {
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
      const std::optional<goods::Location> location = goods::LocationFromColumn(it.key());
      const std::optional<common::Quantity> figure = goods::ParseCount(it.value().toString());
      if (location && figure) testsupport::StageStock(conn(), cod1, goods::StockMove::Set(*location, *figure));
      else
        conn().exec(QStringLiteral("UPDATE \"D\" SET %1 = ? WHERE \"COD1\" = ?").arg(db::Dialect::quote(it.key())),
                    {it.value(), cod1});
    }
  }
  QString text(qint64 cod1, const QString& column) {
    return conn().scalar(QStringLiteral("SELECT %1 FROM \"D\" WHERE \"COD1\" = ?").arg(db::Dialect::quote(column)), {cod1})
        .toString();
  }
  common::Quantity number(qint64 cod1, const QString& column) {
    return *common::Quantity::FromVariant(
        conn().scalar(QStringLiteral("SELECT %1 FROM \"D\" WHERE \"COD1\" = ?").arg(db::Dialect::quote(column)), {cod1}));
  }
  int count(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values).toInt(); }
  // A line of the one registered prescription, number 1 (its header written with its
  // first line).
  void sale(qint64 cod1, const QString& count, const QString& date) {
    if (conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"C2\" WHERE \"NUMFA\" = 1")).toInt() == 0)
      conn().exec(QStringLiteral("INSERT INTO \"C2\" (\"NUMFA\", \"NOEFRO\") VALUES (1, ?)"), {QStringLiteral("نسخه آزاد")});
    conn().exec(QStringLiteral("INSERT INTO \"C22\" (\"NUMFA\", \"COD1\", \"NAMBER\", \"TARIKH\") VALUES (1, ?, ?, ?)"),
                {cod1, count, date});
  }
};

}  // namespace goodstest
