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

PrescriptionEditLock::PrescriptionEditLock(db::Connection& conn) : db::SessionHold(conn), impl_(std::make_unique<Impl>()) {}

PrescriptionEditLock::~PrescriptionEditLock() {
  try {
    release();
  } catch (...) {
  }
}

QString PrescriptionEditLock::tryAcquire(qint64 number, const QString& holder) {
  if (number_ == number) return QString();
  release();
  if (!lock(number)) return refusal(number);
  number_ = number;
  holder_ = holder;
  clearLost();
  writeHolder();
  return QString();
}

void PrescriptionEditLock::writeHolder() {
  db::Transaction tx(conn_);
  conn_.exec(QStringLiteral("DELETE FROM \"CEDIT\" WHERE \"NUMFA\" = ?"), {number_});
  conn_.exec(QStringLiteral("INSERT INTO \"CEDIT\" (\"NUMFA\", \"HOLDER\") VALUES (?, ?)"),
             {number_, holder_ + QStringLiteral("")});
  tx.commit();
}

QString PrescriptionEditLock::retake() {
  // SQLite's hold is a lock of a file of the program's own, which the connection never had.
  if (number_ < 0 || !conn_.dialect().isPostgres() || AdvisoryLockHeld(conn_, kEditLockClass, number_)) return QString();
  const qint64 number = number_;
  if (!lock(number)) {
    number_ = -1;  // the other workstation's now: nothing here to give back
    return db::HoldLostMessage(refusal(number));
  }
  writeHolder();  // the holder's name again, should another have written its own meanwhile
  return QString();
}

bool PrescriptionEditLock::lock(qint64 number) {
  if (conn_.dialect().isPostgres())
    return conn_.scalar(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"), {kEditLockClass, int(number)}).toBool();
  // One file beside the database for every prescription, a byte of it each.
  return impl_->file.tryLockByte(conn_.settings().sqlitePath + QStringLiteral(".prescriptions.lock"), number);
}

QString PrescriptionEditLock::refusal(qint64 number) const {
  const QString who =
      conn_.scalar(QStringLiteral("SELECT \"HOLDER\" FROM \"CEDIT\" WHERE \"NUMFA\" = ?"), {number}).toString();
  return kPrescriptionInEditMessage.arg(who);
}

QString PrescriptionEditLock::HeldElsewhere(db::Connection& conn, qint64 number) {
  PrescriptionEditLock probe(conn);
  if (!probe.lock(number)) return probe.refusal(number);
  probe.number_ = number;  // the destructor lets it go again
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
