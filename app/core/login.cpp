#include "app/core/login.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/session_hold.h"
#include "db/session_lock.h"
#include "db/transaction.h"

namespace app {

LoginService::LoginService(db::Connection& conn) : conn_(conn) {}
LoginService::~LoginService() = default;

LoginService::Result LoginService::attempt(const QString& userCode, const QString& password) {
  Result r;
  if (userCode.isEmpty()) {
    r.status = EmptyUserCode;
    return r;
  }
  if (password.isEmpty()) {
    r.status = EmptyPassword;
    return r;
  }
  db::Query q(conn_, QStringLiteral("SELECT \"id\", \"family\", \"name\", \"username\", \"user_type\", \"password\" "
                                    "FROM \"u\" WHERE \"username\" = ?"));
  q.add(userCode).exec();
  if (!q.next() || !VerifyPassword(password, q.value(5).toString())) {
    r.status = WrongCredentials;
    return r;
  }
  // The rights come from this very row, the one whose password matched.
  r.user.id = q.value(0).toLongLong();
  r.user.family = q.value(1).toString();
  r.user.name = q.value(2).toString();
  r.user.username = q.value(3).toString();
  r.user.userType = q.value(4).toString();
  q.raw().finish();
  auto lock = std::make_unique<db::UserSessionLock>(conn_);
  if (!lock->tryAcquire(r.user.id)) {
    r.status = AlreadyLoggedIn;
    r.user = UserRow();
    return r;
  }
  // The row is read again under the mark: a deletion that checked the mark before it was
  // taken has committed by now (it holds the row until then), and a deleted user gets in no more.
  {
    db::Transaction tx(conn_);
    const bool stillThere = !conn_.scalar(QStringLiteral("SELECT \"id\" FROM \"u\" WHERE \"id\" = ?") +
                                              conn_.dialect().lockRowsSuffix(),
                                          {r.user.id})
                                 .isNull();
    tx.commit();
    if (!stillThere) {
      lock->release();
      r.status = WrongCredentials;
      r.user = UserRow();
      return r;
    }
  }
  lock_ = std::move(lock);
  r.status = Ok;
  return r;
}

void LoginService::logout() { lock_.reset(); }

bool LoginService::retakeAfterReconnect() {
  if (!lock_) return false;
  if (lock_->reacquire()) return true;
  lock_.reset();
  return false;
}

bool LoginService::loggedIn() const { return lock_ && lock_->isHeld(); }

ReconnectOutcome ReconnectSession(db::Connection& conn, LoginService& login,
                                  const std::function<bool(const QString& error)>& askRetry) {
  for (;;) {
    QString error;
    if (conn.reopen(&error)) {
      try {
        if (login.loggedIn() && !login.retakeAfterReconnect()) return ReconnectOutcome::LoggedOut;
        // Every document the screens held is held again before any screen goes on; a hold
        // another workstation took meanwhile keeps its message for the screen that lost it.
        db::RetakeSessionHolds(conn);
        db::Reconnections::instance().notifyResumed(&conn);
        return ReconnectOutcome::Resumed;
      } catch (const db::DbError& e) {
        error = e.message();  // lost again while taking the marks: they are still ours to retake
      }
    }
    if (!askRetry(error)) return ReconnectOutcome::Left;
  }
}

}  // namespace app
