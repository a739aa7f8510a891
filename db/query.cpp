#include "db/query.h"

#include <QRegularExpression>
#include <QSqlError>

#include "db/column_widths.h"
#include "db/connection.h"
#include "db/db_error.h"

namespace db {

Query::Query(Connection& conn, const QString& sql) : conn_(conn), sql_(sql) {}

Query::~Query() {
  if (prepared_) conn_.givePreparedBack(sql_, prepared_);
}

QSqlQuery& Query::query() {
  if (!q_) {
    own_.emplace(conn_.database());
    own_->setForwardOnly(forwardOnly_);
    q_ = &*own_;
  }
  return *q_;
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
    ok = query().exec(sql_);
    // A table changed: a statement prepared over it could now give other columns.
    static const QRegularExpression ddl(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (ddl.match(sql_).hasMatch()) {
      conn_.dropPrepared();
      if (ok) DeclareColumns(sql_);
    }
  } else {
    // A text longer than its column is refused here, the same on both databases, before
    // the statement is sent.
    CheckWriteTexts(sql_, positional_, named_);
    if (!q_) {
      prepared_ = conn_.takePrepared(sql_);
      if (prepared_) q_ = &prepared_->query;
    }
    QSqlQuery& q = query();
    q.setForwardOnly(forwardOnly_);
    const bool postgres = conn_.dialect().isPostgres();
    auto prepare = [&] {
      // PREPARE and EXECUTE; DEALLOCATE when a statement of its own is freed.
      conn_.noteStatement(!postgres ? 1 : prepared_ ? 2 : 3);
      if (!q.prepare(sql_)) conn_.fail(q.lastError(), sql_);
      if (prepared_) prepared_->prepared = true;
    };
    auto run = [&] {
      for (const auto& b : named_) q.bindValue(b.first, b.second);
      for (const QVariant& v : positional_) q.addBindValue(v);
      return q.exec();
    };
    const bool reused = prepared_ && prepared_->prepared;
    if (reused)
      conn_.noteStatement(1);  // EXECUTE
    else
      prepare();
    ok = run();
    // A table the kept statement reads gained or lost columns since it was prepared (here
    // or on another workstation): PostgreSQL refuses the kept plan ("cached plan must not
    // change result type") every time.  The statement is prepared afresh, and run again
    // at once when no transaction was spoilt by the refusal.
    if (!ok && reused && postgres && q.lastError().nativeErrorCode() == QLatin1String("0A000")) {
      prepared_->prepared = false;
      if (conn_.transactionDepth() == 0) {
        prepare();
        ok = run();
      }
    }
  }
  if (!ok) conn_.fail(q_->lastError(), sql_);
  conn_.noteSucceeded(sql_, q_->numRowsAffected());
  return *this;
}

}  // namespace db
