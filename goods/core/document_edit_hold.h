#pragma once
#include <QString>
#include <memory>

#include "db/session_hold.h"

namespace db {
class Connection;
}

namespace goods {

// Keeps a registered document to one editor at a time.  The hold dies with the connection
// that took it (on PostgreSQL a session advisory lock on the document's kind and number, on
// SQLite a byte of a lock file beside the database file, one file per kind), so a crashed
// workstation never keeps a document closed.
struct EditHoldKind {
  int lockClass = 0;    // the advisory lock's first key, one per kind of document
  QString fileSuffix;   // the lock file's name after the database file's: ".purchases.lock"
  QString heldMessage;  // Persian: the document is open for editing elsewhere
};

// After a lost connection the reconnect takes it again (db::SessionHold).
class DocumentEditHold : public db::SessionHold {
 public:
  DocumentEditHold(db::Connection& conn, EditHoldKind kind);
  ~DocumentEditHold();
  DocumentEditHold(const DocumentEditHold&) = delete;
  DocumentEditHold& operator=(const DocumentEditHold&) = delete;
  // Empty when taken (or already held here), else the kind's refusal.
  QString tryAcquire(qint64 number);
  void release();
  qint64 heldNumber() const { return number_; }

 protected:
  QString retake() override;

 private:
  struct Impl;
  EditHoldKind kind_;
  qint64 number_ = -1;
  std::unique_ptr<Impl> impl_;
};

}  // namespace goods
