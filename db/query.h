#pragma once
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>

namespace db {

class Connection;

// One statement with bound values; every failure throws DbError.  Values are always
// bound, never pasted into the text.
//   Query q(conn, "SELECT \"NAME1\" FROM \"D\" WHERE \"COD1\" = :c");
//   q.bind(":c", 12).exec();  while (q.next()) ...
class Query {
 public:
  Query(Connection& conn, const QString& sql);

  Query& bind(const QString& placeholder, const QVariant& value);
  Query& add(const QVariant& value);  // next positional "?"
  Query& exec();
  // Forward-only (the default) streams rows; PostgreSQL's streamed result ends when
  // another statement runs on the connection, so a result read over time is not.
  Query& setForwardOnly(bool on) {
    q_.setForwardOnly(on);
    return *this;
  }

  bool next() { return q_.next(); }
  QVariant value(int i) const { return q_.value(i); }
  QVariant value(const QString& column) const { return q_.value(column); }
  int rowsAffected() const { return q_.numRowsAffected(); }
  QSqlQuery& raw() { return q_; }

 private:
  Connection& conn_;
  QString sql_;
  QSqlQuery q_;
  QVector<QPair<QString, QVariant>> named_;
  QVariantList positional_;
};

}  // namespace db
