#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

#include "goods/core/stock.h"

namespace db {
class Connection;
}

// What the stock documents entered line by line (purchase invoices, purchase returns,
// transfer sheets) share: their work rows, their stored lines and the way they move stock.
// The purchase invoices keep their own line and header columns (older than these tables)
// but lock, read and clear through the same routines.  Each document has a
// work table of the lines being entered, partitioned by the operator ("OPRUID"), an edit
// copy of it, and a lines table of its registered documents keyed by "NUMFA"; every line
// carries its goods item's columns and a stock snapshot (the plain columns before its
// move, the "1" columns after it).
namespace goods {

// The edit mark "VRAISH" of a registered document: re-registered, or never.
inline const QString kEditedMark = QStringLiteral("ويرايش");
inline const QString kNotEditedMark = QStringLiteral("عدم ويرايش");

// The owner of work rows: the operator's user id ("OPRUID") and display name ("OPRATO").
struct WorkOwner {
  qint64 id = -1;
  QString name;
};

// The goods item's columns a line carries: "NAME1", "NAME3", "FORM", "DOZ", "FORM1",
// "DOZ1", "GROHKA".
const QStringList& LineItemColumns();
// Their column definitions, after the line number and the goods code ("RADEF", "COD1").
QStringList LineItemColumnsSql();
// The column definitions of a snapshot of the stock columns given: each plain and with "1".
QStringList SnapshotColumnsSql(const QStringList& stockColumns);

// The tables of a stock document and the column definitions of its own: the work table
// and its edit copy (a line's columns, its count as text, the operator), the registered
// headers (their columns, then the edit mark "VRAISH", the re-registration count "EDITNO"
// and the registering operator), the registered lines (keyed by "NUMFA": a line's columns,
// its count as a number, then the lines' further columns), the deletion log, and the
// print staging of a document and of the archive list.
struct DocumentTables {
  QString work, editCopy, header, lines, log, documentPrint, listPrint;
  QStringList lineColumns;
  QStringList headerColumns;
  QString headerUniqueColumn;  // the header's unique index
  QStringList storedLineColumns;
  QStringList logColumns;  // after its key and "SHOMAR"
  QStringList documentPrintColumns;  // names, each VARCHAR(500)
};
QStringList DocumentTablesSql(const DocumentTables& t);
// Headers brought over from older data without an edit mark read as never edited.
QString NeverEditedMarkSql(const QString& headerTable);
// The ORDER BY list of an archive of registered headers: by the one column given (an
// "S" key over it), ascending, ties in the order of their keys "NUMFA"; with no column,
// by date and time as the list opens.
QString ArchiveOrderBy(const QString& column = QString());

// The goods item's line columns; std::nullopt when the goods row is gone.
std::optional<QVariantMap> ReadLineItem(db::Connection& conn, qint64 cod1);
// Whether the owner's work rows hold the goods item already.
bool WorkHoldsItem(db::Connection& conn, const QString& workTable, qint64 ownerId, qint64 cod1);
// Puts a snapshot into a line's values: the plain columns from before, the "1" ones from after.
void PutSnapshot(QVariantMap& row, const StockLevels& before, const StockLevels& after, const QStringList& columns);

// A line as read from a work table or a registered lines table: its row key, number,
// goods code (0 when the column holds none), count as stored and as a number (none when
// it is no number) and the further columns asked for, in their order.
struct DocumentLine {
  qint64 rid = 0;
  int radef = 0;
  qint64 cod1 = 0;
  QVariant storedCount;
  std::optional<Quantity> count;
  QVariantList values;
};
// The owner's work lines (keyed by "RID", or the work table's own key column) or a
// registered document's lines (keyed by "PRIMAR"), in line order; locked for the caller's
// transaction when asked.
std::vector<DocumentLine> ReadWorkLines(db::Connection& conn, const QString& workTable, qint64 ownerId,
                                        const QStringList& columns, bool lock,
                                        const QString& keyColumn = QStringLiteral("RID"));
std::vector<DocumentLine> ReadStoredLines(db::Connection& conn, const QString& linesTable, qint64 key,
                                          const QStringList& columns, bool lock);

// One of the owner's work lines as the lines grid shows it; each document adds its own
// columns.
struct WorkLineView {
  qint64 rid = 0;
  int radef = 0;
  qint64 cod1 = 0;
  QString name1, form, doz, count;
};
// The owner's work lines as shown, each with the further columns asked for.
std::vector<std::pair<WorkLineView, QVariantList>> ShownWorkLines(db::Connection& conn, const QString& workTable,
                                                                  qint64 ownerId, const QStringList& columns);

// Adds a row to the owner's work lines: numbered the largest number plus one, then the
// owner's lines numbered 1, 2, 3 ... in their order.  Inside the caller's transaction.
// Returns the row's key (keyColumn: the work table's key column).
qint64 AppendWorkLine(db::Connection& conn, const QString& workTable, const WorkOwner& owner, QVariantMap row,
                      const QString& keyColumn = QStringLiteral("RID"));
// Deletes one of the owner's work lines and numbers the rest 1, 2, 3 ...; false when the
// row is not the owner's.
bool DeleteWorkLine(db::Connection& conn, const QString& workTable, qint64 ownerId, qint64 rid,
                    const QString& keyColumn = QStringLiteral("RID"));
// Empties the owner's rows of the tables given (the work table and its edit copy); part of
// the caller's transaction when one is open.
void ClearWork(db::Connection& conn, const QStringList& tables, qint64 ownerId);

// Copies a registered document's stored lines (the columns given, "NAMBER" among them)
// into the owner's rows of each work table given, after emptying them; a count is written
// as its shortest text ("3", not "3.0000").  Returns the number of lines.
int CopyStoredLinesToWork(db::Connection& conn, const QString& linesTable, qint64 key, const QStringList& columns,
                          const WorkOwner& owner, const QStringList& workTables,
                          const QString& keyColumn = QStringLiteral("RID"));

// The moves of one line on its goods row, applied together; the row's figures before and
// after them go to `snapshot` when it is given.
struct LineMoves {
  qint64 cod1 = 0;
  std::vector<StockMove> moves;
  StockSnapshot* snapshot = nullptr;
};
// Applies a document's moves in code order, every goods row of it locked first (as
// registration takes them, so that two workstations never wait on each other crosswise);
// a goods row's entries go in the order given.  Inside the caller's transaction.
void ApplyInCodeOrder(db::Connection& conn, const std::vector<LineMoves>& plan);
// The same up to the writes (goods::LockStockPlan): the goods rows locked in code order and
// the snapshots filled; the writes are handed back for the caller to send before its
// transaction commits.
std::vector<StockWrite> LockInCodeOrder(db::Connection& conn, const std::vector<LineMoves>& plan);

// A registered document's header read under lock by its key ("NUMFA"): gone, changed since
// it was loaded (its "EDITNO" is not the edition given), or current with the further
// columns asked for.
struct LockedHeader {
  enum State { kCurrent, kGone, kChanged } state = kGone;
  QVariantList values;  // the further columns, when current
};
LockedHeader LockHeader(db::Connection& conn, const QString& headerTable, qint64 key, qint64 edition,
                        const QStringList& columns = {});

// Writes rows to a lines table; on the server several to a statement (a statement is a
// round trip, and a document can hold many lines).  Each row holds one value per column.
void InsertLineRows(db::Connection& conn, const QString& table, const QStringList& columns,
                    const std::vector<QVariantList>& rows);

// A header text as stored: NULL when nothing was typed.
QVariant TextOrNull(const QString& text);

// A hook for tests, run inside a document's unit of work after the stock moved and the rows
// were written, just before the commit; a throw there must leave everything as it was.
class UnitOfWorkHook {
 public:
  void set(std::function<void(db::Connection&)> hook) { hook_ = std::move(hook); }
  void run(db::Connection& conn) const {
    if (hook_) hook_(conn);
  }

 private:
  std::function<void(db::Connection&)> hook_;
};

}  // namespace goods
