#pragma once
// Every row of every table of a database, handed one by one with its table's name: for a
// check over the whole database (the close twins' rows, the walk's figures).
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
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

}  // namespace testsupport
