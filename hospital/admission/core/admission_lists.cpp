#include "hospital/admission/core/admission_lists.h"

#include "db/connection.h"
#include "db/transaction.h"

namespace hospital {

int StaySheetCount(db::Connection& conn, qint64 cod) {
  return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"AA2\" WHERE \"COD\" = ?"), {cod}).toInt();
}

bool DeletePhysician(db::Connection& conn, qint64 rid) {
  db::Transaction tx(conn);
  const bool present =
      conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"AP\" WHERE \"RID\" = ?"), {rid}).toLongLong() > 0;
  if (present) conn.exec(QStringLiteral("DELETE FROM \"AP\" WHERE \"RID\" = ?"), {rid});
  tx.commit();
  return present;
}

}  // namespace hospital
