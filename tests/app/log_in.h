#pragma once
// Logging in at the login window the program shows over its main window, as the counter
// does: the user's code and password typed and its button pressed.
#include <gtest/gtest.h>

#include <QString>

#include "app/session_globals.h"
#include "app/tform8.h"

namespace apptest {

// Types the code and password into the login window and presses its button.
inline void TypeLogIn(const QString& code, const QString& password) {
  Form8->Edit1->setText(code);
  Form8->Edit2->setText(password);
  Form8->Button1Click();
}

// Logs the user in with the demonstration's password (the manager, "1", unless another code
// is named); fails when the login window still waits.
inline void LogIn(const QString& code = QStringLiteral("1")) {
  TypeLogIn(code, QStringLiteral("1234"));
  ASSERT_FALSE(LoginPending);
}

}  // namespace apptest
