#pragma once
// Every row of every table of a database, handed one by one with its table's name, or as
// sorted lines: for a check over the whole database (the close twins' rows, the walk's
// figures, the ending's twins).
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <functional>

#include "db/connection.h"

namespace testsupport {

inline void ForEveryRow(db::Connection& conn, const std::function<void(const QString& table, const QSqlRecord& row)>& each) {
  const QSqlDatabase d = conn.database();
  for (const QString& table : d.tables()) {
    QSqlQuery q(d);
    if (!q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table))) continue;
    while (q.next()) each(table, q.record());
  }
}

// Every row of every table, one line each ("table|COLUMN=value|..."), sorted; the columns
// that differ between two runs of the same actions are left out: a time or date stamp
// written as a run went, and the users' password hashes (salted afresh in every database).
inline QStringList StoredRows(db::Connection& conn) {
  QStringList rows;
  ForEveryRow(conn, [&](const QString& table, const QSqlRecord& r) {
    QStringList cells{table};
    for (int i = 0; i < r.count(); ++i) {
      const QString name = r.fieldName(i).toUpper();
      if (name.contains(QLatin1String("SAAT")) || name.contains(QLatin1String("TIME")) ||
          name.contains(QLatin1String("_AT")) || name.contains(QLatin1String("STAMP")) ||
          name.contains(QLatin1String("HEARTBEAT")) || name.contains(QLatin1String("SEEN")) ||
          name == QLatin1String("PASSWORD"))
        continue;
      cells << name + QLatin1Char('=') + r.value(i).toString();
    }
    rows << cells.join(QLatin1Char('|'));
  });
  rows.sort();
  return rows;
}

// The holds the connection's session keeps on documents and lists: on PostgreSQL its
// advisory locks.  (On SQLite a hold is a lock of a file beside the database, which the
// process that holds it cannot see.)
inline QStringList SessionHolds(db::Connection& conn) {
  QStringList holds;
  if (conn.dialect().kind() != db::Dialect::PostgreSQL) return holds;
  QSqlQuery q(conn.database());
  if (!q.exec(QStringLiteral("SELECT classid, objid, objsubid, mode FROM pg_locks WHERE locktype = 'advisory' "
                             "AND pid = pg_backend_pid() ORDER BY 1, 2, 3, 4")))
    return {QStringLiteral("holds unread: ") + q.lastError().text()};
  while (q.next())
    holds << QStringLiteral("hold %1/%2/%3 %4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                    q.value(3).toString());
  return holds;
}

}  // namespace testsupport
