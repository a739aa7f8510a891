#pragma once
#include <QString>

#include "db/db_error.h"

namespace db {

class Connection;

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
qint64 NextDocumentNumber(Connection& conn, const QString& counterTable);

// The last number handed out (without taking one).
qint64 LastDocumentNumber(Connection& conn, const QString& counterTable);

}  // namespace db
