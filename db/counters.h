#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

#include "db/db_error.h"

namespace db {

class Connection;
class Transaction;

// The counter table has no row: the number is refused rather than started again.
class MissingCounterRow : public DbError {
 public:
  explicit MissingCounterRow(const QString& counterTable);
};

// Hands out the next number of a document counter ("PRIMAR" plus one of a one-row
// counter table such as "CCCCC"), atomically: two workstations taking a number at the
// same moment never get the same one.  Inside a caller's transaction the number is
// given back if that transaction rolls back; otherwise it runs in its own.  The row is
// created with the table (CounterTableSql, in the schema step that owns the counter);
// without it MissingCounterRow is thrown and nothing is handed out.
// A counter table whose number column is not "PRIMAR" names it in numberColumn.
qint64 NextDocumentNumber(Connection& conn, const QString& counterTable,
                          const QString& numberColumn = QStringLiteral("PRIMAR"));

// A counter that runs round: the next number after the last one handed out, except that
// a next number equal to `wrapAt` is handed out as 0 instead (wrapAt 11: … 9, 10, 0, 1
// …; a counter standing beyond the turn keeps counting, 12 → 13).  Taken the same way
// as NextDocumentNumber: one atomic statement, joining the caller's transaction, and
// MissingCounterRow when the counter table has no row.
qint64 NextWrappingNumber(Connection& conn, const QString& counterTable, const QString& numberColumn, qint64 wrapAt);

// Rows of a document written with a provisional number, that receive the real one: in
// `table`, every row whose `keyColumn` equals `key` gets the number in each of `columns`.
struct NumberedRows {
  QString table;
  QStringList columns;
  QString keyColumn;
  QVariant key;
};

// A row of a document that nothing refers to before its number: written by the statement
// that takes the number (on PostgreSQL in the same WITH), the number in each of
// numberColumns and `values` in the others, instead of under a provisional number that is
// then changed.  The change of a number rewrites every index of the row and runs the keys
// that follow it, and on PostgreSQL all of that happens while the counter row is held.
struct NumberedInsert {
  QString table;
  QStringList numberColumns;
  std::vector<std::pair<QString, QVariant>> values;
};

// The end of a document's unit of work: takes the next number of counterTable, writes the
// rows of `inserts` with it and writes it into the rows given, and commits tx, the
// caller's outermost transaction.  Everything else of the document (stock, rows, removals)
// must already be done, so that the counter row is held only from here to the end of the
// commit: on PostgreSQL one statement (the counter's UPDATE and the rows' INSERTs and
// UPDATEs in one WITH) sent with the COMMIT as one exchange when tx is the outermost
// transaction, so the row waits for no trip back to the program; on SQLite, which has one
// writer at a time anyway (and in a transaction joined, rows to insert), one short
// statement per row or table and the COMMIT.  On a failure (the COMMIT's too) it throws and tx rolls back (the number is
// given back); a connection lost meanwhile is ConnectionLost, the outcome unknown.
// Returns the number.
qint64 CommitWithNextNumber(Transaction& tx, Connection& conn, const QString& counterTable,
                            const std::vector<NumberedRows>& rows,
                            const QString& numberColumn = QStringLiteral("PRIMAR"),
                            const std::vector<NumberedInsert>& inserts = {});

// The last number handed out (without taking one).
qint64 LastDocumentNumber(Connection& conn, const QString& counterTable,
                          const QString& numberColumn = QStringLiteral("PRIMAR"));

}  // namespace db
