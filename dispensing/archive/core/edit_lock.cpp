#include "dispensing/archive/core/edit_lock.h"

#include "db/column_widths.h"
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
  if (!claim(number, holder)) return refusal(number);
  number_ = number;
  holder_ = holder;
  clearLost();
  return QString();
}

bool PrescriptionEditLock::claim(qint64 number, const QString& holder) {
  // The holder's name is written in the transaction that takes the hold, before it: a
  // workstation that tries at the same moment waits at its own write until this one is
  // committed (or rolled back), and refused then, it reads the name of the hold's owner,
  // never an earlier holder's or none.  Refused here, the row goes back to what it was.
  db::Transaction tx(conn_);
  const int width = db::ColumnWidth(QStringLiteral("CEDIT"), QStringLiteral("HOLDER"));
  conn_.exec(QStringLiteral("INSERT INTO \"CEDIT\" (\"NUMFA\", \"HOLDER\") VALUES (?, ?) "
                            "ON CONFLICT (\"NUMFA\") DO UPDATE SET \"HOLDER\" = excluded.\"HOLDER\""),
             {number, width > 0 ? holder.left(width) : holder});
  if (!lock(number)) return false;  // rolled back
  try {
    tx.commit();
  } catch (...) {
    unlock(number);
    throw;
  }
  return true;
}

QString PrescriptionEditLock::retake() {
  // SQLite's hold is a lock of a file of the program's own, which the connection never had.
  if (number_ < 0 || !conn_.dialect().isPostgres() || AdvisoryLockHeld(conn_, kEditLockClass, number_)) return QString();
  const qint64 number = number_;
  if (!claim(number, holder_)) {
    number_ = -1;  // the other workstation's now: nothing here to give back
    return db::HoldLostMessage(refusal(number));
  }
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
  bool free = false;
  {
    // As a claim does, and rolled back whatever comes: a claim under way elsewhere is
    // waited for, so that its holder is the one named; nothing is kept.
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("INSERT INTO \"CEDIT\" (\"NUMFA\", \"HOLDER\") VALUES (?, '') "
                             "ON CONFLICT (\"NUMFA\") DO UPDATE SET \"HOLDER\" = \"CEDIT\".\"HOLDER\""),
              {number});
    free = probe.lock(number);
    if (free) probe.number_ = number;  // the destructor lets it go again
  }
  return free ? QString() : probe.refusal(number);
}

void PrescriptionEditLock::release() {
  if (number_ < 0) return;
  const qint64 number = number_;
  number_ = -1;
  unlock(number);
}

void PrescriptionEditLock::unlock(qint64 number) {
  if (conn_.dialect().isPostgres()) {
    if (conn_.isOpen() && !conn_.isLost())
      conn_.exec(QStringLiteral("SELECT pg_advisory_unlock(?, ?)"), {kEditLockClass, int(number)});
  } else {
    impl_->file.unlock();
  }
}

}  // namespace dispensing::archive
