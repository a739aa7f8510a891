/*
 * Reads one operator's rows of the work table "C" and carries their goods movements into the
 * pharmacy's stock. The rows are read first; the resulting lines then supply the keys for block
 * statements and the input of the stock move, which writes its before and after figures back onto
 * the same rows by "RID". No transaction is begun or ended here, and bad data is reported by
 * throwing, so the caller must hold a transaction around the whole sequence and roll it back on an
 * exception.
 */
#include "dispensing/header/core/sale_lines.h"

#include <algorithm>
#include <set>

#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "dispensing/core/line_amounts.h"
#include "goods/core/stock.h"

namespace dispensing::header {
namespace {

// Null and blank cells count as 0, but any other text that does not parse throws, so a damaged
// amount stops the read instead of lowering a total.
common::Rials AmountOf(const QVariant& v) {
  if (v.isNull()) return 0;
  const QString t = v.toString().trimmed();
  if (t.isEmpty()) return 0;
  const auto r = common::ParseRials(t);
  if (!r) throw db::DbError(QStringLiteral("Line amount \"%1\" is not a whole number of rials").arg(t));
  return *r;
}

}  // namespace

const QStringList& RegisteredLineColumns() {
  // The names starting with "1" hold the figures after the move. They do not run parallel to the
  // plain names: "SUPPLY" comes before "DRTOTA", but "1DRTOTA" before "1SUPPLY", so never pair
  // them by position.
  static const QStringList c = {"RADEF",  "COD1",   "NAME1",  "NAME3",   "FORM",    "DOZ",     "FORM1",  "DOZ1",
                                "NAMBER", "SALE",   "SALTOT", "SATOTM",  "SALE1",   "SALE1T",  "GROHKA", "ARTICL",
                                "SAHMSA", "SAHMBE", "AKHTEL", "MOSHAB",  "NOEFRO",  "TARKEB",  "TAGHAZ", "SUPSTO",
                                "SUPDRU", "STODRU", "SUPPLY", "DRTOTA",  "1SUPSTO", "1SUPDRU", "1STODRU", "1DRTOTA",
                                "1SUPPLY"};
  return c;
}

std::vector<WorkLine> ReadWorkLines(db::Connection& conn, qint64 owner, bool lock) {
  // Cells are fetched by position below, so a column added anywhere but at the end shifts the
  // indexes after it. "RID" settles the order of rows that share a "RADEF".
  db::Query q(conn, QStringLiteral(
                        "SELECT \"RID\", \"RADEF\", \"COD1\", \"NAME1\", \"NAMBER\", \"ARTICL\", \"MOSHAB\", \"GROHKA\", "
                        "\"TARKEB\", \"SALTOT\", \"AKHTEL\", \"SAHMSA\", \"SAHMBE\", \"SATOTM\", \"DOZ1\" FROM \"C\" "
                        "WHERE \"OPRUID\" = ? ORDER BY \"RADEF\", \"RID\"") +
                        (lock ? conn.dialect().lockRowsSuffix() : QString()));
  q.add(owner).exec();
  std::vector<WorkLine> lines;
  while (q.next()) {
    WorkLine l;
    l.rid = q.value(0).toLongLong();
    l.radef = q.value(1).toInt();
    // The goods code and the count stay raw here; MoveSaleStock checks them when it needs them.
    l.cod1 = q.value(2);
    l.name1 = q.value(3).toString();
    l.count = q.value(4);
    l.articl = q.value(5).toString();
    l.similar = q.value(6).toString();
    l.totals.group = q.value(7).toString();
    l.totals.mark = q.value(8).toString();
    l.totals.total = AmountOf(q.value(9));
    l.totals.priceDifference = AmountOf(q.value(10));
    l.totals.organisationShare = AmountOf(q.value(11));
    l.totals.insuredShare = AmountOf(q.value(12));
    l.totals.similarAmount = AmountOf(q.value(13));
    l.trackingCode = q.value(14).toString();
    lines.push_back(std::move(l));
  }
  return lines;
}

std::vector<qint64> WorkRowKeys(const std::vector<WorkLine>& lines) {
  std::vector<qint64> keys;
  keys.reserve(lines.size());
  for (const WorkLine& l : lines) keys.push_back(l.rid);
  return keys;
}

// Blocks keep the number of bound parameters per statement bounded: 1,200 keys run as 500, 500 and
// 200. The values are bound again for every block and ahead of the keys, so their placeholders
// must stand before "%1" in sql. Without keys nothing runs and the result is 0.
int ForWorkRowKeys(db::Connection& conn, const QString& sql, const QVariantList& values,
                   const std::vector<qint64>& keys) {
  constexpr std::size_t kBlock = 500;
  int affected = 0;
  for (std::size_t first = 0; first < keys.size(); first += kBlock) {
    const std::size_t last = std::min(keys.size(), first + kBlock);
    db::Query q(conn, sql.arg(QStringLiteral("?") + QStringLiteral(", ?").repeated(int(last - first - 1))));
    for (const QVariant& v : values) q.add(v);
    for (std::size_t i = first; i < last; ++i) q.add(keys[i]);
    q.exec();
    affected += q.rowsAffected();
  }
  return affected;
}

void MoveSaleStock(db::Connection& conn, const std::vector<WorkLine>& lines, bool customerReturn,
                   const StockUndo& undo) {
  struct Item {
    qint64 cod1;
    const WorkLine* line;
  };
  // The items point into lines, which must stay unchanged until the snapshots are built.
  std::vector<Item> order;
  std::set<qint64> codes;
  for (const WorkLine& l : lines) {
    bool ok = false;
    const qint64 cod1 = l.cod1.toLongLong(&ok);
    if (l.cod1.isNull() || !ok) throw db::DbError(QStringLiteral("Line %1 names no goods item").arg(l.radef));
    order.push_back({cod1, &l});
    codes.insert(cod1);
  }
  for (const auto& [cod1, amount] : undo)
    if (amount != common::Quantity()) codes.insert(cod1);
  // A stable sort keeps lines of the same item in their line order, so each one's figures follow
  // on from the line before.
  std::stable_sort(order.begin(), order.end(), [](const Item& a, const Item& b) { return a.cod1 < b.cod1; });

  // The plan in code order: an item's undo, then its lines in their order.
  std::vector<goods::PlannedMoves> plan;
  std::vector<const WorkLine*> planLine;  // the line of each entry; none for an undo
  // One pass is enough because codes and order are both ascending and codes holds the code of
  // every line.
  auto next = order.begin();
  for (qint64 cod1 : codes) {
    const auto u = undo.find(cod1);
    // When a sale of 10 is corrected to 12 with 90 in stock, the undo brings it to 100 and the
    // line then takes it to 88.
    if (u != undo.end() && u->second != common::Quantity()) {
      plan.push_back({cod1, {goods::StockMove::Add(goods::Location::kPharmacy, u->second)}, false});
      planLine.push_back(nullptr);
    }
    for (; next != order.end() && next->cod1 == cod1; ++next) {
      const WorkLine* l = next->line;
      if (l->similar == kSimilarDrug) {
        // A similar drug leaves the stock as it is: the line keeps the figures it saw.
        plan.push_back({cod1, {}, true});
      } else {
        // Only lines that move stock have their count parsed; an unreadable count on a similar
        // drug does not stop the sale.
        const common::Parsed<common::Quantity> count = common::Quantity::FromVariant(l->count);
        if (!count) throw db::DbError(QStringLiteral("Line %1: the count is not a number").arg(l->radef));
        plan.push_back({cod1,
                        {customerReturn ? goods::StockMove::Add(goods::Location::kPharmacy, *count)
                                        : goods::StockMove::Take(goods::Location::kPharmacy, *count)},
                        false});
      }
      planLine.push_back(l);
    }
  }
  // plan, planLine and moved share one index: entry i of each belongs to the same step.
  const std::vector<goods::StockSnapshot> moved = goods::ApplyStockPlan(conn, plan);

  const QStringList& columns = goods::SaleSnapshotColumns();
  struct Snapshot {
    qint64 rid;
    QVariantList values;  // before, then after
  };
  std::vector<Snapshot> snapshots;
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const WorkLine* l = planLine[i];
    if (!l) continue;
    Snapshot snap{l->rid, {}};
    for (const QString& c : columns) snap.values << moved[i].before.value(c).toString();
    // A read-only line gets empty after figures, which also keeps its row as wide as the others in
    // the VALUES list.
    if (plan[i].readOnly)
      for (int k = 0; k < columns.size(); ++k) snap.values << QStringLiteral("");
    else
      for (const QString& c : columns) snap.values << moved[i].after.value(c).toString();
    snapshots.push_back(std::move(snap));
  }

  // The snapshots are written onto the work rows, a block of lines per statement.
  QStringList sets;
  // column1 is the row key, so the figures start at column2. With five snapshot columns, the
  // before figures would be column2 to column6 and the after figures column7 to column11; the
  // values above must be appended in that same order.
  int n = 2;
  for (const QString& c : columns) sets << db::Dialect::quote(c) + QStringLiteral(" = v.column%1").arg(n++);
  for (const QString& c : columns)
    sets << db::Dialect::quote(QLatin1Char('1') + c) + QStringLiteral(" = v.column%1").arg(n++);
  const QString row = QStringLiteral("(?") + QStringLiteral(", ?").repeated(2 * columns.size()) + QLatin1Char(')');
  constexpr std::size_t kBlock = 100;
  for (std::size_t first = 0; first < snapshots.size(); first += kBlock) {
    const std::size_t last = std::min(snapshots.size(), first + kBlock);
    QStringList rows;
    QVariantList values;
    for (std::size_t i = first; i < last; ++i) {
      rows << row;
      values << QString::number(snapshots[i].rid);
      values << snapshots[i].values;
    }
    // The key is bound as text, hence the cast before it is compared with "RID".
    conn.exec(QStringLiteral("UPDATE \"C\" SET %1 FROM (VALUES %2) AS v WHERE \"C\".\"RID\" = CAST(v.column1 AS BIGINT)")
                  .arg(sets.join(QStringLiteral(", ")), rows.join(QStringLiteral(", "))),
              values);
  }
}

}  // namespace dispensing::header
