#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "db/schema.h"
#include "till/core/till_list.h"

namespace db {
class Connection;
class RowValues;
}

// Staff attendance: the staff with their entry passwords and shifts ("HOZOR1"), and
// their entries and exits ("HOZOR"), one event per row with its date, time, the person's
// name, national code and shift and a marker telling an entry from an exit.  A night
// shift running past midnight is stored as two calendar days: the entry day closes with
// an automatic exit at "24:00:00", the exit day opens with an automatic entry at
// "00:00:00", so that every day holds its own pairs.
namespace till::attendance {

inline constexpr const char* kModule = "attendance";

std::vector<db::Migration> AttendanceMigrations();

// The stored markers of an entry and an exit, exactly as stored.
inline const QString kEntryMark = QStringLiteral("???I");
inline const QString kExitMark = QStringLiteral("I???");
// The words the screens show for them.
inline const QString kEntryWord = QStringLiteral("ورود");
inline const QString kExitWord = QStringLiteral("خروج");
QString MarkWord(const QString& mark);

// The times the night-shift split writes.
inline const QString kEndOfDay = QStringLiteral("24:00:00");
inline const QString kStartOfDay = QStringLiteral("00:00:00");

inline const QString kDayShift = QStringLiteral("0");
inline const QString kNightShift = QStringLiteral("1");

struct StaffMember {
  qint64 key = -1;       // "PRIMAR"; -1 for a new person
  QString name;          // "GROH1"
  QString nationalCode;  // "GROH2": identifies the person's events
  QString password;      // "GROH3": unique among the staff
  QString shift;         // "COD": "0" day, "1" night
};

// Why a person cannot be stored (empty fields, a code or shift that is not one), or empty.
QString CheckStaff(const StaffMember& person);
struct SaveResult {
  qint64 key = -1;
  QString message;  // Persian, for a refusal (a password or national code already taken)
  bool saved() const { return message.isEmpty(); }
};

// Inserts a new person or rewrites a stored one.  A password or national code that
// another person holds is refused.  Given what the screen read (seen), only the columns
// that differ from it are written, while they still hold it: a person removed, or changed
// on those columns, elsewhere since is refused (db::RowEdit).  A password's Persian or
// Arabic digits are kept as Latin ones, so that it is the same whichever keyboard.
SaveResult SaveStaff(db::Connection& conn, const StaffMember& person, const StaffMember* seen = nullptr);
// Deletes a person as the list showed the row, only while it still holds every value
// listed (db::RowDelete); false when it was changed or deleted elsewhere.
bool DeleteStaff(db::Connection& conn, qint64 key, const db::RowValues& listed);
std::optional<StaffMember> FindStaffByPassword(db::Connection& conn, const QString& password);
std::vector<StaffMember> AllStaff(db::Connection& conn);

// The person's number of events on a date.
int EventsOn(db::Connection& conn, const QString& nationalCode, const QString& date);

// Which counter buttons a recognised person is offered with n events today: a night
// shift both; a day shift "ورود" at 0 and at 2 to 10 even, "خروج" at an odd count up to
// 9, neither above 10.
struct CounterButtons {
  bool entry = false;
  bool exit = false;
};
CounterButtons CounterChoice(const QString& shift, int eventsToday);

struct Event {
  qint64 key = -1;
  QString date, time, name, nationalCode, shift, mark;
};

enum class ClockKind { kEntry, kExit };
struct ClockResult {
  QString message;  // Persian, for a refusal (a date or time that is not real)
  std::optional<Event> last;  // the person's last event of that date
  bool ok() const { return message.isEmpty(); }
};
// An entry or exit at a date and time (the counter: today and now; the supervisor: typed
// ones).  A night shift's entry adds that day's automatic exit at "24:00:00"; its exit on
// the entry day replaces that automatic exit; its exit on a later day, when it is the
// day's only event, adds the automatic entry at "00:00:00".
ClockResult Clock(db::Connection& conn, const StaffMember& person, ClockKind kind, const QString& date,
                  const QString& time);

// An event changed in place, or added for a person (key -1, the person's name, national
// code and shift taken from person): a real date, a clock time (or "24:00:00", the end
// of the day) and "ورود" or "خروج" (or their stored markers).  Of a stored event only the
// columns that differ from what the screen read (seen) are written, while they still hold
// it: one removed, or changed on those columns, elsewhere since is refused.  Returns the key.
SaveResult SaveEvent(db::Connection& conn, const Event& typed, const StaffMember& person, const Event* seen);
// Deletes an event as the list showed it (its marker in words or as stored), only while
// the row still holds it; false when it was changed or deleted elsewhere.
bool DeleteEvent(db::Connection& conn, const Event& listed);

// The person's events of a period (a leading part of a date: "1403", "1403/05",
// "1403/05/12"; empty: every date) in order of date and time.
TillStatement PeriodEvents(const QString& nationalCode, const QString& period);
// The same events as the screen and the print show them: the marker in words.
TillStatement PeriodEventsShown(const QString& nationalCode, const QString& period);
// Every person's events of every date, shown so.
TillStatement AllEventsShown();

struct WorkedTime {
  qint64 seconds = 0;
  QString oddDay;   // the first day with an odd number of events, when the computation stopped
  QString message;  // Persian, for a stop
  bool ok() const { return message.isEmpty(); }
};
// The time present over a period: within each day, the first event paired with the
// second, the third with the fourth...  A day with an odd number of events, or an event
// whose time is not a clock time, stops the computation and names the day.
WorkedTime ComputeWorkedTime(db::Connection& conn, const QString& nationalCode, const QString& period);

// "H:MM:SS", hours without leading zeros (187:05:09).
QString SecondsToHMS(qint64 seconds);

// A real clock time "hh:mm:ss" (00:00:00 to 23:59:59).
bool IsClockTime(const QString& text);

}  // namespace till::attendance
