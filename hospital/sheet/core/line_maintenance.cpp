#include "hospital/sheet/core/line_maintenance.h"

#include "db/connection.h"
#include "db/line_numbers.h"
#include "db/query.h"
#include "db/transaction.h"

namespace hospital {

bool DeleteSheetLine(db::Connection& conn, qint64 ownerId, qint64 key) {
  db::Transaction tx(conn);
  db::Query del(conn, QStringLiteral("DELETE FROM \"AA\" WHERE \"primar\" = ? AND \"OPRUID\" = ?"));
  del.add(key).add(ownerId).exec();
  if (del.rowsAffected() == 0) return false;
  db::RenumberOperatorRows(conn, QStringLiteral("AA"), ownerId, QStringLiteral("primar"));
  tx.commit();
  return true;
}

}  // namespace hospital
