/*
 * Counts a stay's sheets and deletes a listed physician on the caller's connection, opening no
 * transaction here.
 */
#include "hospital/admission/core/admission_lists.h"

#include "db/connection.h"
#include "db/row_edit.h"

namespace hospital {

// COUNT(*) returns a row even without matches, so an unknown key gives 0.
int StaySheetCount(db::Connection& conn, qint64 cod) {
  return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"AA2\" WHERE \"COD\" = ?"), {cod}).toInt();
}

// Any outcome other than kDeleted comes back as false.
bool DeletePhysician(db::Connection& conn, qint64 rid, const db::RowValues& listed) {
  return db::RowDelete(QStringLiteral("AP"), QStringLiteral("RID"), rid, listed).run(conn) == db::RowDelete::Outcome::kDeleted;
}

}  // namespace hospital
