/*
 * Builds the table definitions of documents entered line by line and carries out the row work they
 * share. Lines are collected in a work table under the operator's "OPRUID", kept in "RADEF" order,
 * and a registered document is copied back there by its "NUMFA". Stock moves are sorted by goods
 * code before they reach the stock plan, and the resulting snapshots go back to the lines they
 * came from. DeleteWorkLine, ClearWork and CopyStoredLinesToWork open a transaction themselves;
 * appending, locking, moving stock and inserting rows open none here, so their steps hold together
 * only inside the caller's.
 */
#include "goods/core/stock_documents.h"

#include <algorithm>
#include <map>

#include "db/connection.h"
#include "db/dialect.h"
#include "db/line_numbers.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"

namespace goods {

// ReadLineItem selects by this list and reads the values back by position. LineItemColumnsSql
// spells out the same names by hand, so a new column has to go into both.
const QStringList& LineItemColumns() {
  static const QStringList c = {"NAME1", "NAME3", "FORM", "DOZ", "FORM1", "DOZ1", "GROHKA"};
  return c;
}

QStringList LineItemColumnsSql() {
  return {"\"RADEF\" INTEGER",      "\"COD1\" BIGINT",        "\"NAME1\" VARCHAR(500)", "\"NAME3\" VARCHAR(500)",
          "\"FORM\" VARCHAR(500)",  "\"DOZ\" VARCHAR(500)",   "\"FORM1\" VARCHAR(500)", "\"DOZ1\" VARCHAR(200)",
          "\"GROHKA\" VARCHAR(200)"};
}

// The order is each column followed by its "1" twin: "SUPDRU" gives "SUPDRU" and "1SUPDRU".
// PutSnapshot fills rows under exactly these names.
QStringList SnapshotColumnsSql(const QStringList& stockColumns) {
  QStringList c;
  for (const QString& s : stockColumns) {
    c << QStringLiteral("\"%1\" VARCHAR(50)").arg(s);
    c << QStringLiteral("\"1%1\" VARCHAR(50)").arg(s);
  }
  return c;
}

// The statements come in running order, each table ahead of its indexes. "{ID}" is still a
// placeholder in the returned text, so it has to be replaced before a statement is run.
QStringList DocumentTablesSql(const DocumentTables& t) {
  auto q = [](const QString& name) { return db::Dialect::quote(name); };
  // The same list defines the work table and its edit copy, which lets one set of columns be
  // copied into either.
  QStringList work = {"\"RID\" {ID}"};
  work << t.lineColumns << "\"NAMBER\" VARCHAR(50)" << "\"OPRATO\" VARCHAR(200)" << "\"OPRUID\" BIGINT";
  // The count is a number in the registered lines, as the goods reports read it.
  QStringList lines = {"\"PRIMAR\" {ID}", "\"NUMFA\" BIGINT NOT NULL"};
  // Together with the unique index on ("NUMFA", "RADEF") below, this table refuses a second line
  // with the same number in one document, so lines must be numbered before they are stored.
  lines << t.lineColumns << "\"NAMBER\" NUMERIC(19,4)" << t.storedLineColumns;
  // "EDITNO" counts the re-registrations, so that a document changed on another
  // workstation since it was loaded is told apart.
  QStringList header = t.headerColumns;
  header << QStringLiteral("\"VRAISH\" VARCHAR(50) NOT NULL DEFAULT 'عدم ويرايش'")
         << "\"EDITNO\" BIGINT NOT NULL DEFAULT 0" << "\"OPRUID\" BIGINT";
  QStringList log = {"\"RID\" {ID}", "\"SHOMAR\" BIGINT"};
  log << t.logColumns;
  QStringList documentPrint = {"\"RID\" {ID}", "\"OPRUID\" BIGINT"};
  for (const QString& c : t.documentPrintColumns) documentPrint << QStringLiteral("%1 VARCHAR(500)").arg(q(c));
  QStringList listPrint = {"\"RID\" {ID}", "\"OPRUID\" BIGINT"};
  for (const char* c : {"NBE", "OPRATO", "TARIKG"}) listPrint << QStringLiteral("\"%1\" VARCHAR(500)").arg(QLatin1String(c));

  const QString sep = QStringLiteral(", ");
  return {QStringLiteral("CREATE TABLE %1 (%2)").arg(q(t.work), work.join(sep)),
          QStringLiteral("CREATE INDEX %1 ON %2 (\"OPRUID\", \"RADEF\")").arg(q(t.work + "_OPRUID"), q(t.work)),
          QStringLiteral("CREATE TABLE %1 (%2)").arg(q(t.editCopy), work.join(sep)),
          QStringLiteral("CREATE INDEX %1 ON %2 (\"OPRUID\")").arg(q(t.editCopy + "_OPRUID"), q(t.editCopy)),
          QStringLiteral("CREATE TABLE %1 (%2)").arg(q(t.header), header.join(sep)),
          QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
              .arg(q(t.header + "_" + t.headerUniqueColumn), q(t.header), q(t.headerUniqueColumn)),
          QStringLiteral("CREATE INDEX %1 ON %2 (\"TARIKH\", \"SAAT\", \"NUMFA\")").arg(q(t.header + "_TARIKH"), q(t.header)),
          QStringLiteral("CREATE INDEX %1 ON %2 (\"TARIK1\")").arg(q(t.header + "_TARIK1"), q(t.header)),
          QStringLiteral("CREATE TABLE %1 (%2)").arg(q(t.lines), lines.join(sep)),
          QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (\"NUMFA\", \"RADEF\")").arg(q(t.lines + "_NUMFA"), q(t.lines)),
          QStringLiteral("CREATE INDEX %1 ON %2 (\"COD1\")").arg(q(t.lines + "_COD1"), q(t.lines)),
          QStringLiteral("CREATE TABLE %1 (%2)").arg(q(t.log), log.join(sep)),
          QStringLiteral("CREATE TABLE %1 (%2)").arg(q(t.documentPrint), documentPrint.join(sep)),
          QStringLiteral("CREATE TABLE %1 (%2)").arg(q(t.listPrint), listPrint.join(sep))};
}

// The text written is the same as kNotEditedMark and the "VRAISH" default in DocumentTablesSql;
// the three have to change together.
QString NeverEditedMarkSql(const QString& headerTable) {
  return QStringLiteral("UPDATE %1 SET \"VRAISH\" = 'عدم ويرايش' WHERE \"VRAISH\" = ''").arg(db::Dialect::quote(headerTable));
}

// The order without a column follows the ("TARIKH", "SAAT", "NUMFA") index that DocumentTablesSql
// creates on the header. A given column is placed between the quotes as it stands, so it must be a
// plain column name.
QString ArchiveOrderBy(const QString& column) {
  if (column.isEmpty()) return QStringLiteral("\"TARIKH\", \"SAAT\", \"NUMFA\"");
  return QStringLiteral("\"%1\", \"NUMFA\"").arg(column);
}

std::optional<QVariantMap> ReadLineItem(db::Connection& conn, qint64 cod1) {
  QStringList quoted;
  for (const QString& c : LineItemColumns()) quoted << db::Dialect::quote(c);
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"D\" WHERE \"COD1\" = ?").arg(quoted.join(QStringLiteral(", "))));
  q.add(cod1).exec();
  if (!q.next()) return std::nullopt;
  QVariantMap row;
  for (int i = 0; i < LineItemColumns().size(); ++i) row.insert(LineItemColumns()[i], q.value(i));
  return row;
}

// Only this owner's rows are counted, so two operators can have the same goods item in entry at
// the same time.
bool WorkHoldsItem(db::Connection& conn, const QString& workTable, qint64 ownerId, qint64 cod1) {
  return conn
             .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"OPRUID\" = ? AND \"COD1\" = ?")
                         .arg(db::Dialect::quote(workTable)),
                     {ownerId, cod1})
             .toInt() > 0;
}

// Figures are put in as text because the snapshot columns are VARCHAR(50).
void PutSnapshot(QVariantMap& row, const StockLevels& before, const StockLevels& after, const QStringList& columns) {
  for (const QString& c : columns) {
    row.insert(c, before.value(c).toString());
    row.insert(QLatin1Char('1') + c, after.value(c).toString());
  }
}

namespace {

// The row key, "RADEF", "COD1" and "NAMBER" take positions 0 to 3, so the columns asked for begin
// at 4. The row key as second sort key gives lines that share a number a fixed order.
std::vector<DocumentLine> ReadLines(db::Connection& conn, const QString& table, const QString& rowKey,
                                    const QString& ownerColumn, const QVariant& owner, const QStringList& columns,
                                    bool lock) {
  QStringList quoted = {db::Dialect::quote(rowKey), "\"RADEF\"", "\"COD1\"", "\"NAMBER\""};
  for (const QString& c : columns) quoted << db::Dialect::quote(c);
  db::Query q(conn, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY \"RADEF\", %4%5")
                        .arg(quoted.join(QStringLiteral(", ")), db::Dialect::quote(table),
                             db::Dialect::quote(ownerColumn), quoted.first(),
                             lock ? conn.dialect().lockRowsSuffix() : QString()));
  q.add(owner).exec();
  std::vector<DocumentLine> lines;
  while (q.next()) {
    DocumentLine l;
    l.rid = q.value(0).toLongLong();
    l.radef = q.value(1).toInt();
    bool ok = false;
    l.cod1 = q.value(2).toLongLong(&ok);
    // A NULL or non-numeric code becomes 0 and the line is still returned, so callers have to
    // handle code 0 themselves.
    if (!ok) l.cod1 = 0;
    l.storedCount = q.value(3);
    // A count that does not parse leaves count empty, while storedCount keeps the original value
    // for display.
    if (const common::Parsed<Quantity> count = Quantity::FromVariant(l.storedCount)) l.count = *count;
    for (int i = 0; i < columns.size(); ++i) l.values << q.value(4 + i);
    lines.push_back(std::move(l));
  }
  return lines;
}

}  // namespace

std::vector<DocumentLine> ReadWorkLines(db::Connection& conn, const QString& workTable, qint64 ownerId,
                                        const QStringList& columns, bool lock, const QString& keyColumn) {
  return ReadLines(conn, workTable, keyColumn, QStringLiteral("OPRUID"), ownerId, columns, lock);
}

std::vector<DocumentLine> ReadStoredLines(db::Connection& conn, const QString& linesTable, qint64 key,
                                          const QStringList& columns, bool lock) {
  return ReadLines(conn, linesTable, QStringLiteral("PRIMAR"), QStringLiteral("NUMFA"), key, columns, lock);
}

std::vector<std::pair<WorkLineView, QVariantList>> ShownWorkLines(db::Connection& conn, const QString& workTable,
                                                                  qint64 ownerId, const QStringList& columns) {
  // The three display columns go first, so values 0 to 2 fill the view and mid(3) hands back just
  // the columns the caller asked for.
  const QStringList shown = QStringList{"NAME1", "FORM", "DOZ"} + columns;
  std::vector<std::pair<WorkLineView, QVariantList>> out;
  for (DocumentLine& l : ReadWorkLines(conn, workTable, ownerId, shown, false)) {
    WorkLineView v;
    v.rid = l.rid;
    v.radef = l.radef;
    v.cod1 = l.cod1;
    v.name1 = l.values.value(0).toString();
    v.form = l.values.value(1).toString();
    v.doz = l.values.value(2).toString();
    v.count = l.storedCount.toString();
    out.emplace_back(std::move(v), l.values.mid(3));
  }
  return out;
}

qint64 AppendWorkLine(db::Connection& conn, const QString& workTable, const WorkOwner& owner, QVariantMap row,
                      const QString& keyColumn) {
  row.insert(QStringLiteral("RADEF"), int(db::NextLineNumber(conn, workTable, owner.id)));
  row.insert(QStringLiteral("OPRATO"), owner.name);
  row.insert(QStringLiteral("OPRUID"), owner.id);
  const qint64 key = db::InsertRow(conn, workTable, row, keyColumn).toLongLong();
  db::RenumberOperatorRows(conn, workTable, owner.id, keyColumn);
  return key;
}

bool DeleteWorkLine(db::Connection& conn, const QString& workTable, qint64 ownerId, qint64 rid,
                    const QString& keyColumn) {
  db::Transaction tx(conn);
  db::Query del(conn, QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND \"OPRUID\" = ?")
                          .arg(db::Dialect::quote(workTable), db::Dialect::quote(keyColumn)));
  del.add(rid).add(ownerId).exec();
  // Nothing matched, either because the row is gone or because it belongs to another operator, so
  // the transaction ends without a commit and the numbering stays untouched.
  if (del.rowsAffected() == 0) return false;
  db::RenumberOperatorRows(conn, workTable, ownerId, keyColumn);
  tx.commit();
  return true;
}

void ClearWork(db::Connection& conn, const QStringList& tables, qint64 ownerId) {
  // Joining an open transaction lets a caller clear the work rows as part of its own unit;
  // standing alone, all the tables are emptied together or none is.
  db::Transaction tx(conn, db::Transaction::JoinOuter);
  for (const QString& t : tables) db::ClearOperatorRows(conn, t, ownerId);
  tx.commit();
}

int CopyStoredLinesToWork(db::Connection& conn, const QString& linesTable, qint64 key, const QStringList& columns,
                          const WorkOwner& owner, const QStringList& workTables, const QString& keyColumn) {
  QStringList quoted;
  for (const QString& c : columns) quoted << db::Dialect::quote(c);
  const QString list = quoted.join(QStringLiteral(", "));
  // "NAMBER" is a number in the stored lines and text in the work tables.
  QString select = list;
  // Only the select list gets the cast; the insert list keeps the bare name. Both come from the
  // same columns, so they stay matched by position. "OPRATO" and "OPRUID" are added separately and
  // must not be among the columns.
  select.replace(QStringLiteral("\"NAMBER\""), QStringLiteral("CAST(\"NAMBER\" AS VARCHAR(50))"));
  db::Transaction tx(conn);
  int copied = 0;
  for (const QString& table : workTables) {
    const QString t = db::Dialect::quote(table);
    db::ClearOperatorRows(conn, table, owner.id);
    db::Query q(conn, QStringLiteral("INSERT INTO %1 (%2, \"OPRATO\", \"OPRUID\") SELECT %3, ?, ? FROM %4 "
                                     "WHERE \"NUMFA\" = ? ORDER BY \"RADEF\"")
                          .arg(t, list, select, db::Dialect::quote(linesTable)));
    q.add(owner.name).add(owner.id).add(key).exec();
    // Overwritten for each table and not summed: 12 lines copied into two work tables return 12.
    copied = q.rowsAffected();
    // Counts as their shortest text ("3", not "3.0000").
    db::Query read(conn, QStringLiteral("SELECT %2, \"NAMBER\" FROM %1 WHERE \"OPRUID\" = ?")
                             .arg(t, db::Dialect::quote(keyColumn)));
    read.add(owner.id).exec();
    // The changes are collected first and written once the reading is finished, so the table is
    // not updated while its rows are still being fetched. A text that is already shortest, such as
    // "3", causes no update.
    std::vector<std::pair<qint64, QString>> counts;
    while (read.next()) {
      const common::Parsed<Quantity> n = Quantity::FromVariant(read.value(1));
      if (n && n->toString() != read.value(1).toString()) counts.emplace_back(read.value(0).toLongLong(), n->toString());
    }
    for (const auto& [rid, text] : counts)
      conn.exec(QStringLiteral("UPDATE %1 SET \"NAMBER\" = ? WHERE %2 = ?").arg(t, db::Dialect::quote(keyColumn)),
                {text, rid});
  }
  tx.commit();
  return copied;
}

namespace {

// The plan's entries in code order (a goods row's entries in the order given).
std::vector<const LineMoves*> InCodeOrder(const std::vector<LineMoves>& plan, std::vector<PlannedMoves>* entries) {
  // The result holds pointers into plan, so plan must outlive it. Entry i of entries always
  // belongs to order[i], and FillSnapshots depends on that pairing.
  std::vector<const LineMoves*> order;
  for (const LineMoves& m : plan) order.push_back(&m);
  // The sort must be stable: codes 7, 3, 7 become 3, 7, 7 with the two 7s still in the order
  // given, so later moves on a goods row build on the earlier ones.
  std::stable_sort(order.begin(), order.end(), [](const LineMoves* a, const LineMoves* b) { return a->cod1 < b->cod1; });
  entries->reserve(order.size());
  for (const LineMoves* m : order) entries->push_back({m->cod1, m->moves, false});
  return order;
}

void FillSnapshots(const std::vector<const LineMoves*>& order, const std::vector<StockSnapshot>& snapshots) {
  // Expects one snapshot for each entry, in the same order, including when several entries share a
  // goods row.
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i]->snapshot) *order[i]->snapshot = snapshots[i];
}

}  // namespace

void ApplyInCodeOrder(db::Connection& conn, const std::vector<LineMoves>& plan) {
  std::vector<PlannedMoves> entries;
  const std::vector<const LineMoves*> order = InCodeOrder(plan, &entries);
  FillSnapshots(order, ApplyStockPlan(conn, entries));
}

std::vector<StockWrite> LockInCodeOrder(db::Connection& conn, const std::vector<LineMoves>& plan) {
  std::vector<PlannedMoves> entries;
  const std::vector<const LineMoves*> order = InCodeOrder(plan, &entries);
  LockedStockPlan locked = LockStockPlan(conn, entries);
  FillSnapshots(order, locked.snapshots);
  // writes is a member of a local, which a plain return would copy, hence the explicit move.
  return std::move(locked.writes);
}

LockedHeader LockHeader(db::Connection& conn, const QString& headerTable, qint64 key, qint64 edition,
                        const QStringList& columns) {
  QStringList quoted = {QStringLiteral("\"EDITNO\"")};
  for (const QString& c : columns) quoted << db::Dialect::quote(c);
  db::Query q(conn, QStringLiteral("SELECT %1 FROM %2 WHERE \"NUMFA\" = ?")
                        .arg(quoted.join(QStringLiteral(", ")), db::Dialect::quote(headerTable)) +
                        conn.dialect().lockRowsSuffix());
  q.add(key).exec();
  LockedHeader h;
  // A new LockedHeader starts as kGone, so a missing row needs no further marking.
  if (!q.next()) return h;
  // The edition is compared after the row is locked, so the answer holds until the caller's
  // transaction ends. A document loaded at edition 2 and since registered again as 3 gives
  // kChanged with no values.
  if (q.value(0).toLongLong() != edition) {
    h.state = LockedHeader::kChanged;
    return h;
  }
  h.state = LockedHeader::kCurrent;
  for (int i = 0; i < columns.size(); ++i) h.values << q.value(1 + i);
  return h;
}

void InsertLineRows(db::Connection& conn, const QString& table, const QStringList& columns,
                    const std::vector<QVariantList>& rows) {
  QStringList quoted;
  for (const QString& c : columns) quoted << db::Dialect::quote(c);
  const QString head =
      QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(db::Dialect::quote(table), quoted.join(QStringLiteral(", ")));
  // One mark per column: three columns give "(?, ?, ?)". The list of columns must not be empty,
  // since one mark is always written.
  const QString row = QStringLiteral("(?") + QStringLiteral(", ?").repeated(int(columns.size()) - 1) + QLatin1Char(')');
  // On the server a statement is a round trip: up to 990 values go together.  SQLite runs in
  // the process, where one prepared row statement used again is the quicker.
  const std::size_t perStatement =
      conn.dialect().isPostgres() ? std::max<std::size_t>(1, 990 / std::max<std::size_t>(1, columns.size())) : 1;
  // With 20 columns the server takes 990 / 20 = 49 rows at a time, so 100 rows go as 49, 49 and 2.
  // Without rows no statement is sent. A failure in a later batch leaves the earlier ones to the
  // caller's rollback.
  for (std::size_t first = 0; first < rows.size(); first += perStatement) {
    const std::size_t last = std::min(rows.size(), first + perStatement);
    QStringList marks;
    QVariantList values;
    for (std::size_t i = first; i < last; ++i) {
      marks << row;
      // Appends the row's values one after another, not as a nested list, so they line up with the
      // marks. A row with too few or too many values would shift all that follow.
      values << rows[i];
    }
    conn.exec(head + marks.join(QStringLiteral(", ")), values);
  }
}

// The null variant keeps the string type, so the column is bound as a text NULL. Text made only of
// spaces is not empty and is stored as typed.
QVariant TextOrNull(const QString& text) {
  return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

}  // namespace goods
