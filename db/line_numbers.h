#pragma once
#include <QString>
#include <QtGlobal>

namespace db {

class Connection;

// Numbers the operator's rows of a work table 1, 2, 3 … again in their order ("RADEF",
// then the order they were added), after a line was deleted or moved; a row with no
// number yet is numbered too.  Other operators' rows are left alone.  Inside the
// caller's transaction when there is one.  keyColumn names the table's row key.
void RenumberOperatorRows(Connection& conn, const QString& table, qint64 ownerId,
                          const QString& keyColumn = QStringLiteral("RID"));

}  // namespace db
