#pragma once
#include <QString>

namespace db {

class Connection;

// Hands out the next number of a document counter ("PRIMAR" plus one of a one-row
// counter table such as "CCCCC"), atomically: two workstations taking a number at the
// same moment never get the same one.  Inside a caller's transaction the number is
// given back if that transaction rolls back; otherwise it runs in its own.
qint64 NextDocumentNumber(Connection& conn, const QString& counterTable);

// The last number handed out (without taking one).
qint64 LastDocumentNumber(Connection& conn, const QString& counterTable);

}  // namespace db
