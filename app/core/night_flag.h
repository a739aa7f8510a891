#pragma once
#include <QString>
#include <QTime>
#include <optional>

// The night-and-holiday flag, which selects the night and holiday technical fee.
namespace app {

inline const QString kPharmacyRegular = QStringLiteral("عادي");
inline const QString kPharmacyAllDay = QStringLiteral("شبانه روزي");

// A time of day as the settings keep it: "8", "08:30" or "08:30:15".
std::optional<QTime> ParseTimeOfDay(const QString& text);

struct NightFlagInputs {
  bool flag = false;      // as it stands
  int isoWeekday = 1;     // today
  QTime now;
  QString pharmacyKind;   // "عادي" / "شبانه روزي" / other
  QString dayStart;       // day hours
  QString dayEnd;
  bool manual = false;    // the manual box
};

// The flag after one tick of the clock: Friday sets it all day; an all-day pharmacy
// (manual box unticked) has it set outside the day hours and cleared inside them; a
// regular pharmacy has it cleared; any other kind leaves it.  Day hours that are no
// time of day leave it as it stands.
bool NightFlagAfterTick(const NightFlagInputs& in);

// The flag when the main window is shown (a show sets it on Fridays and otherwise
// leaves it) and at the day change (set on Fridays, cleared on other days).
bool NightFlagOnShow(bool flag, int isoWeekday);
bool NightFlagOnNewDay(int isoWeekday);

}  // namespace app
