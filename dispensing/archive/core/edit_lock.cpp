#include "dispensing/archive/core/edit_lock.h"

#include "db/connection.h"
#include "db/transaction.h"
#include "dispensing/archive/core/archive_texts.h"
#include "platform/file_lock.h"

namespace dispensing::archive {
namespace {
// First half of the PostgreSQL advisory lock key: marks the prescriptions being edited.
constexpr int kEditLockClass = 0x43324544;  // "C2ED"
}  // namespace

struct PrescriptionEditLock::Impl {
  platform::FileLock file;
};

PrescriptionEditLock::PrescriptionEditLock(db::Connection& conn) : conn_(conn), impl_(std::make_unique<Impl>()) {}

PrescriptionEditLock::~PrescriptionEditLock() {
  try {
    release();
  } catch (...) {
  }
}

QString PrescriptionEditLock::tryAcquire(qint64 number, const QString& holder) {
  if (number_ == number) return QString();
  release();
  bool ok = false;
  if (conn_.dialect().isPostgres()) {
    ok = conn_.scalar(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"), {kEditLockClass, int(number)}).toBool();
  } else {
    // One file beside the database for every prescription, a byte of it each.
    ok = impl_->file.tryLockByte(conn_.settings().sqlitePath + QStringLiteral(".prescriptions.lock"), number);
  }
  if (!ok) {
    const QString who =
        conn_.scalar(QStringLiteral("SELECT \"HOLDER\" FROM \"CEDIT\" WHERE \"NUMFA\" = ?"), {number}).toString();
    return kPrescriptionInEditMessage.arg(who);
  }
  number_ = number;
  db::Transaction tx(conn_);
  conn_.exec(QStringLiteral("DELETE FROM \"CEDIT\" WHERE \"NUMFA\" = ?"), {number});
  conn_.exec(QStringLiteral("INSERT INTO \"CEDIT\" (\"NUMFA\", \"HOLDER\") VALUES (?, ?)"),
             {number, holder + QStringLiteral("")});
  tx.commit();
  return QString();
}

void PrescriptionEditLock::release() {
  if (number_ < 0) return;
  const qint64 number = number_;
  number_ = -1;
  if (conn_.dialect().isPostgres()) {
    if (conn_.isOpen() && !conn_.isLost())
      conn_.exec(QStringLiteral("SELECT pg_advisory_unlock(?, ?)"), {kEditLockClass, int(number)});
  } else {
    impl_->file.unlock();
  }
}

}  // namespace dispensing::archive
