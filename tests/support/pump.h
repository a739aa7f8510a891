#pragma once
// Letting the program work for a while in a test: the events that come meanwhile (a
// timer's, a thread's answer, a window shown) are handled as they come, and between them
// the thread waits for the next one instead of asking the event loop again and again,
// which kept a core busy for the whole wait and slowed every test running beside it.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>

namespace testsupport {

// Handles the events of the next `ms` milliseconds; what is pending now is handled even
// when `ms` is 0.
inline void PumpFor(int ms) {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  const QDeadlineTimer deadline(std::max(ms, 0));
  QTimer wake;  // ends each wait by the deadline at the latest
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  while (!deadline.hasExpired()) {
    wake.start(int(std::max<qint64>(1, deadline.remainingTime())));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

// Handles events until `done()` holds or `maxMs` milliseconds have passed; whether it
// holds.  `done` is asked again at least every few milliseconds, for a change another
// thread makes without an event.
template <typename Condition>
bool PumpUntil(Condition done, int maxMs) {
  const QDeadlineTimer deadline(std::max(maxMs, 0));
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    wake.start(int(std::clamp<qint64>(deadline.remainingTime(), 1, 2)));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace testsupport
