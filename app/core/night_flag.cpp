/*
 * Works out the night-and-holiday flag from the weekday, the clock, the pharmacy's kind and its
 * day hours; it keeps no state, taking the flag in and giving the new one back.
 */
#include "app/core/night_flag.h"

#include <QStringList>

namespace app {
namespace {
constexpr int kFriday = 5;
}

std::optional<QTime> ParseTimeOfDay(const QString& text) {
  const QStringList parts = text.trimmed().split(':');
  if (parts.isEmpty() || parts.size() > 3) return std::nullopt;
  // Parts left out stay 0, so "8" becomes 08:00:00.
  int v[3] = {0, 0, 0};
  for (int i = 0; i < parts.size(); ++i) {
    bool ok = false;
    v[i] = parts[i].trimmed().toInt(&ok);
    if (!ok || parts[i].trimmed().isEmpty()) return std::nullopt;
  }
  // "24" closes the day.
  if (v[0] == 24 && v[1] == 0 && v[2] == 0) return QTime(23, 59, 59);
  const QTime t(v[0], v[1], v[2]);
  if (!t.isValid()) return std::nullopt;
  return t;
}

bool NightFlagAfterTick(const NightFlagInputs& in) {
  bool flag = in.flag;
  if (!in.manual && in.pharmacyKind == kPharmacyAllDay) {
    const auto a = ParseTimeOfDay(in.dayStart);
    const auto t = ParseTimeOfDay(in.dayEnd);
    if (a && t) {
      // Milliseconds are dropped so that the closing second still counts as day: with an end of
      // 20:00:00, 20:00:00.400 is inside.
      const QTime now(in.now.hour(), in.now.minute(), in.now.second());
      flag = now < *a || now > *t;
    }
  }
  if (in.pharmacyKind == kPharmacyRegular) flag = false;
  // Tested last, so that Friday wins over the clearing for a regular pharmacy.
  if (in.isoWeekday == kFriday) flag = true;
  return flag;
}

bool NightFlagOnShow(bool flag, int isoWeekday) { return isoWeekday == kFriday ? true : flag; }
bool NightFlagOnNewDay(int isoWeekday) { return isoWeekday == kFriday; }

}  // namespace app
