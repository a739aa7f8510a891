#include "db/session_lock.h"

#include <QFile>

#include "db/connection.h"
#include "platform/file_lock.h"

namespace db {
namespace {
// First half of the PostgreSQL advisory lock key: marks the locks of logged-in users.
constexpr int kLoginLockClass = 0x55534552;  // "USER"
// ... and the locks of workstation names in use.
constexpr int kWorkstationLockClass = 0x5753544E;  // "WSTN"

// A workstation's key as the second half of its advisory lock (FNV-1a of its letters).
int WorkstationLockKey(const QString& key) {
  quint32 h = 2166136261u;
  for (const char c : key.toUtf8()) {
    h ^= quint8(c);
    h *= 16777619u;
  }
  return int(h);
}

}  // namespace

QString WorkstationLockFile(const ConnectionSettings& settings, const QString& key) {
  return settings.sqlitePath + QStringLiteral(".workstation-%1.lock").arg(QString::fromLatin1(key.toUtf8().toHex()));
}

struct UserSessionLock::Impl {
  platform::FileLock file;
};

UserSessionLock::UserSessionLock(Connection& conn) : conn_(conn), impl_(std::make_unique<Impl>()) {}

UserSessionLock::~UserSessionLock() {
  try {
    release();
  } catch (...) {
  }
}

bool UserSessionLock::tryAcquire(qint64 userId) {
  if (isHeld()) return false;
  bool ok = false;
  if (conn_.dialect().isPostgres()) {
    ok = conn_.scalar(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"), {kLoginLockClass, int(userId)}).toBool();
  } else {
    ok = impl_->file.tryLock(conn_.settings().sqlitePath + QStringLiteral(".user-%1.lock").arg(userId));
  }
  if (ok) userId_ = userId;
  return ok;
}

bool UserSessionLock::reacquire() {
  if (!isHeld()) return false;
  if (!conn_.dialect().isPostgres()) return impl_->file.isLocked();
  // A reopened session holds nothing yet, so one successful try is the mark.  A failed
  // statement throws and leaves the mark ours to retake once the connection is back.
  const bool ok =
      conn_.scalar(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"), {kLoginLockClass, int(userId_)}).toBool();
  if (!ok) userId_ = -1;
  return ok;
}

bool UserLoggedIn(Connection& conn, qint64 userId) {
  if (conn.dialect().isPostgres()) {
    // A two-key advisory lock shows its keys in classid and objid, with objsubid 2.
    return conn
               .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND granted "
                                      "AND objsubid = 2 AND classid::bigint = ? AND objid::bigint = ? "
                                      "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"),
                       {kLoginLockClass, qint64(quint32(int(userId)))})
               .toLongLong() > 0;
  }
  // The lock file is held by an open file of the session, in this process or another:
  // a second open file of it cannot take the lock while the session lives.
  const QString path = conn.settings().sqlitePath + QStringLiteral(".user-%1.lock").arg(userId);
  if (!QFile::exists(path)) return false;
  platform::FileLock probe;
  if (!probe.tryLock(path)) return true;
  probe.unlock();
  return false;
}

struct WorkstationLock::Impl {
  platform::FileLock file;
};

WorkstationLock::WorkstationLock(Connection& conn) : SessionHold(conn), impl_(std::make_unique<Impl>()) {}

WorkstationLock::~WorkstationLock() {
  try {
    release();
  } catch (...) {
  }
}

bool WorkstationLock::tryAcquire(const QString& key) {
  if (isHeld() || key.isEmpty()) return false;
  bool ok = false;
  if (conn_.dialect().isPostgres())
    ok = conn_.scalar(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"), {kWorkstationLockClass, WorkstationLockKey(key)})
             .toBool();
  else
    ok = impl_->file.tryLock(WorkstationLockFile(conn_.settings(), key));
  if (ok) {
    key_ = key;
    lost_.clear();
  }
  return ok;
}

QString WorkstationLock::retake() {
  if (!isHeld() || !conn_.dialect().isPostgres()) return {};
  if (AdvisoryLockHeld(conn_, kWorkstationLockClass, WorkstationLockKey(key_))) return {};
  if (conn_.scalar(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"), {kWorkstationLockClass, WorkstationLockKey(key_)})
          .toBool())
    return {};
  const QString refusal = WorkstationHeldMessage(key_);
  key_.clear();
  return refusal;
}

void WorkstationLock::release() {
  if (!isHeld()) return;
  const QString key = key_;
  key_.clear();
  if (conn_.dialect().isPostgres()) {
    if (conn_.isOpen() && !conn_.isLost())
      conn_.exec(QStringLiteral("SELECT pg_advisory_unlock(?, ?)"), {kWorkstationLockClass, WorkstationLockKey(key)});
  } else {
    impl_->file.unlock();
  }
}

QString WorkstationHeldMessage(const QString& key) {
  return QStringLiteral("برنامه ديگري که هم اکنون باز است با نام ايستگاه «%1» کار مي کند.\n"
                        "هر ايستگاه بايد نام خود را داشته باشد: در فايل تنظيمات اين ايستگاه (site.conf) "
                        "نام ديگري براي PHARMACY_WORKSTATION بنويسيد، يا برنامه آن ايستگاه را ببنديد.")
      .arg(key);
}

void UserSessionLock::release() {
  if (!isHeld()) return;
  const qint64 id = userId_;
  userId_ = -1;
  if (conn_.dialect().isPostgres()) {
    if (conn_.isOpen() && !conn_.isLost()) conn_.exec(QStringLiteral("SELECT pg_advisory_unlock(?, ?)"), {kLoginLockClass, int(id)});
  } else {
    impl_->file.unlock();
  }
}

}  // namespace db
