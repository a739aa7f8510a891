#include "db/counters.h"

#include <libpq-fe.h>

#include <QSqlDriver>
#include <QSqlError>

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

namespace {

// The server connection under Qt's driver when the number's statement and the COMMIT can
// go to the server together: PostgreSQL, `tx` the transaction BEGIN opened on it, and
// nothing else under way (a result left unread is let go first, as the driver itself lets
// it go before its next statement).  nullptr otherwise.
PGconn* ConnectionForOneExchange(Connection& conn, const Transaction& tx) {
  if (!conn.dialect().isPostgres() || !tx.isOutermost() || conn.isLost()) return nullptr;
  const QSqlDatabase db = conn.database();
  if (!db.isOpen() || !db.driver()) return nullptr;
  const QVariant handle = db.driver()->handle();
  // The driver names the handle by the structure behind libpq's PGconn.
  if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
    return nullptr;
  PGconn* const pg = *static_cast<PGconn* const*>(handle.constData());
  if (!pg || PQstatus(pg) != CONNECTION_OK || PQpipelineStatus(pg) != PQ_PIPELINE_OFF) return nullptr;
  while (PGresult* unread = PQgetResult(pg)) PQclear(unread);
  return PQtransactionStatus(pg) == PQTRANS_INTRANS ? pg : nullptr;
}

// A bound value as the server reads it in text form.
QByteArray ValueText(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool() ? QByteArrayLiteral("t") : QByteArrayLiteral("f");
    case QMetaType::Double:
    case QMetaType::Float:
      return QByteArray::number(v.toDouble(), 'g', 17);
    default:
      return v.toString().toUtf8();
  }
}

// Runs `sql` (its values bound as $1, $2 …) and the COMMIT of the open transaction as one
// exchange with the server (libpq's pipeline): the counter row the statement takes is
// held for the COMMIT and its flush alone, not for a trip back to the program between
// them.  The statement returns the number.  A refusal of either is thrown as the
// connection turns a failed statement into its error; the server then has run nothing
// after it, and the caller rolls the transaction back.
qint64 TakeNumberAndCommit(Connection& conn, PGconn* pg, const QString& sql, const QVariantList& values,
                           const QString& counterTable) {
  conn.checkAlive(sql);
  const QByteArray text = sql.toUtf8();
  std::vector<QByteArray> texts;
  std::vector<const char*> params;
  texts.reserve(size_t(values.size()));
  for (const QVariant& v : values) {
    if (v.isNull()) {
      params.push_back(nullptr);
    } else {
      texts.push_back(ValueText(v));
      params.push_back(texts.back().constData());
    }
  }
  conn.noteStatement(1);  // the statement and the COMMIT: one wait for the server
  conn.noteStatement(0);
  QString failure;  // libpq's own words when it could not send
  if (!PQenterPipelineMode(pg)) {
    failure = QString::fromUtf8(PQerrorMessage(pg));
  } else {
    if (!PQsendQueryParams(pg, text.constData(), int(params.size()), nullptr, params.data(), nullptr, nullptr, 0) ||
        !PQsendQueryParams(pg, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0))
      failure = QString::fromUtf8(PQerrorMessage(pg));
    if (!PQpipelineSync(pg) && failure.isEmpty()) failure = QString::fromUtf8(PQerrorMessage(pg));
  }

  // The answers: the statement's, then the COMMIT's, each ended by an empty result, then
  // the pipeline's end.  After a refusal the server skips the rest (PIPELINE_ABORTED).
  int statement = 0;  // 0 the number's statement, 1 the COMMIT
  int refused = -1;   // which one the server refused
  QString sqlState, message;
  bool numbered = false, committed = false;
  qint64 number = 0;
  for (;;) {
    PGresult* const res = PQgetResult(pg);
    if (!res) {
      // An empty result ends a statement's answers; more than the two, or a connection
      // gone, means the end will not come.
      if (PQstatus(pg) == CONNECTION_BAD || ++statement > 2) break;
      continue;
    }
    const ExecStatusType status = PQresultStatus(res);
    if (status == PGRES_PIPELINE_SYNC) {
      PQclear(res);
      break;
    }
    // The row may come alone (single-row mode, which the driver's last read may have left
    // set), followed by an empty end of the result.
    if ((status == PGRES_TUPLES_OK || status == PGRES_SINGLE_TUPLE) && statement == 0 && PQntuples(res) == 1 &&
        !PQgetisnull(res, 0, 0)) {
      number = QByteArray(PQgetvalue(res, 0, 0)).toLongLong(&numbered);
    } else if (status == PGRES_COMMAND_OK && statement == 1) {
      // A COMMIT of a transaction already failed answers ROLLBACK.
      committed = qstrcmp(PQcmdStatus(res), "COMMIT") == 0;
    } else if (status == PGRES_FATAL_ERROR && refused < 0) {
      refused = statement;
      sqlState = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE));
      message = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
    }
    PQclear(res);
  }
  if (PQpipelineStatus(pg) != PQ_PIPELINE_OFF) PQexitPipelineMode(pg);

  if (numbered && committed && failure.isEmpty() && refused < 0) return number;
  if (refused < 0) refused = numbered ? 1 : 0;
  if (message.isEmpty()) message = !failure.isEmpty() ? failure.trimmed() : QString::fromUtf8(PQerrorMessage(pg)).trimmed();
  if (PQstatus(pg) == CONNECTION_BAD && sqlState.isEmpty()) sqlState = QStringLiteral("08006");
  // The statement divides by the count of counter rows taken: none is a refusal of its own.
  if (refused == 0 && sqlState == QLatin1String("22012")) throw MissingCounterRow(counterTable);
  if (message.isEmpty()) message = QStringLiteral("the server did not commit the transaction");
  conn.fail(QSqlError(QString(), message, QSqlError::StatementError, sqlState),
            refused == 0 ? sql : QStringLiteral("COMMIT"));
}

}  // namespace

qint64 CommitWithNextNumber(Transaction& tx, Connection& conn, const QString& counterTable,
                            const std::vector<NumberedRows>& rows, const QString& numberColumn,
                            const std::vector<NumberedInsert>& inserts) {
  const QString counter = Dialect::quote(counterTable);
  const QString numberCol = Dialect::quote(numberColumn);
  PGconn* const pg = conn.dialect().isPostgres() ? ConnectionForOneExchange(conn, tx) : nullptr;
  // SQLite, which has one writer at a time anyway, and a PostgreSQL transaction that is not
  // the outermost with rows to insert: the number, then one short statement a row.
  if (!conn.dialect().isPostgres() || (!pg && !inserts.empty())) {
    const qint64 number = NextDocumentNumber(conn, counterTable, numberColumn);
    for (const NumberedInsert& in : inserts) {
      QStringList cols, marks;
      QVariantList values;
      for (const QString& c : in.numberColumns) {
        cols << Dialect::quote(c);
        values << number;
      }
      for (const auto& [c, v] : in.values) {
        cols << Dialect::quote(c);
        values << v;
      }
      for (qsizetype k = 0; k < cols.size(); ++k) marks << QStringLiteral("?");
      conn.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(Dialect::quote(in.table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                values);
    }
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

  // One statement takes the number and writes it; the rows' INSERTs and UPDATEs read it from
  // the counter's RETURNING.  Sent with the COMMIT when the driver's connection allows it.
  QStringList parts;
  parts << QStringLiteral("\"n\" AS (UPDATE %1 SET %2 = %2 + 1 WHERE \"RID\" = 1 RETURNING %2 AS \"PRIMAR\")")
               .arg(counter, numberCol);
  QVariantList values;
  // The next value's mark: $1, $2 … in the pipeline, where they are bound by position.
  const auto mark = [&](const QVariant& v) {
    values << v;
    return pg ? QStringLiteral("$%1").arg(values.size()) : QStringLiteral("?");
  };
  int i = 0;
  for (const NumberedInsert& in : inserts) {
    QStringList cols, marks;
    for (const QString& c : in.numberColumns) {
      cols << Dialect::quote(c);
      marks << QStringLiteral("(SELECT \"PRIMAR\" FROM \"n\")");
    }
    for (const auto& [c, v] : in.values) {
      cols << Dialect::quote(c);
      marks << mark(v);
    }
    ++i;
    parts << QStringLiteral("\"i%1\" AS (INSERT INTO %2 (%3) VALUES (%4))")
                 .arg(QString::number(i), Dialect::quote(in.table), cols.join(QStringLiteral(", ")),
                      marks.join(QStringLiteral(", ")));
  }
  i = 0;
  for (const NumberedRows& r : rows) {
    const QString t = Dialect::quote(r.table);
    QStringList sets;
    for (const QString& c : r.columns) sets << Dialect::quote(c) + QStringLiteral(" = \"n\".\"PRIMAR\"");
    ++i;
    parts << QStringLiteral("\"u%1\" AS (UPDATE %2 SET %3 FROM \"n\" WHERE %2.%4 = %5)")
                 .arg(QString::number(i), t, sets.join(QStringLiteral(", ")), Dialect::quote(r.keyColumn), mark(r.key));
  }
  if (pg) {
    // The COMMIT runs whatever the statement returns, so a counter without its row must
    // be a refusal: the count of rows taken divides, and none is a division by zero.
    const QString sql = QStringLiteral("WITH %1 SELECT max(\"PRIMAR\"), 1 / count(*) FROM \"n\"")
                            .arg(parts.join(QStringLiteral(", ")));
    qint64 number = 0;
    tx.commitWith([&] { number = TakeNumberAndCommit(conn, pg, sql, values, counterTable); });
    return number;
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
