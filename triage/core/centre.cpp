/*
 * Reads and writes the centre's details and the advice texts. The details live in the row of
 * "ANFOLANZA3" with the lowest key, which loading and storing both pick. The advice texts are
 * columns of a single row of "ANFOLANZA8", and the column name passes IsAdviceColumn before it is
 * put into a statement. Both store functions update the row, or insert it if there is none, within
 * one transaction.
 */
#include "triage/core/centre.h"

#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/transaction.h"

namespace triage {

namespace {

// The advice columns are "a1" … "a12"; no other name reaches a statement.
bool IsAdviceColumn(const QString& column) {
  if (!column.startsWith(QLatin1Char('a'))) return false;
  bool ok = false;
  const int n = column.mid(1).toInt(&ok);
  // Rebuilding the name from the number refuses other spellings of it: "a01" also parses as 1, but
  // "a1" is not equal to it.
  return ok && n >= 1 && n <= 12 && column == QStringLiteral("a%1").arg(n);
}

}  // namespace

Centre LoadCentre(db::Connection& conn) {
  db::Query q(conn, QStringLiteral("SELECT \"NAMEMARKAZ\", \"CODMARCAZ\", \"NAMEBEHDARY\", \"CODBEHDARY\" "
                                   "FROM \"ANFOLANZA3\" ORDER BY \"PRIMAR\" LIMIT 1"));
  q.exec();
  // With no row stored yet, the caller gets a Centre with empty fields.
  if (!q.next()) return {};
  return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

void StoreCentre(db::Connection& conn, const Centre& c) {
  db::Transaction tx(conn);
  // MIN over an empty table is NULL, which selects the insert. Otherwise it is the key of the row
  // LoadCentre reads, so later rows stay untouched.
  const QVariant first = conn.scalar(QStringLiteral("SELECT MIN(\"PRIMAR\") FROM \"ANFOLANZA3\""));
  if (first.isNull())
    conn.exec(QStringLiteral("INSERT INTO \"ANFOLANZA3\" (\"NAMEMARKAZ\", \"CODMARCAZ\", \"NAMEBEHDARY\", \"CODBEHDARY\") "
                             "VALUES (?, ?, ?, ?)"),
              {c.name, c.code, c.service, c.serviceCode});
  else
    conn.exec(QStringLiteral("UPDATE \"ANFOLANZA3\" SET \"NAMEMARKAZ\" = ?, \"CODMARCAZ\" = ?, \"NAMEBEHDARY\" = ?, "
                             "\"CODBEHDARY\" = ? WHERE \"PRIMAR\" = ?"),
              {c.name, c.code, c.service, c.serviceCode, first});
  tx.commit();
}

QString LoadAdvice(db::Connection& conn, const QString& column) {
  if (!IsAdviceColumn(column)) return {};
  // A column name cannot be bound as a value, so it is quoted into the text; the check above must
  // stay before this.
  return conn
      .scalar(QStringLiteral("SELECT %1 FROM \"ANFOLANZA8\" WHERE \"RID\" = 1").arg(db::Dialect::quote(column)))
      .toString();
}

void StoreAdvice(db::Connection& conn, const QString& column, const QString& text) {
  // An unknown column is dropped silently: nothing is written and the caller is not told.
  if (!IsAdviceColumn(column)) return;
  const QString col = db::Dialect::quote(column);
  db::Transaction tx(conn);
  db::Query update(conn, QStringLiteral("UPDATE \"ANFOLANZA8\" SET %1 = ? WHERE \"RID\" = 1").arg(col));
  update.add(text).exec();
  // The row comes with the table; should it be gone, the text makes it again.
  if (update.rowsAffected() == 0)
    conn.exec(QStringLiteral("INSERT INTO \"ANFOLANZA8\" (\"RID\", %1) VALUES (1, ?)").arg(col), {text});
  tx.commit();
}

}  // namespace triage
