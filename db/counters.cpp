#include "db/counters.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/transaction.h"

namespace db {

MissingCounterRow::MissingCounterRow(const QString& counterTable)
    : DbError(QStringLiteral("رديف شمارنده جدول %1 در بانک اطلاعاتي نيست؛ شماره جديد داده نشد.").arg(counterTable)) {}

qint64 NextDocumentNumber(Connection& conn, const QString& counterTable) {
  const QString t = Dialect::quote(counterTable);
  const QString take = QStringLiteral("UPDATE %1 SET \"PRIMAR\" = \"PRIMAR\" + 1 WHERE \"RID\" = 1 RETURNING \"PRIMAR\"").arg(t);
  Transaction tx(conn, Transaction::JoinOuter);
  const QVariant v = conn.scalar(take);
  // The schema step that owns the counter creates its row.  A missing row means the
  // table was damaged: starting again from 1 would hand out numbers already on file.
  if (v.isNull()) throw MissingCounterRow(counterTable);
  tx.commit();
  return v.toLongLong();
}

qint64 LastDocumentNumber(Connection& conn, const QString& counterTable) {
  const QVariant v = conn.scalar(
      QStringLiteral("SELECT \"PRIMAR\" FROM %1 WHERE \"RID\" = 1").arg(Dialect::quote(counterTable)));
  return v.isNull() ? 0 : v.toLongLong();
}

}  // namespace db
