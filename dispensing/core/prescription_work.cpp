/*
 * Empties one operator's prescription work in a single transaction.
 */
#include "dispensing/core/prescription_work.h"

#include "db/connection.h"
#include "db/schema.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/core/sale_claims.h"

namespace dispensing {

void ClearPrescriptionWork(db::Connection& conn, qint64 ownerId) {
  static const QString kHandedBackItems = QStringLiteral("PADRES");
  // Looked up before the transaction opens, since clearing a table that does not exist would fail;
  // the hand-back record is dropped whatever the answer.
  const bool handedBack = db::TableNames(conn).contains(kHandedBackItems);
  db::Transaction tx(conn);
  db::ClearOperatorRows(conn, QString::fromLatin1(kSaleWorkTable), ownerId);
  if (handedBack) db::ClearOperatorRows(conn, kHandedBackItems, ownerId);
  DropHandBack(conn, ownerId);
  tx.commit();
}

}  // namespace dispensing
