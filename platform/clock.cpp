/*
 * Reads the time through one global pointer, which ScopedClock swaps and puts back.
 */
#include "platform/clock.h"

namespace platform {
namespace {
class SystemClock : public Clock {
 public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }
};
const SystemClock g_system;
const Clock* g_clock = &g_system;
}  // namespace

const Clock& CurrentClock() { return *g_clock; }
QDateTime Now() { return g_clock->now(); }
QDate Today() { return g_clock->now().date(); }

// Null selects the system clock. Nested scopes must end in reverse order, since each restores the
// pointer it found.
ScopedClock::ScopedClock(const Clock* clock) : previous_(g_clock) { g_clock = clock ? clock : &g_system; }
ScopedClock::~ScopedClock() { g_clock = previous_; }

}  // namespace platform
