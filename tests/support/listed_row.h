#pragma once
// A stored row read as a list reads it ("SELECT *"), every column by its name: what a
// deletion of a listed row is given as the row the operator saw.
#include <QSqlRecord>

#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/row_edit.h"

namespace testsupport {

// Empty when there is no such row.
inline db::RowValues ListedRow(db::Connection& conn, const QString& table, const QString& keyColumn, const QVariant& key) {
  db::Query q(conn, QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(db::Dialect::quote(table), db::Dialect::quote(keyColumn)));
  q.add(key).exec();
  db::RowValues row;
  if (!q.next()) return row;
  const QSqlRecord rec = q.raw().record();
  for (int i = 0; i < rec.count(); ++i) row.set(rec.fieldName(i), q.value(i));
  return row;
}

}  // namespace testsupport
