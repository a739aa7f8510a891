/*
 * Builds the SQL for tables whose names and columns are known only at run time: identifiers are
 * quoted into the text, values are bound. The operator routines select rows by "OPRUID";
 * StagePrintHeader joins clearing and InsertRow in one transaction, and LogDeletion uses
 * TableColumns to find what two tables have in common.
 */
#include "db/tables.h"

#include <QSqlRecord>

#include "db/connection.h"
#include "db/db_error.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/transaction.h"

namespace db {

int ClearOperatorRows(Connection& conn, const QString& table, qint64 ownerId) {
  Query q(conn, QStringLiteral("DELETE FROM %1 WHERE \"OPRUID\" = ?").arg(Dialect::quote(table)));
  q.add(ownerId).exec();
  return q.rowsAffected();
}

int CountOperatorRows(Connection& conn, const QString& table, qint64 ownerId) {
  return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"OPRUID\" = ?").arg(Dialect::quote(table)), {ownerId})
      .toInt();
}

qint64 NextLineNumber(Connection& conn, const QString& table, qint64 ownerId, const QString& lineColumn) {
  const QVariant v = conn.scalar(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE \"OPRUID\" = ?")
                                     .arg(Dialect::quote(lineColumn), Dialect::quote(table)),
                                 {ownerId});
  // MAX over no rows still returns one row, holding NULL.
  return v.isNull() ? 1 : v.toLongLong() + 1;
}

QVariant InsertRow(Connection& conn, const QString& table, const QVariantMap& values, const QString& keyColumn) {
  QStringList cols, marks;
  QVariantList vals;
  // Columns, marks and values grow in the same pass, so the n-th mark belongs to the n-th column;
  // the map's order is that of its keys.
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    cols << Dialect::quote(it.key());
    marks << QStringLiteral("?");
    vals << it.value();
  }
  // With no values the column list would be empty, which is not valid SQL, hence DEFAULT VALUES.
  QString sql = cols.isEmpty()
                    ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Dialect::quote(table))
                    : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Dialect::quote(table), cols.join(','), marks.join(','));
  if (!keyColumn.isEmpty()) sql += QStringLiteral(" RETURNING ") + Dialect::quote(keyColumn);
  Query q(conn, sql);
  for (const QVariant& v : vals) q.add(v);
  q.exec();
  if (keyColumn.isEmpty()) return {};
  return q.next() ? q.value(0) : QVariant();
}

QStringList TableColumns(Connection& conn, const QString& table) {
  // Qt's PostgreSQL driver lowercases an unquoted table name, so a name in capitals is found only
  // when quoted.
  const QSqlRecord rec = conn.database().record(conn.dialect().isPostgres() ? Dialect::quote(table) : table);
  QStringList cols;
  for (int i = 0; i < rec.count(); ++i) cols << rec.fieldName(i);
  // Qt reports an unknown table as an empty record, not as an error.
  if (cols.isEmpty()) throw DbError(QStringLiteral("No such table: %1").arg(table));
  return cols;
}

// Copies only and deletes nothing, so it must run while the header row still exists; afterwards it
// finds no row and returns 0.
int LogDeletion(Connection& conn, const QString& headerTable, const QString& logTable, const QString& keyColumn,
                const QVariant& key, const DeletionStamp& stamp) {
  const QStringList stampCols = {stamp.operatorColumn, stamp.timeColumn, stamp.dateColumn};
  QStringList shared;
  const QStringList logCols = TableColumns(conn, logTable);
  for (const QString& c : TableColumns(conn, headerTable)) {
    // Stamp columns are left out here because addStamp adds them, and a column named twice would
    // make the INSERT fail. The header's "RID" is not carried into the log.
    if (logCols.contains(c) && !stampCols.contains(c) && c != QLatin1String("RID")) shared << Dialect::quote(c);
  }
  QStringList insertCols = shared, selectCols = shared;
  QVariantList values;
  auto addStamp = [&](const QString& col, const QString& value) {
    // An empty column name leaves that part of the stamp out.
    if (col.isEmpty()) return;
    insertCols << Dialect::quote(col);
    selectCols << QStringLiteral("?");
    values << value;
  };
  addStamp(stamp.operatorColumn, stamp.operatorName);
  addStamp(stamp.timeColumn, stamp.time);
  addStamp(stamp.dateColumn, stamp.date);
  // With shared columns A and B and a full stamp, the select list is A, B, ?, ?, ? and the key's
  // mark comes last in WHERE, so the stamp values are bound before the key.
  Query q(conn, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE %5 = ?")
                    .arg(Dialect::quote(logTable), insertCols.join(','), selectCols.join(','),
                         Dialect::quote(headerTable), Dialect::quote(keyColumn)));
  for (const QVariant& v : values) q.add(v);
  q.add(key).exec();
  return q.rowsAffected();
}

QVariant StagePrintHeader(Connection& conn, const QString& table, qint64 ownerId, const QVariantMap& header) {
  Transaction tx(conn);
  QVariantMap row = header;
  if (ownerId >= 0) {
    ClearOperatorRows(conn, table, ownerId);
    // Replaces any owner the caller put in the header, so the new row is one the next clearing for
    // this operator will find.
    row.insert(QString::fromLatin1(kOwnerColumn), ownerId);
  } else {
    conn.exec(QStringLiteral("DELETE FROM %1").arg(Dialect::quote(table)));
  }
  // The staging table must have a "RID" column, whose value is returned.
  const QVariant key = InsertRow(conn, table, row, QStringLiteral("RID"));
  tx.commit();
  return key;
}

}  // namespace db
