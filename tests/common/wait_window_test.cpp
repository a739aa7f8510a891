// The wait window over a call that holds the screen: shown while the call runs, closed
// after it (also when it throws), and the user's keys given meanwhile dropped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <stdexcept>

#include "common/wait_window.h"

namespace {

TEST(WaitWindow, ShownDuringTheCallClosedAfterItAndTheKeysGivenMeanwhileDropped) {
  QLineEdit caller;
  caller.show();
  common::WaitWindow wait(QStringLiteral("CallWait"), QStringLiteral("x"), 0, {});
  int steps = 0;
  common::WaitWindow withSteps(QStringLiteral("Steps"), QStringLiteral("x"), 0, {[&] { ++steps; }});

  struct Case {
    const char* what;
    bool throws;
  };
  for (const Case c : {Case{"returns", false}, Case{"throws", true}}) {
    SCOPED_TRACE(c.what);
    caller.clear();
    bool shownDuring = false, nestedRan = false;
    auto call = [&] {
      shownDuring = wait.isVisible() && wait.Label1->isVisible();
      // A call inside the call is just made.
      wait.runWhileShown(&caller, [&] { nestedRan = wait.isVisible(); });
      // The user types while the call holds the screen: the window system queues it.
      QCoreApplication::postEvent(&caller, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
      if (c.throws) throw std::runtime_error("refused");
    };
    if (c.throws) EXPECT_THROW(wait.runWhileShown(&caller, call), std::runtime_error);
    else wait.runWhileShown(&caller, call);
    EXPECT_TRUE(shownDuring);
    EXPECT_TRUE(nestedRan);
    EXPECT_FALSE(wait.isVisible());
    QApplication::processEvents();
    EXPECT_EQ(caller.text(), QString());
  }
  // Keys after the call reach the field again.
  QCoreApplication::postEvent(&caller, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
  QApplication::processEvents();
  EXPECT_EQ(caller.text(), QStringLiteral("a"));
  // The window's own steps are not run by it.
  withSteps.runWhileShown(&caller, [] {});
  QApplication::processEvents();
  EXPECT_EQ(steps, 0);
}

}  // namespace
