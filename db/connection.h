#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include "db/dialect.h"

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

  static ConnectionSettings sqlite(const QString& path);
  // "host=... port=... dbname=... user=... password=..." (the tests' form).
  static ConnectionSettings postgres(const QString& keyValues);
  // The site's settings: site file, then environment.
  static ConnectionSettings fromSite();
  QString describe() const;
};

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

 private:
  friend class Transaction;
  ConnectionSettings settings_;
  Dialect dialect_;
  QString name_;
  int depth_ = 0;
  int savepointSeq_ = 0;
};

}  // namespace db
