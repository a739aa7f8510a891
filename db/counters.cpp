#include "db/counters.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/transaction.h"

namespace db {

MissingCounterRow::MissingCounterRow(const QString& counterTable)
    : DbError(QStringLiteral("رديف شمارنده جدول %1 در بانک اطلاعاتي نيست؛ شماره جديد داده نشد.").arg(counterTable)) {}

qint64 NextDocumentNumber(Connection& conn, const QString& counterTable, const QString& numberColumn) {
  const QString t = Dialect::quote(counterTable);
  const QString take =
      QStringLiteral("UPDATE %1 SET %2 = %2 + 1 WHERE \"RID\" = 1 RETURNING %2").arg(t, Dialect::quote(numberColumn));
  Transaction tx(conn, Transaction::JoinOuter);
  const QVariant v = conn.scalar(take);
  // The schema step that owns the counter creates its row.  A missing row means the
  // table was damaged: starting again from 1 would hand out numbers already on file.
  if (v.isNull()) throw MissingCounterRow(counterTable);
  tx.commit();
  return v.toLongLong();
}

qint64 NextWrappingNumber(Connection& conn, const QString& counterTable, const QString& numberColumn, qint64 wrapAt) {
  const QString c = Dialect::quote(numberColumn);
  const QString take = QStringLiteral("UPDATE %1 SET %2 = CASE WHEN %2 + 1 = ? THEN 0 ELSE %2 + 1 END "
                                      "WHERE \"RID\" = 1 RETURNING %2")
                           .arg(Dialect::quote(counterTable), c);
  Transaction tx(conn, Transaction::JoinOuter);
  const QVariant v = conn.scalar(take, {wrapAt});
  if (v.isNull()) throw MissingCounterRow(counterTable);
  tx.commit();
  return v.toLongLong();
}

qint64 CommitWithNextNumber(Transaction& tx, Connection& conn, const QString& counterTable,
                            const std::vector<NumberedRows>& rows, const QString& numberColumn) {
  const QString counter = Dialect::quote(counterTable);
  const QString numberCol = Dialect::quote(numberColumn);
  if (!conn.dialect().isPostgres()) {
    const qint64 number = NextDocumentNumber(conn, counterTable, numberColumn);
    for (const NumberedRows& r : rows) {
      QStringList sets;
      QVariantList values;
      for (const QString& c : r.columns) {
        sets << Dialect::quote(c) + QStringLiteral(" = ?");
        values << number;
      }
      values << r.key;
      conn.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                    .arg(Dialect::quote(r.table), sets.join(QStringLiteral(", ")), Dialect::quote(r.keyColumn)),
                values);
    }
    tx.commit();
    return number;
  }

  // One statement takes the number and writes it; the rows' UPDATEs read it from the
  // counter's RETURNING.
  QStringList parts;
  parts << QStringLiteral("\"n\" AS (UPDATE %1 SET %2 = %2 + 1 WHERE \"RID\" = 1 RETURNING %2 AS \"PRIMAR\")")
               .arg(counter, numberCol);
  QVariantList values;
  int i = 0;
  for (const NumberedRows& r : rows) {
    const QString t = Dialect::quote(r.table);
    QStringList sets;
    for (const QString& c : r.columns) sets << Dialect::quote(c) + QStringLiteral(" = \"n\".\"PRIMAR\"");
    parts << QStringLiteral("\"u%1\" AS (UPDATE %2 SET %3 FROM \"n\" WHERE %2.%4 = ?)")
                 .arg(QString::number(++i), t, sets.join(QStringLiteral(", ")), Dialect::quote(r.keyColumn));
    values << r.key;
  }
  Query take(conn, QStringLiteral("WITH %1 SELECT \"PRIMAR\" FROM \"n\"").arg(parts.join(QStringLiteral(", "))));
  // Read whole: a streamed result hands over the number before the rows' UPDATEs have
  // run, and an error of theirs would then surface only at the COMMIT.
  take.setForwardOnly(false);
  for (const QVariant& v : values) take.add(v);
  qint64 number = 0;
  try {
    take.exec();
    if (!take.next()) throw MissingCounterRow(counterTable);
    number = take.value(0).toLongLong();
  } catch (...) {
    // Rolled back before the statement is freed, which a failed transaction refuses.
    try {
      tx.rollback();
    } catch (...) {
    }
    throw;
  }
  // The commit follows at once: nothing else runs while the counter row is held.  The
  // statement is kept prepared on the connection (Query): its first use prepares it
  // before the counter is touched, and no clean-up exchange falls inside the hold.
  tx.commit();
  return number;
}

qint64 LastDocumentNumber(Connection& conn, const QString& counterTable, const QString& numberColumn) {
  const QVariant v = conn.scalar(QStringLiteral("SELECT %2 FROM %1 WHERE \"RID\" = 1")
                                     .arg(Dialect::quote(counterTable), Dialect::quote(numberColumn)));
  return v.isNull() ? 0 : v.toLongLong();
}

}  // namespace db
