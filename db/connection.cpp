#include "db/connection.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>

#include "db/db_error.h"
#include "db/query.h"
#include "platform/site_file.h"

namespace db {
namespace {
QAtomicInt g_connectionSeq;
}  // namespace

// The site file's reader is the platform's, which the workstation's name reads too.
QString SiteSetting(const QString& name) { return platform::SiteSetting(name); }

ConnectionSettings ConnectionSettings::sqlite(const QString& path) {
  ConnectionSettings s;
  s.kind = Dialect::SQLite;
  s.sqlitePath = path;
  return s;
}

ConnectionSettings ConnectionSettings::postgres(const QString& keyValues) {
  ConnectionSettings s;
  s.kind = Dialect::PostgreSQL;
  for (const QString& part : keyValues.split(' ', Qt::SkipEmptyParts)) {
    const QString key = part.section('=', 0, 0), value = part.section('=', 1);
    if (key == QLatin1String("host")) s.host = value;
    else if (key == QLatin1String("port")) s.port = value.toInt();
    else if (key == QLatin1String("dbname")) s.database = value;
    else if (key == QLatin1String("user")) s.user = value;
    else if (key == QLatin1String("password")) s.password = value;
  }
  return s;
}

ConnectionSettings ConnectionSettings::fromSite() {
  const QMap<QString, QString> file = platform::ReadSiteFile();
  auto value = [&](const char* key) {
    const QString env = qEnvironmentVariable(key);
    return env.isEmpty() ? file.value(QString::fromLatin1(key)) : env;
  };
  ConnectionSettings s;
  const QString server = value("PHARMACY_SERVER");
  if (server.isEmpty()) {
    s.kind = Dialect::SQLite;
    s.sqlitePath = value("PHARMACY_DATABASE");
    if (s.sqlitePath.isEmpty()) s.sqlitePath = QDir::current().filePath(QStringLiteral("pharmacy.db"));
  } else {
    s.kind = Dialect::PostgreSQL;
    s.host = server;
    const QString port = value("PHARMACY_PORT");
    if (!port.isEmpty()) s.port = port.toInt();
    const QString name = value("PHARMACY_DATABASE");
    if (!name.isEmpty()) s.database = name;
    s.user = value("PHARMACY_USER");
    s.password = value("PHARMACY_PASSWORD");
  }
  return s;
}

QString ConnectionSettings::describe() const {
  return kind == Dialect::SQLite ? sqlitePath : QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(database);
}

LockTimeout::LockTimeout(const QString& message, const QString& driverText, const QString& statement)
    : DbError(message, driverText, statement), driverText_(driverText) {}

// The message is the Persian sentence alone, which screens quote; the driver's words went
// to the log when the loss was found (fail), and stay behind it for the error box's details.
ConnectionLost::ConnectionLost(const QString& driverText, const QString& statement)
    : DbError(Quiet{}, QStringLiteral("ارتباط با بانک اطلاعاتي قطع شد و آخرين کار ثبت نشد."), driverText, statement) {}

Connection::Connection(ConnectionSettings settings)
    : settings_(std::move(settings)),
      dialect_(settings_.kind),
      name_(QStringLiteral("pharmacy-%1").arg(g_connectionSeq.fetchAndAddRelaxed(1))) {
  QSqlDatabase db = QSqlDatabase::addDatabase(
      dialect_.isPostgres() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name_);
  if (dialect_.isPostgres()) {
    db.setHostName(settings_.host);
    db.setPort(settings_.port);
    db.setDatabaseName(settings_.database);
    db.setUserName(settings_.user);
    db.setPassword(settings_.password);
    // Keep-alives: a dropped network is noticed within about a minute instead of
    // leaving a statement waiting for ever.
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=30;keepalives_interval=10;"
                                        "keepalives_count=3")
                             .arg(settings_.connectTimeoutSeconds));
  } else {
    db.setDatabaseName(settings_.sqlitePath);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(settings_.lockTimeoutSeconds * 1000));
  }
}

Connection::~Connection() {
  close();
  QSqlDatabase::removeDatabase(name_);
}

bool Connection::open(QString* error) {
  QSqlDatabase db = database();
  if (db.isOpen()) return true;
  if (!db.open()) {
    if (error) *error = db.lastError().text();
    return false;
  }
  lost_ = false;
  try {
    applySessionSettings();
  } catch (const DbError& e) {
    if (error) *error = e.message();
    db.close();
    return false;
  }
  return true;
}

void Connection::applySessionSettings() {
  if (dialect_.isPostgres()) {
    exec(QStringLiteral("SET client_min_messages TO WARNING"));
    // A statement never keeps the window frozen: it ends after the time-out, and a wait
    // for another workstation's rows ends sooner, with a message the user can act on.
    exec(QStringLiteral("SET statement_timeout = %1").arg(qlonglong(settings_.statementTimeoutSeconds) * 1000));
    exec(QStringLiteral("SET lock_timeout = %1").arg(qlonglong(settings_.lockTimeoutSeconds) * 1000));
    // Statements are kept prepared for reuse; the server still plans each run for its own
    // values, so a search for a rare name and one for a common name each get their plan
    // (a plan made once for any value can scan the whole goods table for a prefix).
    exec(QStringLiteral("SET plan_cache_mode = force_custom_plan"));
  } else {
    // Switching a new file to WAL needs it alone for a moment, and a second program
    // opening it at that moment is told "busy" at once instead of waiting: wait here.
    const QDeadlineTimer deadline(qint64(settings_.lockTimeoutSeconds) * 1000);
    for (;;) {
      try {
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        break;
      } catch (const LockTimeout&) {
        if (deadline.hasExpired()) throw;
        QThread::msleep(20);
      }
    }
    exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    exec(QStringLiteral("PRAGMA cache_size=-65536"));  // 64 MB: the goods searches stay in memory
  }
}

bool Connection::reopen(QString* error) {
  close();
  return open(error);
}

namespace {
// Statements kept prepared per connection: the documents' and screens' usual ones fit;
// a text beyond them pushes out the one used longest ago.
constexpr int kPreparedKept = 96;
// A result read whole (not forward-only) of more rows than this is not kept in memory
// with its statement.
constexpr int kKeptResultRows = 200;
}  // namespace

std::shared_ptr<Connection::PreparedStatement> Connection::takePrepared(const QString& sql) {
  std::shared_ptr<PreparedStatement>& slot = prepared_[sql];
  if (slot) {
    if (slot->inUse) return nullptr;
  } else {
    if (prepared_.size() > kPreparedKept) {
      // The one used longest ago and not in use goes (on PostgreSQL its DEALLOCATE).
      auto oldest = prepared_.end();
      for (auto it = prepared_.begin(); it != prepared_.end(); ++it)
        if (it.value() && !it.value()->inUse && (oldest == prepared_.end() || it.value()->lastUse < oldest.value()->lastUse))
          oldest = it;
      if (oldest != prepared_.end()) {
        if (oldest.value()->prepared && dialect_.isPostgres()) ++exchanges_;
        prepared_.erase(oldest);
      }
    }
    std::shared_ptr<PreparedStatement>& fresh = prepared_[sql];
    fresh = std::make_shared<PreparedStatement>(database());
    fresh->inUse = true;
    fresh->lastUse = ++preparedClock_;
    return fresh;
  }
  slot->inUse = true;
  slot->lastUse = ++preparedClock_;
  return slot;
}

void Connection::givePreparedBack(const QString& sql, const std::shared_ptr<PreparedStatement>& statement) {
  statement->inUse = false;
  const auto it = prepared_.find(sql);
  if (it == prepared_.end() || it.value() != statement) return;  // dropped meanwhile
  // A result read whole stays in memory with its statement until the next run: kept only
  // when small (SQLite does not tell the size).
  const bool bigResult = !statement->query.isForwardOnly() &&
                         (!dialect_.isPostgres() || statement->query.size() > kKeptResultRows);
  if (!statement->prepared || bigResult) {
    if (statement->prepared && dialect_.isPostgres()) ++exchanges_;
    prepared_.erase(it);
    return;
  }
  // The rows not read are let go (SQLite: the statement is reset and holds no snapshot).
  statement->query.finish();
}

void Connection::dropPrepared() {
  // Freed while the connection is still open: PostgreSQL deallocates them.
  for (const auto& s : std::as_const(prepared_))
    if (s && s->prepared && dialect_.isPostgres()) ++exchanges_;
  prepared_.clear();
}

void Connection::close() {
  dropPrepared();
  QSqlDatabase db = QSqlDatabase::database(name_, false);
  if (db.isOpen()) db.close();
  if (depth_ > 0) ++generation_;  // the open transaction ends with the connection
  depth_ = 0;
}

namespace {
thread_local quint64 t_writesKept = 0;

// What a statement writes, by its first word: rows (counted only when it changed some, so
// that an edit refused because its row changed elsewhere counts as nothing stored) or
// tables.
enum class WriteKind { kNone, kRows, kTables };

WriteKind Writes(const QString& sql) {
  int i = 0;
  while (i < sql.size() && sql[i].isSpace()) ++i;
  int j = i;
  while (j < sql.size() && sql[j].isLetter()) ++j;
  const QStringView verb = QStringView(sql).mid(i, j - i);
  for (const char* w : {"INSERT", "UPDATE", "DELETE", "REPLACE", "MERGE"})
    if (verb.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return WriteKind::kRows;
  for (const char* w : {"CREATE", "ALTER", "DROP", "TRUNCATE"})
    if (verb.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return WriteKind::kTables;
  return WriteKind::kNone;
}
}  // namespace

quint64 WritesKept() { return t_writesKept; }

void Connection::noteSucceeded(const QString& sql, int rowsAffected) {
  const WriteKind kind = Writes(sql);
  if (kind == WriteKind::kNone || (kind == WriteKind::kRows && rowsAffected == 0)) return;
  if (depth_ > 0) wrote_ = true;
  else ++t_writesKept;
}

void Connection::noteCommitted() {
  if (wrote_) ++t_writesKept;
  wrote_ = false;
}

void Connection::checkAlive(const QString& sql) const {
  if (lost_) throw ConnectionLost(QStringLiteral("connection lost"), sql);
}

bool Connection::looksLost(const QSqlError& error) {
  QSqlDatabase db = database();
  if (!db.isOpen()) return true;
  if (!dialect_.isPostgres()) return false;  // a file does not go away under an open handle
  const QString code = error.nativeErrorCode();
  // Connection exceptions, and the server shutting down or ending this session.
  if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02") ||
      code == QLatin1String("57P03"))
    return true;
  if (!code.isEmpty()) return false;  // the server answered with a statement error
  // No state from the server: ask it something.  Inside a failed transaction it
  // answers "current transaction is aborted" (25P02), which proves it is there.
  QSqlQuery probe(db);
  noteStatement(1);
  if (probe.exec(QStringLiteral("SELECT 1"))) return false;
  return probe.lastError().nativeErrorCode() != QLatin1String("25P02");
}

void Connection::markLost() {
  prepared_.clear();  // gone with the server's session
  lost_ = true;
  depth_ = 0;
  ++generation_;
  if (lostHandler_) lostHandler_();
}

void Connection::fail(const QSqlError& error, const QString& sql) {
  const QString code = error.nativeErrorCode();
  const QString text = error.text();
  // PostgreSQL: lock_not_available; SQLite: SQLITE_BUSY or SQLITE_LOCKED (and their
  // extended codes) once the busy time-out has passed.
  const int sqliteCode = code.toInt() & 0xff;
  if (dialect_.isPostgres() ? code == QLatin1String("55P03") : (sqliteCode == 5 || sqliteCode == 6))
    throw LockTimeout(QStringLiteral("ايستگاه ديگري همين اطلاعات را در دست دارد و پس از %1 ثانيه انتظار آزاد نشد. "
                                     "کار انجام نشد؛ چند لحظه بعد دوباره تلاش کنيد.")
                          .arg(settings_.lockTimeoutSeconds),
                      text, sql);
  if (dialect_.isPostgres() && code == QLatin1String("57014"))
    throw LockTimeout(QStringLiteral("بانک اطلاعاتي در %1 ثانيه پاسخ نداد و کار متوقف شد. "
                                     "کار انجام نشد؛ دوباره تلاش کنيد.")
                          .arg(settings_.statementTimeoutSeconds),
                      text, sql);
  // PostgreSQL: string_data_right_truncation, a text longer than its column that reached
  // a statement whose shape the width check does not read.  The counter is told so in
  // Persian; the driver's words (the column's type) go to the log.
  if (dialect_.isPostgres() && code == QLatin1String("22001"))
    throw RowRefused(QStringLiteral("يکي از متن ها بيش از اندازه بلند است و در جاي خود در بانک اطلاعاتي جا نمي شود.\n"
                                    "آن را کوتاه کنيد؛ چيزي ثبت نشد."),
                     text, sql);
  if (!lost_ && looksLost(error)) {
    qWarning("database connection lost: %s", qPrintable(text));
    markLost();
  }
  if (lost_) throw ConnectionLost(text, sql);
  // The driver's words go to the log and the error box's details; the counter reads the
  // general sentence of the statement's kind.
  throw DbError(DbError::GeneralSentence(sql), text.isEmpty() ? QStringLiteral("(no text from the driver)") : text, sql);
}

bool Connection::isOpen() const { return QSqlDatabase::database(name_, false).isOpen(); }

QSqlDatabase Connection::database() const { return QSqlDatabase::database(name_, false); }

void Connection::exec(const QString& sql, const QVariantList& values) {
  Query q(*this, sql);
  for (const QVariant& v : values) q.add(v);
  q.exec();
}

QVariant Connection::scalar(const QString& sql, const QVariantList& values) {
  Query q(*this, sql);
  for (const QVariant& v : values) q.add(v);
  q.exec();
  return q.next() ? q.value(0) : QVariant();
}

}  // namespace db
