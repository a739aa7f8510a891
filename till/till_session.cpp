/*
 * Builds the stamp of the present action from one process-wide source function, which CurrentStamp
 * asks afresh on every call.
 */
#include "till/till_session.h"

#include "common/core/session.h"
#include "platform/clock.h"

namespace till {

namespace {
// A function-local static is constructed on first use, so a source can be installed even during
// static initialisation.
std::function<TillStamp()>& Source() {
  static std::function<TillStamp()> source;
  return source;
}
}  // namespace

TillStamp CurrentStamp() {
  if (Source()) return Source()();
  const common::SessionState& s = common::Session();
  TillStamp t;
  t.date = s.today;
  t.time = platform::Now().time().toString(QStringLiteral("hh:mm:ss"));
  t.cashierName = s.operatorName;
  t.cashierId = s.userId;
  return t;
}

void SetStampSource(std::function<TillStamp()> source) { Source() = std::move(source); }

bool SpecialCashier() { return CurrentStamp().cashierFamily == QLatin1String("s"); }

}  // namespace till
