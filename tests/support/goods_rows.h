#pragma once
// Goods rows for the tests of the documents that move stock.
#include <QString>
#include <QVariantMap>
#include <map>

#include "db/connection.h"
#include "db/tables.h"
#include "goods/core/goods_schema.h"
#include "db/transaction.h"
#include "goods/core/stock.h"
#include "goods/core/stock_changes.h"
#include <optional>
#include <stdexcept>

namespace testsupport {

// A usable goods row with the given location figures (the others "0") and its totals
// worked out from them (a total given is not used); returns its code.  The figures come in as opening stock, recorded
// as the program records every change of stock outside a document.
inline qint64 InsertGoodsRow(db::Connection& conn, const QString& name, const std::map<QString, QString>& stock) {
  QVariantMap row = {{"NAME1", name}, {"FORM", "TAB"}, {"DOZ", "5MG"}, {"GROHKA", QStringLiteral("دارو")},
                     {"USABLE", QStringLiteral("دارد")}};
  for (const QString& col : goods::StockColumns()) row.insert(col, "0");
  db::Transaction tx(conn);
  const qint64 cod1 = db::InsertRow(conn, "D", row, "COD1").toLongLong();
  std::vector<goods::StockMove> moves;
  for (const auto& [col, v] : stock) {
    if (goods::TotalColumns().contains(col)) continue;  // worked out from the locations
    const std::optional<goods::Location> location = goods::LocationFromColumn(col);
    const std::optional<goods::Quantity> figure = goods::ParseCount(v);
    if (!location || !figure) throw std::invalid_argument("not a location figure: " + col.toStdString() + " " + v.toStdString());
    moves.push_back(goods::StockMove::Set(*location, *figure));
  }
  if (!moves.empty())
    goods::RecordStockChanges(conn, {goods::kChangeOpening, -1, {}, {}}, {goods::ApplyStockMoves(conn, cod1, moves)});
  tx.commit();
  return cod1;
}

// Stock staged by a test outside any document: the moves applied and recorded as the
// program records every such change (goods/core/stock_changes.h), so that the audit finds
// the figures explained.  Returns the snapshot, as goods::ApplyStockMoves does.
inline goods::StockSnapshot StageStock(db::Connection& conn, qint64 cod1, const std::vector<goods::StockMove>& moves) {
  db::Transaction tx(conn, db::Transaction::JoinOuter);
  goods::StockSnapshot snap = goods::ApplyStockMoves(conn, cod1, moves);
  goods::RecordStockChanges(conn, {goods::kChangeOpening, -1, {}, {}}, {snap});
  tx.commit();
  return snap;
}
inline goods::StockSnapshot StageStock(db::Connection& conn, qint64 cod1, const goods::StockMove& move) {
  return StageStock(conn, cod1, std::vector<goods::StockMove>{move});
}

// The stock moves of a document a test writes row by row, applied to the goods row as
// the document's registration applies them (goods::ApplyStockMoves): no change is
// recorded, the document's lines are what explain the figures.
inline goods::StockSnapshot MoveStockAsDocument(db::Connection& conn, qint64 cod1, const std::vector<goods::StockMove>& moves) {
  db::Transaction tx(conn, db::Transaction::JoinOuter);
  goods::StockSnapshot snap = goods::ApplyStockMoves(conn, cod1, moves);
  tx.commit();
  return snap;
}

// A goods row inserted with the given columns, as db::InsertRow would, except that its
// location figures come in as recorded opening stock and its four totals are worked out
// from them (a total given is not used: a test staging totals that disagree writes them
// itself and names the audit's findings).  Returns the new row's "COD1".
inline QVariant InsertGoods(db::Connection& conn, const QVariantMap& values, const QString& = QString()) {
  QVariantMap row;
  std::vector<goods::StockMove> moves;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    const QString col = it.key().toUpper();
    if (goods::TotalColumns().contains(col)) continue;
    const std::optional<goods::Location> location = goods::LocationFromColumn(col);
    if (!location) {
      row.insert(it.key(), it.value());
      continue;
    }
    const std::optional<goods::Quantity> figure = goods::ParseCount(it.value().toString());
    if (!figure) throw std::invalid_argument("not a stock figure: " + it.value().toString().toStdString());
    moves.push_back(goods::StockMove::Set(*location, *figure));
  }
  db::Transaction tx(conn, db::Transaction::JoinOuter);
  const QVariant inserted = db::InsertRow(conn, QStringLiteral("D"), row, QStringLiteral("COD1"));
  const qint64 cod1 = values.contains(QStringLiteral("COD1")) ? values.value(QStringLiteral("COD1")).toLongLong() : inserted.toLongLong();
  StageStock(conn, cod1, moves);  // with no moves, the totals are written from the locations
  tx.commit();
  return cod1;
}

}  // namespace testsupport
