#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "app/core/users.h"

namespace db {
class Connection;
class UserSessionLock;
}  // namespace db

namespace app {

// Checks a user code and password and marks the user as logged in on the shared
// database for as long as the connection lives.
class LoginService {
 public:
  enum Status {
    Ok,
    EmptyUserCode,     // nothing is checked or counted
    EmptyPassword,
    WrongCredentials,  // "نام کاربر يا کدعبورصحيح نمي باشد."
    AlreadyLoggedIn,   // the same user code is logged in on another workstation
  };
  struct Result {
    Status status = WrongCredentials;
    UserRow user;  // the row whose password matched
  };

  explicit LoginService(db::Connection& conn);
  ~LoginService();

  // Database errors propagate as db::DbError.
  Result attempt(const QString& userCode, const QString& password);
  // Releases the logged-in mark (the exit entry).
  void logout();
  // After the shared connection was opened again: takes the logged-in mark again.
  // False when another workstation logged the same user in meanwhile: the mark is then
  // not held and the session must end.  Database errors propagate.
  bool retakeAfterReconnect();
  bool loggedIn() const;

 private:
  db::Connection& conn_;
  std::unique_ptr<db::UserSessionLock> lock_;
};

// What became of the session after the shared connection was lost.
enum class ReconnectOutcome {
  Resumed,    // open again, and the logged-in user (if any) holds the mark again
  Left,       // the server stayed out of reach and the user chose to leave
  LoggedOut,  // open again, but another workstation logged the same user in meanwhile
};

// Opens the lost connection again; after each failed attempt askRetry(error) decides
// (true: try again, false: leave), as at the start.  Then the logged-in user's mark is
// taken again, so the session never goes on without it, and every document hold of the
// connection (db::RetakeSessionHolds); the open screens are then told
// (db::Reconnections), read their rows again and report a hold they lost.  Database
// errors while taking the marks count as a failed attempt.
ReconnectOutcome ReconnectSession(db::Connection& conn, LoginService& login,
                                  const std::function<bool(const QString& error)>& askRetry);

}  // namespace app
