#pragma once
#include <QString>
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
  bool loggedIn() const;

 private:
  db::Connection& conn_;
  std::unique_ptr<db::UserSessionLock> lock_;
};

}  // namespace app
