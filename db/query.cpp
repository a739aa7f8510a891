#include "db/query.h"

#include <QSqlError>

#include "db/connection.h"
#include "db/db_error.h"

namespace db {

Query::Query(Connection& conn, const QString& sql) : conn_(conn), sql_(sql), q_(conn.database()) {
  q_.setForwardOnly(true);
}

Query& Query::bind(const QString& placeholder, const QVariant& value) {
  named_.append({placeholder, value});
  return *this;
}

Query& Query::add(const QVariant& value) {
  positional_.append(value);
  return *this;
}

Query& Query::exec() {
  conn_.checkAlive(sql_);
  bool ok;
  if (named_.isEmpty() && positional_.isEmpty()) {
    // Nothing to bind: run the text as it is (PostgreSQL cannot prepare BEGIN, SET, DDL).
    conn_.noteStatement(1);
    ok = q_.exec(sql_);
  } else {
    // PREPARE, EXECUTE and, when the statement is freed, DEALLOCATE.
    conn_.noteStatement(conn_.dialect().isPostgres() ? 3 : 1);
    if (!q_.prepare(sql_)) conn_.fail(q_.lastError(), sql_);
    for (const auto& b : named_) q_.bindValue(b.first, b.second);
    for (const QVariant& v : positional_) q_.addBindValue(v);
    ok = q_.exec();
  }
  if (!ok) conn_.fail(q_.lastError(), sql_);
  return *this;
}

}  // namespace db
