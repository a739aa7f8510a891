#pragma once
// Goods rows for the tests of the documents that move stock.
#include <QString>
#include <QVariantMap>
#include <map>

#include "db/connection.h"
#include "db/tables.h"
#include "goods/core/goods_schema.h"
#include "goods/core/stock.h"

namespace testsupport {

// A usable goods row with the given location figures (the others "0") and its totals
// worked out from them; returns its code.
inline qint64 InsertGoodsRow(db::Connection& conn, const QString& name, const std::map<QString, QString>& stock) {
  QVariantMap row = {{"NAME1", name}, {"FORM", "TAB"}, {"DOZ", "5MG"}, {"GROHKA", QStringLiteral("دارو")},
                     {"USABLE", QStringLiteral("دارد")}};
  for (const QString& col : goods::StockColumns()) row.insert(col, "0");
  for (const auto& [col, v] : stock) row.insert(col, v);
  const qint64 cod1 = db::InsertRow(conn, "D", row, "COD1").toLongLong();
  goods::RecomputeStockTotals(conn, cod1);
  return cod1;
}

}  // namespace testsupport
