#pragma once
#include <QDateTime>

// The wall clock the program reads.  Tests replace it with a fixed or stepped time.
namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;
};

// The clock in use: the system's local time unless a test installed another.
const Clock& CurrentClock();
QDateTime Now();
QDate Today();

// Installs a clock for the duration of a scope (tests).
class ScopedClock {
 public:
  explicit ScopedClock(const Clock* clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  const Clock* previous_;
};

// A clock that shows whatever time it was last set to.
class FixedClock : public Clock {
 public:
  explicit FixedClock(QDateTime t = {}) : t_(std::move(t)) {}
  QDateTime now() const override { return t_; }
  void set(const QDateTime& t) { t_ = t; }
  void advanceSeconds(qint64 s) { t_ = t_.addSecs(s); }

 private:
  QDateTime t_;
};

}  // namespace platform
