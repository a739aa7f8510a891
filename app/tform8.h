#pragma once
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "app/core/login.h"

namespace db {
class Connection;
}

// The login window: user code and password, three tries a run.
class TForm8 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm8(db::Connection* connection, QWidget* parent = nullptr);
  ~TForm8() override;

  QFrame* Panel1;
  QLineEdit* Edit1;  // user code "کدکاربر:"
  QLineEdit* Edit2;  // password "کدعبور:"
  QLineEdit* Edit3;  // failure counter: "", "A", "B", "C" (hidden)
  QPushButton* Button1;  // "ورود"
  QPushButton* Button2;  // "خروج "

  void Button1Click();
  void Button2Click();
  // Called by the failure message's "ادامه".
  void failureAcknowledged();
  // The exit entry releases the logged-in mark through this.
  void releaseLogin();
  app::LoginService& loginService() { return *login_; }

 protected:
  void showEvent(QShowEvent* e) override;
  // The credentials panel stays in the middle of the maximised window.
  void resizeEvent(QResizeEvent* e) override;

 private:
  // After the login: what the workstation kept under its former name, listed once.
  void listRowsUnderFormerName();
  // The user's card payments a session that ended left with neither booking nor mark are
  // marked not booked and told (the user's login lock is held by then).
  void markChargesLeftUnbooked(qint64 userId);
  db::Connection* conn_;
  std::unique_ptr<app::LoginService> login_;
};

extern TForm8* Form8;
