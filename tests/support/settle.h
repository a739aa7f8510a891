#pragma once
// Letting the program finish what a key started, as long as that takes and no longer: the
// events it posted are handled, the timers it started that are due soon have fired, and
// the screen shows what the test waits for.  A fixed pause after every key either waits
// for nothing most of the time or, under load, too little.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>
#include <algorithm>

namespace testsupport {
namespace settle_detail {

// Delivered behind every event of normal priority posted before it; counts the events
// delivered meanwhile, to any object.
class PostedMark : public QObject {
 public:
  static QEvent::Type type() {
    static const auto t = QEvent::Type(QEvent::registerEventType());
    return t;
  }
  PostedMark() {
    qApp->installEventFilter(this);
    QCoreApplication::postEvent(this, new QEvent(type()), Qt::LowEventPriority);
  }
  bool delivered = false;
  int others = 0;
  bool event(QEvent* e) override {
    if (e->type() != type()) return QObject::event(e);
    delivered = true;
    return true;
  }
  bool eventFilter(QObject* to, QEvent*) override {
    if (to != this && !delivered) ++others;
    return false;
  }
};

// Handles what is posted now, and what that posts in turn, until `deadline`.  An event
// posted while the posted ones are handled waits for the next round, behind the mark:
// the rounds go on until one delivers the mark alone.
inline void HandlePosted(const QDeadlineTimer& deadline) {
  for (;;) {
    PostedMark mark;
    do QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (!mark.delivered && !deadline.hasExpired());
    if (mark.others == 0 || deadline.hasExpired()) return;
  }
}

// A repeating timer quicker than this polls while something is under way; a clock's
// tick, every second, is no work waiting.
constexpr int kPollMs = 500;

// Whether the program has work waiting on a timer that is due before `deadline`: a
// single-shot timer (a window's, or one of QTimer::singleShot) due by then, or a repeating
// one that polls.  A timer of an object with neither the application nor a window above it
// (a simulator made on its own, such as the card terminal's) is not seen: a test that
// waits for such an answer waits for the answer itself.
inline bool TimerDueBefore(const QDeadlineTimer& deadline) {
  const qint64 left = deadline.remainingTime();
  const auto due = [&](const QTimer* t) {
    if (!t->isActive()) return false;
    return t->isSingleShot() ? t->remainingTime() <= left : t->interval() < kPollMs;
  };
  for (const QTimer* t : qApp->findChildren<QTimer*>())
    if (due(t)) return true;
  for (const QWidget* w : QApplication::topLevelWidgets())
    for (const QTimer* t : w->findChildren<QTimer*>())
      if (due(t)) return true;
  // QTimer::singleShot's timers belong to the event dispatcher.
  if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
    for (QObject* o : d->children())
      for (const QAbstractEventDispatcher::TimerInfo& i : d->registeredTimers(o))
        if (d->remainingTime(i.timerId) <= left) return true;
  return false;
}

}  // namespace settle_detail

// Handles events until nothing is posted, no timer of the program's is due within `maxMs`
// and `shows()` holds, or `maxMs` milliseconds have passed; whether it ended settled.  A
// polling timer that runs all the while makes it wait `maxMs`.
template <typename Condition>
bool SettleUntil(Condition shows, int maxMs) {
  const QDeadlineTimer deadline(std::max(maxMs, 0), Qt::PreciseTimer);
  QTimer wake;  // ends each wait by the deadline, and asks `shows` again now and then
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  for (;;) {
    settle_detail::HandlePosted(deadline);
    if (deadline.hasExpired()) return false;
    if (!settle_detail::TimerDueBefore(deadline) && shows()) return true;
    wake.start(int(std::clamp<qint64>(deadline.remainingTime(), 1, 10)));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

inline bool Settle(int maxMs) {
  return SettleUntil([] { return true; }, maxMs);
}

// Runs a running timer's time-out now, as the event loop runs it once it is due (a search
// after a pause in the typing), instead of waiting out its interval; nothing when the
// timer is not running.
inline void TimeOutNow(QTimer* timer) {
  if (!timer || !timer->isActive()) return;
  QTimerEvent due(timer->timerId());
  QCoreApplication::sendEvent(timer, &due);
}

}  // namespace testsupport
