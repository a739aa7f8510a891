#pragma once
#include <QString>
#include <memory>

#include "db/session_hold.h"

namespace db {

class Connection;

// Marks a user as logged in on the shared database, so the same user code cannot log
// in twice at once.  The mark dies with the connection that took it: on PostgreSQL a
// session advisory lock on the user's id, on SQLite a lock file beside the database
// file.  A crashed workstation therefore never locks its user out.
class UserSessionLock {
 public:
  explicit UserSessionLock(Connection& conn);
  ~UserSessionLock();
  UserSessionLock(const UserSessionLock&) = delete;
  UserSessionLock& operator=(const UserSessionLock&) = delete;

  // False when the user is logged in elsewhere (or already here).
  bool tryAcquire(qint64 userId);
  void release();
  bool isHeld() const { return userId_ >= 0; }
  // After the connection was opened again: takes the mark again where it died with the
  // old connection (PostgreSQL); the lock file of SQLite is the program's own and
  // stays.  False, and nothing held, when another session took the user meanwhile.
  bool reacquire();

 private:
  struct Impl;
  Connection& conn_;
  qint64 userId_ = -1;
  std::unique_ptr<Impl> impl_;
};

// Whether the user holds the logged-in mark on some connection (this one included):
// the advisory lock on PostgreSQL, the lock file on SQLite.  Probing never takes the
// mark away from anyone.
bool UserLoggedIn(Connection& conn, qint64 userId);

// Marks a workstation's name (its key, as the per-workstation rows keep it) as taken by a
// running program on the shared database, so that two programs never work as one
// workstation.  Like the users' mark it dies with the connection or the process that took
// it (a PostgreSQL session advisory lock, a lock file beside the SQLite file): a program
// ended by force leaves nothing that keeps its workstation from starting again.  After a
// reconnection it is taken again with the document holds (RetakeSessionHolds).
class WorkstationLock : public SessionHold {
 public:
  explicit WorkstationLock(Connection& conn);
  ~WorkstationLock() override;

  // False when another running program holds the name.
  bool tryAcquire(const QString& key);
  void release();
  bool isHeld() const { return !key_.isEmpty(); }
  const QString& key() const { return key_; }

 protected:
  QString retake() override;

 private:
  struct Impl;
  QString key_;
  std::unique_ptr<Impl> impl_;
};

// The refusal when another running program holds the workstation's name, in Persian.
QString WorkstationHeldMessage(const QString& key);
// On SQLite, the file whose lock marks the workstation's name as taken.
QString WorkstationLockFile(const ConnectionSettings& settings, const QString& key);

}  // namespace db
