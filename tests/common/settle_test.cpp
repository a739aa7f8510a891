// Settling after a key (tests/support/settle.h): when it ends, the work the key left to
// the event loop is done, and nothing due after its bound was waited for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "tests/support/settle.h"

namespace {

TEST(SettleAfterKey, EndsWhenTheWorkDueWithinItsBoundIsDone) {
  constexpr int kBoundMs = 400;
  struct Case {
    const char* name;
    // Starts the work on a shown window, each piece leaving its mark when done.
    std::function<void(QWidget*, QStringList*)> start;
    QStringList marks;  // left when the settle ends
    bool settled;       // ended before its bound
  };
  // A repeating timer of the window's, started.
  const auto repeating = [](int ms) {
    return [ms](QWidget* w, QStringList*) {
      auto* timer = new QTimer(w);
      timer->setInterval(ms);
      timer->start();
    };
  };
  const Case cases[] = {
      {"a call posted that posts another",
       [](QWidget* w, QStringList* m) {
         QMetaObject::invokeMethod(
             w, [w, m] {
               *m << "first";
               QMetaObject::invokeMethod(w, [m] { *m << "second"; }, Qt::QueuedConnection);
             },
             Qt::QueuedConnection);
       },
       {"first", "second"}, true},
      {"a window's single-shot pause, as a search field's",
       [](QWidget* w, QStringList* m) {
         auto* pause = new QTimer(w);
         pause->setSingleShot(true);
         pause->setInterval(60);
         QObject::connect(pause, &QTimer::timeout, w, [m] { *m << "searched"; });
         pause->start();
       },
       {"searched"}, true},
      {"a single-shot call that starts another",
       [](QWidget* w, QStringList* m) {
         QTimer::singleShot(30, w, [w, m] {
           *m << "activated";
           QTimer::singleShot(60, w, [m] { *m << "focused"; });
         });
       },
       {"activated", "focused"}, true},
      {"a call due after the bound, as a terminal's late answer",
       [](QWidget* w, QStringList* m) { QTimer::singleShot(20 * kBoundMs, w, [m] { *m << "answered"; }); }, {}, true},
      {"a clock ticking every second", repeating(1000), {}, true},
      {"a poll that runs all the while", repeating(20), {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.show();
    testsupport::Settle(kBoundMs);  // the window's own showing
    QStringList marks;
    c.start(&window, &marks);
    EXPECT_EQ(testsupport::Settle(kBoundMs), c.settled);
    EXPECT_EQ(marks, c.marks);
  }
}

// Waiting for what the screen must show: as long as it takes within the bound, and a
// screen that never shows it ends the wait at the bound, unsettled.
TEST(SettleAfterKey, WaitsForTheScreenToShowWhatTheStepExpects) {
  QWidget window;
  window.show();
  bool shown = false;
  QTimer::singleShot(50, &window, [&] { shown = true; });
  EXPECT_TRUE(testsupport::SettleUntil([&] { return shown; }, 5000));
  EXPECT_FALSE(testsupport::SettleUntil([] { return false; }, 100));
}

// A pause's end run at once: its handler runs once, there and then, as when the pause is
// over, and a single-shot pause stops; a repeating timer goes on, and a timer not running
// is left alone.
TEST(SettleAfterKey, APausesEndRunNowRunsItsHandlerAsWhenItIsDue) {
  const struct {
    const char* name;
    bool singleShot, started;
    int runs;
    bool runningAfter;
  } cases[] = {
      {"a search field's pause", true, true, 1, false},
      {"a repeating timer", false, true, 1, true},
      {"a pause not running", true, false, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTimer timer;
    timer.setSingleShot(c.singleShot);
    timer.setInterval(60000);
    int runs = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++runs; });
    if (c.started) timer.start();
    testsupport::TimeOutNow(&timer);
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(timer.isActive(), c.runningAfter);
  }
}

}  // namespace
