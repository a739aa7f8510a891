/*
 * Changes the stock figures of goods rows in "D" and keeps the four totals in step with the eleven
 * locations. Changes to single rows and document plans read the figures under a lock, compute in
 * Quantity arithmetic and write the result back. A change to a whole selection instead builds SQL
 * expressions and lets the database compute them. The column lists, the Location enum and the
 * placeholders are matched by position, so their orders must stay aligned. Each writing function
 * joins the caller's transaction or opens its own, except LockStockPlan, which needs one already
 * open and hands its updates back unsent.
 */
#include "goods/core/stock.h"

#include <map>
#include <set>

#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/transaction.h"
#include "goods/core/goods_schema.h"
#include "goods/core/stock_changes.h"

namespace goods {

// The enum value is used as the index into LocationColumns(), so the two must keep the same order.
QString LocationColumn(Location location) { return LocationColumns().at(int(location)); }

std::optional<Location> LocationFromColumn(const QString& column) {
  const int i = LocationColumns().indexOf(column.toUpper());
  if (i < 0) return std::nullopt;
  return Location(i);
}

// Counts on from kStore1, so store 2 gives kStore2. The range check matters because 4 would
// otherwise land on kPharmacy.
Location StoreLocation(int store) {
  if (store < 1 || store > 3) throw std::out_of_range("store number");
  return Location(int(Location::kStore1) + store - 1);
}

Location SubPharmacyLocation(int sub) {
  if (sub < 1 || sub > 7) throw std::out_of_range("sub-pharmacy number");
  return Location(int(Location::kSub1) + sub - 1);
}

// Looks among the locations first, then the totals, ignoring letter case. An unknown name throws
// instead of giving a zero that could pass for a real figure.
Quantity StockLevels::value(const QString& column) const {
  const QString c = column.toUpper();
  if (auto l = LocationFromColumn(c)) return at(*l);
  if (c == QLatin1String("SUPSTO")) return supsto;
  if (c == QLatin1String("DRTOTA")) return drtota;
  if (c == QLatin1String("STODRU")) return stodru;
  if (c == QLatin1String("SUPPLY")) return supply;
  throw std::invalid_argument("not a stock column: " + column.toStdString());
}

// The order matters, as STODRU needs the new SUPSTO and SUPPLY needs both STODRU and DRTOTA. With
// 10, 0 and 5 in the stores, 2.5 in the pharmacy and 1 in each sub-pharmacy, the totals are SUPSTO
// 15, DRTOTA 7, STODRU 17.5 and SUPPLY 24.5.
void StockLevels::recomputeTotals() {
  supsto = at(Location::kStore1) + at(Location::kStore2) + at(Location::kStore3);
  drtota = Quantity();
  for (int i = int(Location::kSub1); i <= int(Location::kSub7); ++i) drtota += location[size_t(i)];
  stodru = supsto + at(Location::kPharmacy);
  supply = stodru + drtota;
}

// The copy has the same locations, so the comparison can only fail on a total.
bool StockLevels::totalsAgree() const {
  StockLevels copy = *this;
  copy.recomputeTotals();
  return copy == *this;
}

QVariantMap StockSnapshot::lineValues(const QStringList& columns) const {
  QVariantMap out;
  for (const QString& c : columns) {
    out.insert(c, before.value(c).toString());
    out.insert(QLatin1Char('1') + c, after.value(c).toString());
  }
  return out;
}

const QStringList& SaleSnapshotColumns() {
  static const QStringList c = {"SUPSTO", "SUPDRU", "STODRU", "DRTOTA", "SUPPLY"};
  return c;
}
const QStringList& PurchaseSnapshotColumns() {
  static const QStringList c = {"STO1", "STO2", "STO3", "SUPSTO", "SUPDRU", "STODRU", "DRTOTA", "SUPPLY"};
  return c;
}
const QStringList& HospitalSnapshotColumns() {
  static const QStringList c = {"SUPDRU", "DR1", "DR2", "DR3", "DR4", "DR5", "DR6", "DR7",
                                "SUPSTO", "STODRU", "DRTOTA", "SUPPLY"};
  return c;
}
const QStringList& TransferSnapshotColumns() { return StockColumns(); }

GoodsNotFound::GoodsNotFound(qint64 cod1)
    : db::DbError(QStringLiteral("کالاي شماره %1 در فهرست کالاها نيست؛ شايد در ايستگاه ديگري حذف شده است.").arg(cod1)), cod1_(cod1) {}

BadStockFigure::BadStockFigure(qint64 cod1, const QString& column, const QString& text)
    : db::DbError(QStringLiteral("موجودي کالاي شماره %1 در ستون %2 عدد نيست: «%3»").arg(cod1).arg(column, text)) {}

namespace {

// Selects in the order of StockColumns(), which levelsOf relies on because it reads by position.
QString selectStockSql(const db::Dialect& dialect, bool lock) {
  QStringList cols;
  for (const QString& c : StockColumns()) cols << db::Dialect::quote(c);
  QString sql = QStringLiteral("SELECT %1 FROM \"D\" WHERE \"COD1\" = ?").arg(cols.join(','));
  if (lock) sql += dialect.lockRowsSuffix();
  return sql;
}

// The fifteen stock columns of the current row, from column `first` on.
StockLevels levelsOf(db::Query& q, qint64 cod1, int first) {
  StockLevels s;
  const QStringList& cols = StockColumns();
  for (int i = 0; i < cols.size(); ++i) {
    // The offset is 0 for a plain stock select and 1 where "COD1" comes first. All the columns are
    // parsed here, the totals too, so that an unreadable one is reported with its name.
    const QVariant v = q.value(first + i);
    const common::Parsed<Quantity> qty = Quantity::FromVariant(v);
    if (!qty) throw BadStockFigure(cod1, cols[i], v.toString());
    if (i < kLocationCount) s.location[size_t(i)] = *qty;
  }
  // The loop has already thrown for an unreadable total, so these dereferences find a value. They
  // expect the totals right after the locations, in this order.
  s.supsto = *Quantity::FromVariant(q.value(first + kLocationCount + 0));
  s.drtota = *Quantity::FromVariant(q.value(first + kLocationCount + 1));
  s.stodru = *Quantity::FromVariant(q.value(first + kLocationCount + 2));
  s.supply = *Quantity::FromVariant(q.value(first + kLocationCount + 3));
  return s;
}

StockLevels readLevels(db::Connection& conn, qint64 cod1, bool lock) {
  db::Query q(conn, selectStockSql(conn.dialect(), lock));
  q.add(cod1).exec();
  if (!q.next()) throw GoodsNotFound(cod1);
  return levelsOf(q, cod1, 0);
}

// Writes just the locations that differ, but the four totals every time. The SET list is therefore
// never empty, and stale totals are put right even when no location moved.
void writeLevels(db::Connection& conn, qint64 cod1, const StockLevels& before, const StockLevels& after) {
  QStringList sets;
  QVariantList values;
  for (int i = 0; i < kLocationCount; ++i) {
    if (after.location[size_t(i)] == before.location[size_t(i)]) continue;
    sets << db::Dialect::quote(LocationColumns()[i]) + QStringLiteral(" = ?");
    values << after.location[size_t(i)].toString();
  }
  const std::pair<const char*, Quantity> totals[] = {
      {"SUPSTO", after.supsto}, {"DRTOTA", after.drtota}, {"STODRU", after.stodru}, {"SUPPLY", after.supply}};
  for (const auto& [col, qty] : totals) {
    sets << db::Dialect::quote(QLatin1String(col)) + QStringLiteral(" = ?");
    values << qty.toString();
  }
  db::Query q(conn, QStringLiteral("UPDATE \"D\" SET %1 WHERE \"COD1\" = ?").arg(sets.join(QStringLiteral(", "))));
  for (const QVariant& v : values) q.add(v);
  q.add(cod1).exec();
  if (q.rowsAffected() == 0) throw GoodsNotFound(cod1);
}

}  // namespace

StockLevels ReadStock(db::Connection& conn, qint64 cod1) { return readLevels(conn, cod1, false); }

StockLevels ReadStockForUpdate(db::Connection& conn, qint64 cod1) { return readLevels(conn, cod1, true); }

StockSnapshot ApplyStockMoves(db::Connection& conn, qint64 cod1, const std::vector<StockMove>& moves) {
  // On SQLite the (outer) transaction holds the database's write lock from BEGIN, so
  // the read below cannot interleave with another writer; on PostgreSQL the row is
  // locked by SELECT ... FOR UPDATE until the caller's transaction ends.
  db::Transaction tx(conn, db::Transaction::JoinOuter);
  StockSnapshot snap;
  snap.cod1 = cod1;
  snap.before = readLevels(conn, cod1, true);
  snap.after = snap.before;
  for (const StockMove& m : moves) {
    // Moves act on the running figure, so their order counts: from 10, Take 3, Set 5 and Add 1
    // give 7, 5 and then 6.
    Quantity& loc = snap.after.at(m.location);
    loc = m.absolute ? m.amount : loc + m.amount;
  }
  snap.after.recomputeTotals();
  writeLevels(conn, cod1, snap.before, snap.after);
  tx.commit();
  return snap;
}

// Works in three stages: lock and read the rows, play the entries through in memory, then build
// the updates. It sends no update itself; the caller has to run the returned writes within the
// same transaction.
LockedStockPlan LockStockPlan(db::Connection& conn, const std::vector<PlannedMoves>& plan) {
  // The running state of one goods row: its figures after the entries handled so far, the
  // locations some entry changed, and whether it has to be written at all. A row met only in
  // readOnly entries keeps write false.
  struct Row {
    StockLevels now;
    std::array<bool, kLocationCount> written{};
    bool write = false;
  };
  // The map merges repeated codes and sorts them, which gives one lock per row, taken in ascending
  // order across all the blocks.
  std::map<qint64, Row> rows;
  for (const PlannedMoves& p : plan) rows[p.cod1];
  LockedStockPlan out;
  if (rows.empty()) return out;

  // Every goods row locked and read by one statement (a block of codes per statement), in
  // code order.
  QStringList cols;
  for (const QString& c : StockColumns()) cols << db::Dialect::quote(c);
  std::vector<qint64> codes;
  for (const auto& entry : rows) codes.push_back(entry.first);
  // With 1200 codes the statements take 500, 500 and 200. The first ? stands in the SQL text,
  // hence the "- 1" in the repeat count.
  constexpr std::size_t kBlock = 500;
  for (std::size_t first = 0; first < codes.size(); first += kBlock) {
    const std::size_t last = std::min(codes.size(), first + kBlock);
    db::Query q(conn, QStringLiteral("SELECT \"COD1\", %1 FROM \"D\" WHERE \"COD1\" IN (?%2) ORDER BY \"COD1\"")
                          .arg(cols.join(','), QStringLiteral(", ?").repeated(int(last - first - 1))) +
                          conn.dialect().lockRowsSuffix());
    for (std::size_t i = first; i < last; ++i) q.add(codes[i]);
    q.exec();
    // IN simply leaves out a code that has no row, so the codes that came back are collected and
    // compared with those asked for.
    std::set<qint64> found;
    while (q.next()) {
      const qint64 cod1 = q.value(0).toLongLong();
      found.insert(cod1);
      rows[cod1].now = levelsOf(q, cod1, 1);
    }
    for (std::size_t i = first; i < last; ++i)
      if (!found.count(codes[i])) throw GoodsNotFound(codes[i]);
  }

  // The entries in their order, as ApplyStockMoves would apply them one after the other.
  out.snapshots.reserve(plan.size());
  for (const PlannedMoves& p : plan) {
    Row& row = rows[p.cod1];
    StockSnapshot snap;
    snap.cod1 = p.cod1;
    // Starts from what earlier entries left. With 10 in the pharmacy, two entries taking 3 and 2
    // from the same goods give snapshots of 10 to 7 and 7 to 5, and the row is written once with
    // 5.
    snap.before = row.now;
    snap.after = row.now;
    if (!p.readOnly) {
      for (const StockMove& m : p.moves) {
        Quantity& loc = snap.after.at(m.location);
        loc = m.absolute ? m.amount : loc + m.amount;
      }
      snap.after.recomputeTotals();
      // Marks collect over the entries and are not cleared, so a location that is changed and then
      // changed back is still written, with its final figure.
      for (int i = 0; i < kLocationCount; ++i)
        if (snap.after.location[size_t(i)] != snap.before.location[size_t(i)]) row.written[size_t(i)] = true;
      // Set even when no location changed, because the recomputed totals still have to be written.
      row.write = true;
      row.now = snap.after;
    }
    out.snapshots.push_back(snap);
  }

  // Each row written once with what the entries left in it: the locations any entry
  // changed and the four totals, by one joined update per set of locations changed.
  std::map<std::array<bool, kLocationCount>, std::vector<qint64>> bySet;
  // One UPDATE has one SET list, so rows can share a statement only if the same locations changed
  // in them. A row that changed STO1 and one that changed DR2 go into separate groups.
  for (const auto& [cod1, row] : rows)
    if (row.write) bySet[row.written].push_back(cod1);
  const bool postgres = conn.dialect().isPostgres();
  for (const auto& [written, group] : bySet) {
    QStringList columns;
    for (int i = 0; i < kLocationCount; ++i)
      if (written[size_t(i)]) columns << LocationColumns()[i];
    columns << QStringLiteral("SUPSTO") << QStringLiteral("DRTOTA") << QStringLiteral("STODRU") << QStringLiteral("SUPPLY");
    QStringList sets;
    // Both databases name the columns of a VALUES list column1, column2 and so on. column1 holds
    // the goods code, so the first figure is column2, hence i + 2.
    for (int i = 0; i < columns.size(); ++i)
      sets << db::Dialect::quote(columns[i]) +
                  (postgres ? QStringLiteral(" = CAST(v.column%1 AS NUMERIC)") : QStringLiteral(" = v.column%1")).arg(i + 2);
    const QString row = QStringLiteral("(?") + QStringLiteral(", ?").repeated(int(columns.size())) + QLatin1Char(')');
    // Keeps a statement to at most 990 bound values. One changed location and the four totals make
    // 5 columns, 6 values with the code, so 165 rows; all eleven locations make 16 values and 61
    // rows.
    const std::size_t perStatement = std::max<std::size_t>(1, 990 / std::size_t(columns.size() + 1));
    for (std::size_t first = 0; first < group.size(); first += perStatement) {
      const std::size_t last = std::min(group.size(), first + perStatement);
      StockWrite w;
      w.sql = QStringLiteral("UPDATE \"D\" SET %1 FROM (VALUES %2) AS v WHERE \"D\".\"COD1\" = CAST(v.column1 AS BIGINT)")
                  .arg(sets.join(QStringLiteral(", ")), QStringList(int(last - first), row).join(QStringLiteral(", ")));
      // The values must follow the placeholders: the code first, then the figures in the order of
      // columns.
      for (std::size_t i = first; i < last; ++i) {
        const StockLevels& now = rows[group[i]].now;
        w.values << QString::number(group[i]);
        for (const QString& c : columns) w.values << now.value(c).toString();
      }
      // Lets the sender compare the affected rows with the number expected.
      w.rows = int(last - first);
      w.firstCod1 = group[first];
      out.writes.push_back(std::move(w));
    }
  }
  return out;
}

// Locks, computes and writes within one transaction, so the rows stay held from the read to the
// last update. An empty plan returns before a transaction is opened.
std::vector<StockSnapshot> ApplyStockPlan(db::Connection& conn, const std::vector<PlannedMoves>& plan) {
  if (plan.empty()) return {};
  db::Transaction tx(conn, db::Transaction::JoinOuter);
  LockedStockPlan locked = LockStockPlan(conn, plan);
  for (const StockWrite& w : locked.writes) {
    db::Query q(conn, w.sql);
    for (const QVariant& v : w.values) q.add(v);
    q.exec();
    // The joined update passes over a code without a row, so a differing count is the sign of one.
    // The exception carries the first code of the statement, which need not be the one that is
    // gone, and it leaves before the commit.
    if (q.rowsAffected() != w.rows) throw GoodsNotFound(w.firstCod1);
  }
  tx.commit();
  // The snapshots are a member of a local object, which a plain return would copy; the move avoids
  // that.
  return std::move(locked.snapshots);
}

// An empty move list leaves the locations alone, but writeLevels still writes the four totals.
StockSnapshot RecomputeStockTotals(db::Connection& conn, qint64 cod1) { return ApplyStockMoves(conn, cod1, {}); }

namespace {

// Always gives a complete condition, so callers can put it after WHERE or join it with AND. They
// must bind the values it adds at the place where the text stands in their statement.
QString selectionWhere(const GoodsSelection& selection, QVariantList* values) {
  if (!selection.group) return QStringLiteral("1 = 1");
  *values << *selection.group;
  return QStringLiteral("\"GROHKA\" = ?");
}

// A stock figure SQLite keeps as text that is no number (PostgreSQL's columns cannot
// hold one): arithmetic would read it as 0, so the change is refused instead.
void refuseBadFigures(db::Connection& conn, const GoodsSelection& selection, const QStringList& columns) {
  // Looks only at the columns passed in, those whose present figure the change reads. A location
  // set to an absolute figure is not among them, so a bad text there can be overwritten.
  if (conn.dialect().isPostgres() || columns.isEmpty()) return;
  QStringList tests, quoted;
  for (const QString& c : columns) {
    quoted << db::Dialect::quote(c);
    tests << QStringLiteral("(typeof(%1) = 'text' AND TRIM(%1) <> '')").arg(quoted.back());
  }
  QVariantList values;
  const QString where = selectionWhere(selection, &values);
  db::Query q(conn, QStringLiteral("SELECT \"COD1\", %1 FROM \"D\" WHERE %2 AND (%3) ORDER BY \"COD1\" LIMIT 1")
                        .arg(quoted.join(','), where,
                             tests.join(QStringLiteral(" OR "))));
  for (const QVariant& v : values) q.add(v);
  q.exec();
  if (!q.next()) return;
  for (int i = 0; i < columns.size(); ++i) {
    const QVariant v = q.value(i + 1);
    if (!Quantity::FromVariant(v)) throw BadStockFigure(q.value(0).toLongLong(), columns[i], v.toString());
  }
}

// A location's new figure in a set-based change: an expression over the row's figures.
struct SelectionTerm {
  // The values belong to the ? marks of the expression, in order. Wherever the text is repeated in
  // a statement, the values must be bound again.
  QString sql;
  QVariantList values;
};

// One change row per selected goods row and moved location whose figure changes, read
// before the update, in its transaction.
void recordSelectionChanges(db::Connection& conn, const StockChangeStamp& stamp, const QString& where,
                            const QVariantList& whereValues, const std::array<SelectionTerm, kLocationCount>& loc,
                            const std::array<bool, kLocationCount>& moved) {
  QStringList parts;
  QVariantList values;
  // A negative operator id is stored as NULL, typed as a 64-bit integer to suit the cast in the
  // statement.
  const QVariant op = stamp.operatorId >= 0 ? QVariant(stamp.operatorId) : QVariant(QMetaType(QMetaType::LongLong));
  for (int i = 0; i < kLocationCount; ++i) {
    if (!moved[size_t(i)]) continue;
    const QString col = db::Dialect::quote(LocationColumns()[i]);
    const SelectionTerm& t = loc[size_t(i)];
    // The new figure's expression stands twice, once as AFTER_FIGURE and once in the comparison
    // that drops unchanged figures. That is why its values are added twice below, before the
    // stamp's and after the WHERE values.
    parts << QStringLiteral("SELECT \"COD1\", ?, %1, %2, ?, CAST(? AS BIGINT), ?, ? FROM \"D\" WHERE (%3) AND %1 <> %2")
                 .arg(col, t.sql, where);
    values << LocationColumns()[i] << t.values << stamp.kind << op << stamp.date << stamp.time << whereValues
           << t.values;
  }
  if (parts.isEmpty()) return;
  db::Query q(conn, QStringLiteral("INSERT INTO \"%1\" (\"COD1\", \"LOCATION\", \"BEFORE_FIGURE\", \"AFTER_FIGURE\", "
                                   "\"KIND\", \"OPRUID\", \"TARIKH\", \"SAAT\") %2")
                        .arg(QLatin1String(kStockChangeTable), parts.join(QStringLiteral(" UNION ALL "))));
  for (const QVariant& v : values) q.add(v);
  q.exec();
}

}  // namespace

// Composes, for each location, an SQL expression for its new figure, builds the totals from those
// expressions and runs a single UPDATE. Before that update it locks the rows, checks the figures
// to be read and records the changes, all in the same transaction.
int ApplyStockMovesToSelection(db::Connection& conn, const GoodsSelection& selection, const std::vector<StockMove>& moves,
                               const StockChangeStamp& stamp, const QVariantMap& otherColumns) {
  // The names go into the SQL text, so they must be known goods columns. Stock columns are refused
  // because setting one here would bypass the totals and the change records.
  for (auto it = otherColumns.cbegin(); it != otherColumns.cend(); ++it)
    if (!GoodsColumns().contains(it.key()) || IsStockColumn(it.key()))
      throw std::invalid_argument("not a plain goods column: " + it.key().toStdString());
  // The new figure of each location as an expression over the row's present figures.
  std::array<SelectionTerm, kLocationCount> loc;
  // Each location starts as its own column, so one that is not moved enters the totals with its
  // present figure.
  for (int i = 0; i < kLocationCount; ++i) loc[size_t(i)].sql = db::Dialect::quote(LocationColumns()[i]);
  // SQLite adds decimals as binary fractions: rounding to the figures' precision gives
  // back the exact decimal.
  const bool sqlite = !conn.dialect().isPostgres();
  auto exact = [&](const QString& sql) {
    return sqlite ? QStringLiteral("ROUND(%1, %2)").arg(sql).arg(Quantity::kDecimals) : sql;
  };
  std::array<bool, kLocationCount> moved{};
  for (const StockMove& m : moves) {
    SelectionTerm& t = loc[size_t(m.location)];
    moved[size_t(m.location)] = true;
    // An absolute figure discards the expression and values gathered so far, while a later Add
    // wraps around it. Add 2, Set 5, Add 1 ends as 5 + 1 with the two values 5 and 1.
    if (m.absolute) t = {QStringLiteral("CAST(? AS NUMERIC)"), {m.amount.toString()}};
    else {
      t.sql = exact(QStringLiteral("(%1 + CAST(? AS NUMERIC))").arg(t.sql));
      t.values << m.amount.toString();
    }
  }
  QStringList readColumns;  // locations whose present figure the statement reads
  for (int i = 0; i < kLocationCount; ++i)
    if (loc[size_t(i)].sql.contains(db::Dialect::quote(LocationColumns()[i]))) readColumns << LocationColumns()[i];
  using Term = SelectionTerm;
  auto sum = [&](std::initializer_list<Term> terms) {
    Term out;
    QStringList parts;
    for (const Term& t : terms) {
      parts << t.sql;
      out.values << t.values;
    }
    out.sql = exact(QLatin1Char('(') + parts.join(QStringLiteral(" + ")) + QLatin1Char(')'));
    return out;
  };
  auto at = [&](Location l) { return loc[size_t(l)]; };
  // The totals are built from the new expressions, not from the column names, because the right
  // side of an UPDATE sees the row as it was before. SUPSTO written as a sum of its columns would
  // miss the moves of this same statement.
  const Term supsto = sum({at(Location::kStore1), at(Location::kStore2), at(Location::kStore3)});
  const Term drtota = sum({at(Location::kSub1), at(Location::kSub2), at(Location::kSub3), at(Location::kSub4),
                           at(Location::kSub5), at(Location::kSub6), at(Location::kSub7)});
  const Term stodru = sum({supsto, at(Location::kPharmacy)});
  const Term supply = sum({stodru, drtota});

  QStringList sets;
  QVariantList values;
  auto set = [&](const QString& column, const Term& t) {
    sets << db::Dialect::quote(column) + QStringLiteral(" = ") + t.sql;
    values << t.values;
  };
  for (int i = 0; i < kLocationCount; ++i)
    if (moved[size_t(i)]) set(LocationColumns()[i], loc[size_t(i)]);
  set(QStringLiteral("SUPSTO"), supsto);
  set(QStringLiteral("DRTOTA"), drtota);
  set(QStringLiteral("STODRU"), stodru);
  set(QStringLiteral("SUPPLY"), supply);
  for (auto it = otherColumns.cbegin(); it != otherColumns.cend(); ++it) {
    sets << db::Dialect::quote(it.key()) + QStringLiteral(" = ?");
    values << it.value();
  }

  db::Transaction tx(conn, db::Transaction::JoinOuter);
  QVariantList whereValues;
  const QString where = selectionWhere(selection, &whereValues);
  // SQLite needs no such step, since its transaction already holds the write lock.
  if (conn.dialect().isPostgres()) {
    db::Query lock(conn, QStringLiteral("SELECT \"COD1\" FROM \"D\" WHERE %1 ORDER BY \"COD1\"").arg(where) +
                             conn.dialect().lockRowsSuffix());
    for (const QVariant& v : whereValues) lock.add(v);
    lock.exec();
  }
  refuseBadFigures(conn, selection, readColumns);
  // Must run before the UPDATE, as it reads the old figures from "D" and computes the new ones
  // from them.
  recordSelectionChanges(conn, stamp.now(), where, whereValues, loc, moved);
  db::Query q(conn, QStringLiteral("UPDATE \"D\" SET %1 WHERE %2").arg(sets.join(QStringLiteral(", ")), where));
  // Bound in the order of the text: the SET values first, then those of the WHERE condition.
  for (const QVariant& v : values) q.add(v);
  for (const QVariant& v : whereValues) q.add(v);
  q.exec();
  const int changed = q.rowsAffected();
  tx.commit();
  return changed;
}

// Accepts ASCII digits, a point and a minus sign, and leaves their arrangement to ParseStored.
// "1e3" and "+3" are refused at the letter and the plus. The limit of 128 is needed because
// isDigit is also true for Persian digits.
std::optional<Quantity> ParseCount(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  for (QChar c : t)
    if (!(c.isDigit() && c.unicode() < 128) && c != '.' && c != '-') return std::nullopt;
  const common::Parsed<Quantity> q = Quantity::ParseStored(t);
  if (!q) return std::nullopt;
  return *q;
}

}  // namespace goods
