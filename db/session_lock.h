#pragma once
#include <QString>
#include <memory>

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

}  // namespace db
