#include "tests/support/test_db.h"

#include "tests/support/audit.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <exception>
#include <sys/stat.h>

namespace testsupport {
namespace {
QString pgKeyValues() { return qEnvironmentVariable("PHARMACY_TEST_PG"); }

QString hex(const QByteArray& bytes, int length) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(length));
}

// Names of a prepared database: <program>_<build>_<steps>.  The program is this test
// executable's path.  The build is the file this process runs (its inode, time and size,
// read through /proc/self/exe, so a program relinked while an older one still runs gives
// each its own): a step whose code changed (a migration may run code) is never served
// from an older build's copy.
struct PreparedName {
  QString program, build, steps;
  QString full() const { return program + '_' + build + '_' + steps; }
  QString postgresTemplate() const { return QStringLiteral("p_") + full(); }
};

QString runningBuild() {
  static const QString build = [] {
    struct stat st {};
    if (::stat("/proc/self/exe", &st) != 0 && ::stat(QCoreApplication::applicationFilePath().toLocal8Bit().constData(), &st) != 0)
      return QString();  // unknown: nothing is prepared, every test runs the steps
    return hex(QByteArray::number(qulonglong(st.st_ino)) + '/' + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' +
                   QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + '/' + QByteArray::number(qlonglong(st.st_size)),
               8);
  }();
  return build;
}

PreparedName preparedName(db::Dialect::Kind kind, const std::vector<db::Migration>& migrations, const QString& seedKey) {
  PreparedName n;
  n.program = hex(QCoreApplication::applicationFilePath().toUtf8(), 8);
  n.build = runningBuild();
  QByteArray steps = kind == db::Dialect::SQLite ? "sqlite" : "postgres";
  for (const db::Migration& m : migrations) {
    steps += '\n' + m.module.toUtf8() + '/' + QByteArray::number(m.version);
    if (m.run) {
      // The code a step runs: a lambda by its type; a plain function by where it lies in
      // the program, counted from a function of this file (the same in every run).
      steps += QByteArray("+code ") + m.run.target_type().name();
      if (const auto* f = m.run.target<void (*)(db::Connection&)>())
        steps += ' ' + QByteArray::number(qlonglong(reinterpret_cast<quintptr>(*f) - reinterpret_cast<quintptr>(&runningBuild)));
    }
    for (const QString& s : m.statements) steps += '\n' + s.toUtf8();
  }
  if (!seedKey.isEmpty()) steps += "\nseeded " + seedKey.toUtf8();
  n.steps = hex(steps, 16);
  return n;
}

// Upgrades a database that nobody else uses yet, seeds it when asked, then lets go of it.
void upgradeAlone(const db::ConnectionSettings& settings, const std::vector<db::Migration>& migrations,
                  const Seed& seed = {}) {
  db::Connection c(settings);
  QString error;
  if (!c.open(&error)) throw db::DbError(QStringLiteral("cannot open the database to prepare: ") + error);
  db::UpgradeSchema(c, migrations);
  if (seed.run) seed.run(c);
}

// Lets go of a session's advisory lock when it goes out of scope, however that happens.
// The server connection serves the whole run, so a lock kept by mistake would hold up
// every other test program asking for it until this one exits.
class AdvisoryUnlock {
 public:
  AdvisoryUnlock(db::Connection& c, QString key) : c_(c), key_(std::move(key)) {}
  ~AdvisoryUnlock() {
    try {
      if (c_.isOpen() && !c_.isLost()) c_.exec(QStringLiteral("SELECT pg_advisory_unlock(hashtext(?))"), {key_});
    } catch (const db::DbError& e) {
      // A lost session has let go of its locks already; any other that could not let go
      // is closed, which does (the next database opens a new one).
      if (!c_.isLost()) qWarning("advisory lock %s kept, connection closed: %s", qPrintable(key_), qPrintable(e.message()));
      c_.close();
    } catch (...) {
      c_.close();
    }
  }
  AdvisoryUnlock(const AdvisoryUnlock&) = delete;
  AdvisoryUnlock& operator=(const AdvisoryUnlock&) = delete;

 private:
  db::Connection& c_;
  QString key_;
};

// Makes the prepared database for `name` on the server `c` is connected to, unless another
// test program just made it.
void preparePostgres(db::Connection& c, const PreparedName& name, const std::vector<db::Migration>& migrations,
                     const Seed& seed) {
  const QString prepared = name.postgresTemplate();
  // One test program prepares a list at a time; the others asking for it wait and then
  // find it made.  A database being prepared has another name, so nobody copies it half
  // made, and is renamed only once its connection is closed (a template must have none).
  c.exec(QStringLiteral("SELECT pg_advisory_lock(hashtext(?))"), {prepared});
  const AdvisoryUnlock unlock(c, prepared);
  if (c.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {prepared}).toInt() == 0) {
    // Copies left by earlier builds of this program, made or half made, are of no more use.
    QSqlQuery old(c.database());
    old.prepare(QStringLiteral("SELECT datname FROM pg_database WHERE substr(datname, 3) LIKE ? AND substr(datname, 3) NOT LIKE ? "
                               "AND left(datname, 2) IN ('p_', 'm_')"));
    old.addBindValue(name.program + QStringLiteral("\\_%"));
    old.addBindValue(name.program + QStringLiteral("\\_") + name.build + QStringLiteral("\\_%"));
    QStringList stale;
    if (old.exec())
      while (old.next()) stale << old.value(0).toString();
    old.finish();
    for (const QString& s : stale) {
      // Unless an older program still running is preparing or copying it just now.
      const QString itsLock = QStringLiteral("p_") + s.mid(2);
      if (!c.scalar(QStringLiteral("SELECT pg_try_advisory_lock(hashtext(?))"), {itsLock}).toBool()) continue;
      const AdvisoryUnlock unlockIt(c, itsLock);
      c.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + s + QStringLiteral(" WITH (FORCE)"));
    }
    const QString making = QStringLiteral("m_") + name.full();
    c.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + making + QStringLiteral(" WITH (FORCE)"));  // a crashed run's
    c.exec(QStringLiteral("CREATE DATABASE ") + making +
           QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0 STRATEGY FILE_COPY"));
    db::ConnectionSettings settings = c.settings();
    settings.database = making;
    upgradeAlone(settings, migrations, seed);
    // Nobody works in a template: a session left in one would stop its copies.
    c.exec(QStringLiteral("ALTER DATABASE ") + making + QStringLiteral(" ALLOW_CONNECTIONS false"));
    c.exec(QStringLiteral("ALTER DATABASE ") + making + QStringLiteral(" RENAME TO ") + prepared);
  }
}

// The connection to the server's own database that makes and drops this thread's test
// databases.  One serves the whole run: each connection is a server process to start,
// and a test program makes hundreds of databases.  Null (with the reason in `error`) when
// the server cannot be reached.
db::Connection* ServerConnection(QString* error) {
  thread_local std::unique_ptr<db::Connection> server;
  if (server && server->isOpen() && !server->isLost()) return server.get();
  server = std::make_unique<db::Connection>(db::ConnectionSettings::postgres(pgKeyValues()));
  if (!server->open(error)) {
    server.reset();
    return nullptr;
  }
  try {
    // A test waits for another program preparing its database as long as that takes.
    server->exec(QStringLiteral("SET lock_timeout = 0"));
    server->exec(QStringLiteral("SET statement_timeout = 0"));
  } catch (...) {
    server.reset();  // not kept with the usual time-outs
    throw;
  }
  return server.get();
}

// Runs `work` on the server connection; when a connection it used was lost (a test may end
// sessions on the server), once more from the start, on a new server connection if that
// was the one lost.
void OnServer(const std::function<void(db::Connection&)>& work) {
  QString error;
  db::Connection* server = ServerConnection(&error);
  if (!server) throw db::DbError(QStringLiteral("PostgreSQL test server unreachable: ") + error);
  try {
    work(*server);
  } catch (const db::ConnectionLost&) {
    server = ServerConnection(&error);
    if (!server) throw db::DbError(QStringLiteral("PostgreSQL test server unreachable: ") + error);
    work(*server);
  }
}

}  // namespace

bool PostgresConfigured() { return !pgKeyValues().isEmpty(); }

TestDatabase::TestDatabase(db::Dialect::Kind kind) : TestDatabase(kind, {}) {}

TestDatabase::TestDatabase(db::Dialect::Kind kind, const std::vector<db::Migration>& migrations)
    : TestDatabase(kind, migrations, Seed{}) {}

TestDatabase::TestDatabase(db::Dialect::Kind kind, const std::vector<db::Migration>& migrations, const Seed& seed)
    : kind_(kind) {
  if (kind == db::Dialect::SQLite) {
    settings_ = db::ConnectionSettings::sqlite(dir_.filePath(QStringLiteral("test.db")));
    available_ = dir_.isValid();
    if (!available_) skipReason_ = QStringLiteral("no temporary folder");
    else if (!migrations.empty()) copySqlite(migrations, seed);
    return;
  }
  if (!PostgresConfigured()) {
    skipReason_ = QStringLiteral("PHARMACY_TEST_PG is not set: no PostgreSQL test server");
    return;
  }
  if (migrations.empty() || runningBuild().isEmpty()) {
    createPostgres(QStringLiteral("template0"), {});
    if (available_ && !migrations.empty()) upgradeAlone(settings_, migrations, seed);
    return;
  }
  const PreparedName name = preparedName(db::Dialect::PostgreSQL, migrations, seed.key);
  createPostgres(name.postgresTemplate(), [&](db::Connection& server) { preparePostgres(server, name, migrations, seed); });
  if (available_) prepared_ = name.full();
}

// A new database copied from `templateName`; when there is no such template yet,
// `prepareTemplate` (if given) makes it first, on the server connection.
void TestDatabase::createPostgres(const QString& templateName, const std::function<void(db::Connection&)>& prepareTemplate) {
  QString error;
  if (!ServerConnection(&error)) {
    skipReason_ = QStringLiteral("PostgreSQL test server unreachable: ") + error;
    return;
  }
  OnServer([&](db::Connection& server) {
    // A name of its own for each attempt: an attempt whose answer was lost may have made
    // its database after all, and that one goes.
    if (!pgDatabase_.isEmpty()) server.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + pgDatabase_ + QStringLiteral(" WITH (FORCE)"));
    pgDatabase_ = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    // Copying the template's files is cheaper than writing each of its pages to the WAL
    // (the default), and the test server flushes nothing to disk anyway.
    const QString create = QStringLiteral("CREATE DATABASE ") + pgDatabase_ + QStringLiteral(" ENCODING 'UTF8' TEMPLATE ") +
                           templateName + QStringLiteral(" STRATEGY FILE_COPY");
    try {
      server.exec(create);
    } catch (const db::ConnectionLost&) {
      throw;
    } catch (const db::DbError&) {
      if (!prepareTemplate) throw;
      prepareTemplate(server);
      server.exec(create);
    }
    settings_ = server.settings();
  });
  settings_.database = pgDatabase_;
  available_ = true;
}

// A copy of the prepared file for these steps, kept beside the test program (in the
// build tree of whoever built it); the first test to ask makes it under a name of its own
// and renames it, so nobody copies it half made.
void TestDatabase::copySqlite(const std::vector<db::Migration>& migrations, const Seed& seed) {
  if (runningBuild().isEmpty()) {
    upgradeAlone(settings_, migrations, seed);
    return;
  }
  const PreparedName name = preparedName(db::Dialect::SQLite, migrations, seed.key);
  const QDir kept(QCoreApplication::applicationDirPath() + QStringLiteral("/prepared-databases"));
  const QString prepared = kept.filePath(name.full() + QStringLiteral(".db"));
  if (!QFileInfo::exists(prepared) && kept.mkpath(QStringLiteral("."))) {
    // Copies left by earlier builds of this program, made or half made, are of no more use.
    const QString thisBuild = name.program + '_' + name.build + '_';
    for (const QString& f : kept.entryList({name.program + QStringLiteral("_*"), QStringLiteral("m_") + name.program + QStringLiteral("_*")}, QDir::Files))
      if (!f.startsWith(thisBuild) && !f.startsWith(QStringLiteral("m_") + thisBuild)) QFile::remove(kept.filePath(f));
    const QString making =
        kept.filePath(QStringLiteral("m_") + thisBuild + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".db"));
    bool made = false;
    try {
      upgradeAlone(db::ConnectionSettings::sqlite(making), migrations, seed);
      // Closed, the file holds everything: its write-ahead log was folded in and removed.
      made = !QFileInfo::exists(making + QStringLiteral("-wal")) && QFile::rename(making, prepared);
    } catch (...) {
      // Left to the test's own upgrade below, which reports what failed.
    }
    if (!made)
      for (const char* end : {"", "-wal", "-shm", "-journal"}) QFile::remove(making + QLatin1String(end));
  }
  if (QFile::copy(prepared, settings_.sqlitePath)) {
    prepared_ = name.full();
    preparedFile_ = prepared;
    return;
  }
  // No copy to be had: the steps run on the test's own file.
  upgradeAlone(settings_, migrations, seed);
}

// Sorted, so that two lists of findings compare whatever their order.
static QStringList Sorted(QStringList l) {
  l.sort();
  return l;
}

namespace {
// Whether the SQLite database at `path` holds exactly the file `prepared`: no write-ahead
// log or journal beside it that could hold more, and the same bytes.
bool SameSqliteFile(const QString& path, const QString& prepared) {
  for (const char* end : {"-wal", "-journal"}) {
    const QFileInfo beside(path + QLatin1String(end));
    if (beside.exists() && beside.size() > 0) return false;
  }
  QFile a(path), b(prepared);
  if (a.size() != b.size() || !a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)) return false;
  constexpr qint64 kChunk = 1 << 20;
  while (!a.atEnd()) {
    const QByteArray x = a.read(kChunk), y = b.read(kChunk);
    if (x.isEmpty() || x != y) return false;
  }
  return b.atEnd();
}

std::function<void()>& AuditStartHook() {
  static std::function<void()> hook;
  return hook;
}

// The findings of the prepared SQLite databases, by file, for the copies nobody wrote.
QMutex preparedFindingsLock;
QHash<QString, AuditResult> preparedFindings;
}  // namespace

void SetAuditStartHookForTesting(std::function<void()> hook) { AuditStartHook() = std::move(hook); }

// Audits on the test's own connection when it is open on this database, in no transaction
// and in no failed state, and no table of its own hides one of the database's; false
// (nothing found) when it cannot, and the audit takes a new connection.  Any error on it
// is taken as such a state of the connection, never as a finding: the new connection's
// audit says what the database holds.
bool TestDatabase::auditOn(db::Connection& own, AuditResult* result) {
  if (!own.isOpen() || own.isLost() || own.transactionDepth() > 0 || own.settings().kind != kind_) return false;
  const db::ConnectionSettings& s = own.settings();
  if (kind_ == db::Dialect::SQLite ? s.sqlitePath != settings_.sqlitePath
                                   : s.database != settings_.database || s.host != settings_.host || s.port != settings_.port)
    return false;
  // A lost connection reports to whoever the test made listen; they are gone.
  own.setLostHandler({});
  try {
    if (kind_ == db::Dialect::PostgreSQL) {
      // The session as a new one starts: the test's settings, temporary tables, role and
      // prepared statements go.  Refused inside a transaction block, which is what the
      // audit must not read from (the test's own writes, not committed, or an old
      // snapshot).
      own.dropPrepared();
      own.exec(QStringLiteral("DISCARD ALL"));
      *result = AuditDatabase(own, prepared_);
      return true;
    }
    // A temporary table of the same name would be read instead of the database's.
    if (own.scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master")).toInt() > 0) return false;
    // Refused when a transaction is open already (one begun by a statement of the test's).
    QSqlDatabase db = own.database();
    if (!db.transaction()) return false;
    try {
      *result = AuditDatabase(own, prepared_);
    } catch (...) {
      db.rollback();
      throw;
    }
    db.rollback();  // it only read
    return true;
  } catch (const db::DbError&) {
    return false;
  }
}

AuditResult TestDatabase::auditOnce(db::Connection* own) {
  if (AuditStartHook()) AuditStartHook()();
  // A copy nobody wrote holds what its prepared database holds, and so has its findings.
  const bool untouched = kind_ == db::Dialect::SQLite && !preparedFile_.isEmpty() && SameSqliteFile(settings_.sqlitePath, preparedFile_);
  if (untouched) {
    const QMutexLocker lock(&preparedFindingsLock);
    const auto it = preparedFindings.constFind(preparedFile_);
    if (it != preparedFindings.constEnd()) return *it;
  }
  AuditResult result;
  if (!own || !auditOn(*own, &result)) {
    db::Connection c(settings_);
    QString error;
    if (!c.open(&error)) throw db::DbError(QStringLiteral("the audit cannot open the test database: ") + error);
    result = AuditDatabase(c, prepared_);
  }
  if (untouched) {
    const QMutexLocker lock(&preparedFindingsLock);
    preparedFindings.insert(preparedFile_, result);
  }
  return result;
}

void TestDatabase::auditNow(db::Connection* conn) {
  audit(conn);
  auditAtEnd_ = false;  // audited once
}

void TestDatabase::audit(db::Connection* own) {
  if (!available_ || !auditAtEnd_) return;
  // Only for measuring what the audit costs (./test unsets it): no audit at all.
  if (qEnvironmentVariableIsSet("PHARMACY_TEST_SKIP_AUDIT")) return;
  if (kind_ == db::Dialect::SQLite && !QFileInfo::exists(settings_.sqlitePath)) return;
  const AuditClock clock;  // measuring only
  AuditResult result;
  try {
    result = auditOnce(own);
  } catch (const db::DbError& e) {
    ADD_FAILURE() << "the audit failed: " << e.message().toStdString();
    return;
  } catch (const std::exception& e) {
    // Let out of the destructor, any other fault would end the whole test program.
    ADD_FAILURE() << "the audit failed: " << e.what();
    return;
  } catch (...) {
    ADD_FAILURE() << "the audit failed with an exception of an unknown kind";
    return;
  }
  // Each invariant that could not run is logged once per test program.
  static QSet<QString> logged;
  for (const QString& n : result.notRun)
    if (!logged.contains(n)) {
      logged.insert(n);
      qInfo("audit: not run: %s", qPrintable(n));
    }
  QStringList unexpected, missing = expectedFindings_;
  for (const QString& f : result.findings)
    if (!missing.removeOne(f)) unexpected << f;
  if (unexpected.isEmpty() && missing.isEmpty()) return;
  std::string text;
  for (const QString& f : Sorted(unexpected)) text += "\n  found: " + f.toStdString();
  for (const QString& f : Sorted(missing)) text += "\n  expected, not found: " + f.toStdString();
  ADD_FAILURE() << "the audit of the database (" << (kind_ == db::Dialect::SQLite ? "SQLite" : "PostgreSQL") << "):" << text;
}

TestDatabase::~TestDatabase() {
  // Every test that made a database ends by auditing the whole of it.
  audit();
  if (pgDatabase_.isEmpty() || !available_) return;
  try {
    OnServer([&](db::Connection& server) {
      // The test's sessions are closed but may not have ended yet on the server; DROP
      // DATABASE finding one looks again only a tenth of a second later.  Waiting here
      // for them to leave the list of sessions saves most of those waits (a session
      // leaves it just before it is gone).
      for (int i = 0; i < 25 && server.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = ? "
                                                              "AND backend_type = 'client backend'"),
                                               {pgDatabase_})
                                        .toInt() > 0;
           ++i)
        QThread::msleep(2);
      server.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + pgDatabase_ + QStringLiteral(" WITH (FORCE)"));
    });
  } catch (...) {
  }
}

std::unique_ptr<db::Connection> TestDatabase::connect() const {
  auto c = std::make_unique<db::Connection>(settings_);
  QString error;
  if (!c->open(&error)) ADD_FAILURE() << "cannot open test database: " << error.toStdString();
  return c;
}

std::string BackendName(const ::testing::TestParamInfo<db::Dialect::Kind>& info) {
  return info.param == db::Dialect::SQLite ? "SQLite" : "PostgreSQL";
}

void EndSession(db::Connection& killer, db::Connection& victim) {
  const qint64 pid = victim.scalar("SELECT pg_backend_pid()").toLongLong();
  ASSERT_TRUE(killer.scalar("SELECT pg_terminate_backend(?)", {pid}).toBool());
  for (int i = 0; i < 500; ++i) {
    if (killer.scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?", {pid}).toInt() == 0) return;
    QThread::msleep(10);
  }
  FAIL() << "the ended session is still there";
}

QString TestDataPath(const QString& name) {
  QString dir = qEnvironmentVariable("PHARMACY_TEST_DATA");
  if (dir.isEmpty()) dir = QStringLiteral(PHARMACY_SOURCE_DIR "/tests/data");
  return dir + '/' + name;
}

}  // namespace testsupport
