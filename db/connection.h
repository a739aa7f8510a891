#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QHash>
#include <QSqlQuery>
#include <functional>
#include <memory>

#include "db/db_error.h"
#include "db/dialect.h"

class QSqlError;

namespace db {

// Where the shared database is.  A site keeps these in its site file (site.conf beside
// the program, or the file PHARMACY_SITE names) or in environment variables, which win:
//   PHARMACY_SERVER    the PostgreSQL server's host; empty or absent: the embedded SQLite file
//   PHARMACY_PORT      the server's port (5432)
//   PHARMACY_DATABASE  the SQLite file, or the server's database name ("Drug")
//   PHARMACY_USER, PHARMACY_PASSWORD   the server login
struct ConnectionSettings {
  Dialect::Kind kind = Dialect::SQLite;
  QString sqlitePath;        // SQLite: the database file
  QString host;              // PostgreSQL
  int port = 5432;
  QString database = QStringLiteral("Drug");
  QString user;
  QString password;
  int connectTimeoutSeconds = 180;
  // PostgreSQL: a statement running longer is cancelled.
  int statementTimeoutSeconds = 180;
  // How long a statement waits for a row or table that another workstation holds
  // (SQLite: for the write lock) before it gives up with LockTimeout.
  int lockTimeoutSeconds = 30;

  static ConnectionSettings sqlite(const QString& path);
  // "host=... port=... dbname=... user=... password=..." (the tests' form).
  static ConnectionSettings postgres(const QString& keyValues);
  // The site's settings: site file, then environment.
  static ConnectionSettings fromSite();
  QString describe() const;
};

// One of the site's settings (an environment variable, else a line of the site file),
// e.g. "PHARMACY_BACKUP_FOLDER"; empty when not set.
QString SiteSetting(const QString& name);

// A statement waited too long for a row or table another workstation holds, or ran
// past the statement time-out.  Nothing of the unit of work is kept.
class LockTimeout : public DbError {
 public:
  LockTimeout(const QString& message, const QString& driverText, const QString& statement);
  const QString& driverText() const { return driverText_; }

 private:
  QString driverText_;
};

// The connection to the server is gone (server restart, network, a killed session).
// The unit of work in progress is lost; the connection must be opened again
// (Connection::reopen) before anything else runs on it.
class ConnectionLost : public DbError {
 public:
  explicit ConnectionLost(const QString& driverText, const QString& statement = {});
};

// How many units of work this thread has stored on any connection: transactions that
// wrote and were committed, and writing statements run outside a transaction.  A screen
// compares it before and after an action that failed, to tell whether any of it stayed.
quint64 WritesKept();

// One open connection to the shared database.  The program has one (the main window's);
// tests and tools open more.  Not copyable; closes on destruction.
class Connection {
 public:
  explicit Connection(ConnectionSettings settings);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens the connection; on failure returns false and sets *error to the driver's text.
  bool open(QString* error = nullptr);
  void close();
  bool isOpen() const;

  QSqlDatabase database() const;
  const Dialect& dialect() const { return dialect_; }
  const ConnectionSettings& settings() const { return settings_; }
  QString connectionName() const { return name_; }

  // Runs one statement with bound values (positional "?" or named ":x"); throws DbError.
  void exec(const QString& sql, const QVariantList& values = {});
  // Runs a statement and returns the first column of its first row (null if no row).
  QVariant scalar(const QString& sql, const QVariantList& values = {});

  // Transaction depth, kept by Transaction.
  int transactionDepth() const { return depth_; }

  // What this connection has sent since it was made: statements (every text run, the
  // transaction's BEGIN and COMMIT among them), and exchanges with the server, each a
  // wait for its answer.  On PostgreSQL the driver sends a statement with bound values
  // as PREPARE, EXECUTE and, when the statement is freed, DEALLOCATE: three exchanges,
  // one once the statement is kept prepared.  On SQLite, which runs in the program, an
  // exchange is a statement.  For benchmarks and tests.
  quint64 statementCount() const { return statements_; }
  quint64 exchangeCount() const { return exchanges_; }
  void noteStatement(int exchanges) {
    ++statements_;
    exchanges_ += quint64(exchanges);
  }
  // A statement ran: one that writes is stored now (outside a transaction) or with the
  // transaction's commit (see WritesKept).  Used by Query.
  void noteSucceeded(const QString& sql, int rowsAffected);

  // Statements with bound values stay prepared on the connection, by their text, and are
  // used again (on PostgreSQL one exchange instead of three).  Query takes one for the
  // time it runs and reads: nullptr when that text is in use already (a second Query of
  // it gets a statement of its own).  A closed or lost connection drops them all.
  struct PreparedStatement {
    explicit PreparedStatement(const QSqlDatabase& db) : query(db) {}
    QSqlQuery query;
    bool prepared = false;
    bool inUse = false;
    quint64 lastUse = 0;
  };
  std::shared_ptr<PreparedStatement> takePrepared(const QString& sql);
  void givePreparedBack(const QString& sql, const std::shared_ptr<PreparedStatement>& statement);
  int preparedCount() const { return int(prepared_.size()); }
  // Lets every kept statement go (after a change of the tables).
  void dropPrepared();

  // A statement found the connection gone: every statement throws ConnectionLost until
  // reopen() succeeds.  The handler runs once per loss, before the statement throws.
  bool isLost() const { return lost_; }
  void setLostHandler(std::function<void()> handler) { lostHandler_ = std::move(handler); }
  // Opens the connection again after a loss (or a close), with the session settings.
  bool reopen(QString* error = nullptr);
  // Counts the connection's lives: a transaction begun in an earlier one is gone.
  quint64 generation() const { return generation_; }

  // Turns a failed statement into the error to throw: LockTimeout, ConnectionLost (after
  // marking the connection lost) or DbError with the driver's text.  Used by Query.
  [[noreturn]] void fail(const QSqlError& error, const QString& sql);
  // Throws ConnectionLost while the connection is lost.
  void checkAlive(const QString& sql) const;

 private:
  friend class Transaction;
  bool looksLost(const QSqlError& error);
  void markLost();
  void applySessionSettings();
  void noteCommitted();  // the outermost transaction committed
  ConnectionSettings settings_;
  Dialect dialect_;
  QString name_;
  int depth_ = 0;
  int savepointSeq_ = 0;
  bool lost_ = false;
  quint64 generation_ = 0;
  quint64 statements_ = 0;
  quint64 exchanges_ = 0;
  bool wrote_ = false;  // the open transaction has written
  QHash<QString, std::shared_ptr<PreparedStatement>> prepared_;
  quint64 preparedClock_ = 0;
  std::function<void()> lostHandler_;
};

}  // namespace db
