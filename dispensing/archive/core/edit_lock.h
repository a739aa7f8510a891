#pragma once
#include <QString>
#include <memory>

#include "db/session_hold.h"

namespace db {
class Connection;
}

namespace dispensing::archive {

// Keeps a registered prescription to one editor at a time.  The hold dies with the
// connection that took it (on PostgreSQL a session advisory lock on the number, on
// SQLite a byte of one lock file beside the database file), so a crashed workstation never keeps a
// prescription closed; a row of "CEDIT" names the holder for the others.  After a lost
// connection the reconnect takes it again (db::SessionHold).
class PrescriptionEditLock : public db::SessionHold {
 public:
  explicit PrescriptionEditLock(db::Connection& conn);
  ~PrescriptionEditLock();
  PrescriptionEditLock(const PrescriptionEditLock&) = delete;
  PrescriptionEditLock& operator=(const PrescriptionEditLock&) = delete;

  // Takes the prescription for holder (a name and workstation), giving up any other this
  // object held.  Empty when taken (or already held here), else the Persian refusal
  // naming who holds it.
  QString tryAcquire(qint64 number, const QString& holder);
  void release();
  qint64 heldNumber() const { return number_; }

  // Whether another connection holds the prescription: the Persian refusal naming the
  // holder, else empty.  Only looks: it takes nothing and writes no "CEDIT" row.
  static QString HeldElsewhere(db::Connection& conn, qint64 number);

 protected:
  QString retake() override;

 private:
  // Names the holder and takes the hold in one transaction; false (nothing kept) when
  // another connection holds it.
  bool claim(qint64 number, const QString& holder);
  bool lock(qint64 number);
  void unlock(qint64 number);
  QString refusal(qint64 number) const;

  struct Impl;
  qint64 number_ = -1;
  QString holder_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dispensing::archive
