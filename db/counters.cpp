#include "db/counters.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/transaction.h"

namespace db {

qint64 NextDocumentNumber(Connection& conn, const QString& counterTable) {
  const QString t = Dialect::quote(counterTable);
  const QString take = QStringLiteral("UPDATE %1 SET \"PRIMAR\" = \"PRIMAR\" + 1 WHERE \"RID\" = 1 RETURNING \"PRIMAR\"").arg(t);
  Transaction tx(conn, Transaction::JoinOuter);
  QVariant v = conn.scalar(take);
  if (v.isNull()) {
    // A counter whose row is missing starts again from 1.
    conn.exec(QStringLiteral("INSERT INTO %1 (\"RID\", \"PRIMAR\") VALUES (1, 0) ON CONFLICT DO NOTHING").arg(t));
    v = conn.scalar(take);
  }
  if (v.isNull()) throw DbError(QStringLiteral("Counter %1 has no row").arg(counterTable));
  tx.commit();
  return v.toLongLong();
}

qint64 LastDocumentNumber(Connection& conn, const QString& counterTable) {
  const QVariant v = conn.scalar(
      QStringLiteral("SELECT \"PRIMAR\" FROM %1 WHERE \"RID\" = 1").arg(Dialect::quote(counterTable)));
  return v.isNull() ? 0 : v.toLongLong();
}

}  // namespace db
