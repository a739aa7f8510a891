#pragma once
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

#include "db/connection.h"

namespace db {

// One statement with bound values; every failure throws DbError.  Values are always
// bound, never pasted into the text.
//   Query q(conn, "SELECT \"NAME1\" FROM \"D\" WHERE \"COD1\" = :c");
//   q.bind(":c", 12).exec();  while (q.next()) ...
// A statement with values runs on the connection's prepared statement of that text
// (Connection::takePrepared), prepared the first time and used again after; it is handed
// back, its rows let go, when the Query ends.
class Query {
 public:
  Query(Connection& conn, const QString& sql);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& bind(const QString& placeholder, const QVariant& value);
  Query& add(const QVariant& value);  // next positional "?"
  Query& exec();
  // Forward-only (the default) streams rows; PostgreSQL's streamed result ends when
  // another statement runs on the connection, so a result read over time is not.
  Query& setForwardOnly(bool on) {
    forwardOnly_ = on;
    if (q_) q_->setForwardOnly(on);
    return *this;
  }

  bool next() { return query().next(); }
  QVariant value(int i) const { return q_ ? q_->value(i) : QVariant(); }
  QVariant value(const QString& column) const { return q_ ? q_->value(column) : QVariant(); }
  int rowsAffected() const { return q_ ? q_->numRowsAffected() : -1; }
  QSqlQuery& raw() { return query(); }

 private:
  QSqlQuery& query();  // the statement run, a fresh one when none is taken yet
  Connection& conn_;
  QString sql_;
  bool forwardOnly_ = true;
  QSqlQuery* q_ = nullptr;
  std::optional<QSqlQuery> own_;
  std::shared_ptr<Connection::PreparedStatement> prepared_;
  QVector<QPair<QString, QVariant>> named_;
  QVariantList positional_;
};

}  // namespace db
