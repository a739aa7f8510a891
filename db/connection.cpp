#include "db/connection.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include "db/db_error.h"
#include "db/query.h"

namespace db {
namespace {
QAtomicInt g_connectionSeq;

QMap<QString, QString> readSiteFile() {
  QMap<QString, QString> values;
  QString path = qEnvironmentVariable("PHARMACY_SITE");
  if (path.isEmpty()) {
    const QString beside = QCoreApplication::instance()
                               ? QCoreApplication::applicationDirPath() + QStringLiteral("/site.conf")
                               : QString();
    path = QFile::exists(QStringLiteral("site.conf")) ? QStringLiteral("site.conf") : beside;
  }
  QFile f(path);
  if (path.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text)) return values;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const int eq = line.indexOf('=');
    if (eq <= 0) continue;
    values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
  }
  return values;
}
}  // namespace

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
  const QMap<QString, QString> file = readSiteFile();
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
    db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(settings_.connectTimeoutSeconds));
  } else {
    db.setDatabaseName(settings_.sqlitePath);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(settings_.connectTimeoutSeconds * 1000));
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
  try {
    if (dialect_.isPostgres()) {
      exec(QStringLiteral("SET client_min_messages TO WARNING"));
    } else {
      exec(QStringLiteral("PRAGMA journal_mode=WAL"));
      exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
      exec(QStringLiteral("PRAGMA foreign_keys=ON"));
      exec(QStringLiteral("PRAGMA cache_size=-65536"));  // 64 MB: the goods searches stay in memory
    }
  } catch (const DbError& e) {
    if (error) *error = e.message();
    db.close();
    return false;
  }
  return true;
}

void Connection::close() {
  QSqlDatabase db = QSqlDatabase::database(name_, false);
  if (db.isOpen()) db.close();
  depth_ = 0;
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
