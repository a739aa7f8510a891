/*
 * Keeps one document at a time for one editor, by a session advisory lock on PostgreSQL or a
 * locked byte of a file on SQLite. The methods share number_, where -1 means that nothing is held:
 * tryAcquire sets it, while release and a failed retake clear it.
 */
#include "goods/core/document_edit_hold.h"

#include "db/connection.h"
#include "db/dialect.h"
#include "platform/file_lock.h"

namespace goods {

struct DocumentEditHold::Impl {
  platform::FileLock file;
};

DocumentEditHold::DocumentEditHold(db::Connection& conn, EditHoldKind kind)
    : db::SessionHold(conn), kind_(std::move(kind)), impl_(std::make_unique<Impl>()) {}

DocumentEditHold::~DocumentEditHold() {
  try {
    release();
  } catch (...) {
  }
}

QString DocumentEditHold::tryAcquire(qint64 number) {
  if (number_ == number) return QString();
  // The earlier document is given up before the new one is tried, so a refusal leaves neither
  // held.
  release();
  bool ok = false;
  if (conn_.dialect().isPostgres())
    ok = conn_.scalar(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"), {kind_.lockClass, int(number)}).toBool();
  else
    ok = impl_->file.tryLockByte(conn_.settings().sqlitePath + kind_.fileSuffix, number);
  if (!ok) return kind_.heldMessage;
  number_ = number;
  clearLost();
  return QString();
}

QString DocumentEditHold::retake() {
  // SQLite's hold is a lock of a file of the program's own, which the connection never had.
  if (number_ < 0 || !conn_.dialect().isPostgres() || AdvisoryLockHeld(conn_, kind_.lockClass, number_)) return QString();
  if (conn_.scalar(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"), {kind_.lockClass, int(number_)}).toBool())
    return QString();
  number_ = -1;  // the other workstation's now: nothing here to give back
  return db::HoldLostMessage(kind_.heldMessage);
}

void DocumentEditHold::release() {
  if (number_ < 0) return;
  const qint64 number = number_;
  // Cleared before the unlock, so that if the unlock throws, a later release does not try again.
  number_ = -1;
  if (conn_.dialect().isPostgres()) {
    // PostgreSQL drops advisory locks with their session, so a dead one has nothing to unlock.
    if (conn_.isOpen() && !conn_.isLost())
      conn_.exec(QStringLiteral("SELECT pg_advisory_unlock(?, ?)"), {kind_.lockClass, int(number)});
  } else {
    impl_->file.unlock();
  }
}

}  // namespace goods
