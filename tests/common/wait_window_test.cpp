// The wait window over a call that holds the screen: shown while the call runs, closed
// after it (also when it throws), and the user's keys given meanwhile dropped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>
#include <stdexcept>

#include "common/screen_conventions.h"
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

// A wait window has no cancel: closed from outside (the title bar, Alt+F4) while its work
// waits or runs, it stays and says so; its work runs all the same and closes it, and the
// next run says "لطفا صبر کنيد" again.
TEST(WaitWindow, ClosedFromOutsideItStaysAndSaysSoUntilItsWorkIsDone) {
  common::InstallAppConventions();
  const QString pleaseWait = QStringLiteral("لطفا صبر کنيد");
  const auto closeFromOutside = [](common::WaitWindow& w) {
    ASSERT_NE(w.windowHandle(), nullptr);
    QCloseEvent e;
    QApplication::sendEvent(w.windowHandle(), &e);
  };
  int steps = 0;
  common::WaitWindow wait(QStringLiteral("RefusedWait"), QStringLiteral("x"), 0, {[&] { ++steps; }});
  wait.start();
  closeFromOutside(wait);
  EXPECT_TRUE(wait.isVisible());
  EXPECT_EQ(wait.Label1->text(), common::kWaitUntilDone);
  EXPECT_EQ(steps, 0);
  QApplication::processEvents();  // the timer: the steps run and the window closes
  EXPECT_EQ(steps, 1);
  EXPECT_FALSE(wait.isVisible());

  wait.start();
  EXPECT_EQ(wait.Label1->text(), pleaseWait);
  QApplication::processEvents();
  ASSERT_FALSE(wait.isVisible());

  bool shownAfterClose = false;
  wait.runWhileShown(nullptr, [&] {
    closeFromOutside(wait);
    shownAfterClose = wait.isVisible() && wait.Label1->text() == common::kWaitUntilDone;
  });
  EXPECT_TRUE(shownAfterClose);
  EXPECT_FALSE(wait.isVisible());
  wait.runWhileShown(nullptr, [&] { shownAfterClose = wait.Label1->text() == pleaseWait; });
  EXPECT_TRUE(shownAfterClose);
}

// The call starts only once the window is exposed and its text painted.  A window
// manager maps the window a moment after show(): here the window system's first expose
// is held back 80 ms, as such a manager does, and a paint asked for before it draws
// nothing, so a call started then holds a frame with an empty body.  Keys given while it
// waits for the paint are dropped too.
TEST(WaitWindow, TheCallStartsOnlyAfterTheWindowHasPaintedItsText) {
  QLineEdit caller;
  caller.show();
  QApplication::processEvents();
  common::WaitWindow wait(QStringLiteral("PaintedWait"), QStringLiteral("x"), 0, {});
  struct LateMapping : QObject {
    common::WaitWindow* window = nullptr;
    bool heldBack = false, mapped = false, paintedMapped = false, calling = false;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (calling || !window->windowHandle() || (o != window->windowHandle() && o != window->Label1)) return false;
      if (e->type() == QEvent::Expose && !heldBack) {
        heldBack = true;
        QWindow* w = window->windowHandle();
        const QRegion region(QRect(QPoint(), w->size()));
        QTimer::singleShot(80, w, [w, region] { QCoreApplication::postEvent(w, new QExposeEvent(region)); });
        return true;
      }
      if (e->type() == QEvent::Expose) mapped = true;
      if (e->type() == QEvent::Paint && o == window->Label1 && mapped) paintedMapped = true;
      return false;
    }
  } manager;
  manager.window = &wait;
  qApp->installEventFilter(&manager);
  // The user types just as the call is asked for.
  QCoreApplication::postEvent(&caller, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b"));
  bool paintedFirst = false;
  wait.runWhileShown(&caller, [&] {
    manager.calling = true;
    paintedFirst = manager.paintedMapped;
  });
  qApp->removeEventFilter(&manager);
  EXPECT_TRUE(manager.heldBack);
  EXPECT_TRUE(paintedFirst);
  EXPECT_FALSE(wait.isVisible());
  QApplication::processEvents();
  EXPECT_EQ(caller.text(), QString());
}

}  // namespace
