#include "db/query.h"

#include <QSqlError>

#include "db/connection.h"
#include "db/db_error.h"

namespace db {

Query::Query(Connection& conn, const QString& sql) : conn_(conn), sql_(sql), q_(conn.database()) {
  q_.setForwardOnly(true);
  if (!q_.prepare(sql_)) throw DbError(q_.lastError().text(), sql_);
}

Query& Query::bind(const QString& placeholder, const QVariant& value) {
  q_.bindValue(placeholder, value);
  return *this;
}

Query& Query::add(const QVariant& value) {
  q_.addBindValue(value);
  return *this;
}

Query& Query::exec() {
  if (!q_.exec()) throw DbError(q_.lastError().text(), sql_);
  return *this;
}

}  // namespace db
