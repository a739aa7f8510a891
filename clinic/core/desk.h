#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "clinic/core/admissions.h"
#include "db/schema.h"

namespace db {
class Connection;
}

// The physician's desk and the waiting room's call monitor, without widgets.
//
// An admission belongs to the physician when both its "NAMEPZ" equals the user's
// family column and its "NAMEPZB" the user's name column; every list of the day and every
// change of a visit state asks both.  An announcement calls whatever row is current.  The desk writes nothing of
// an admission but its visit state (and the time of the first page), by key, in one
// statement, so whatever the reception or the services billing changed meanwhile stays.
//
// "PMANITOR" holds one row per physician at the desk: unique on ("NAMEPZ", "NAMEPZB"),
// written by one upsert, stamped with the date of its last announcement ("TARIKH") so
// that a desk the program left without "بازگشت" does not show on the next day's monitor.
namespace clinic {

inline constexpr const char* kDeskModule = "clinic_desk";
std::vector<db::Migration> DeskMigrations();

// The monitor's words for the physician's status ("MOGEAT").
inline const QString kCalling = QStringLiteral("پزشک درانتظار بيمار");
inline const QString kExamining = QStringLiteral("پزشک درحال معاينه بيمار");

// The logged-in physician: u.family and u.name.
struct DeskPhysician {
  QString family;  // compared with NAMEPZ
  QString name;    // compared with NAMEPZB
  bool owns(const Admission& a) const { return a.physicianFirst == family && a.physicianLast == name; }
};

// ---- Lists and searches ----
enum class DeskList { kWaiting, kAll, kVisited, kCancelled };
std::vector<Admission> DeskListRows(db::Connection& conn, const DeskPhysician& who, const QString& date, DeskList list);
// The physician's admission of the day by queue number; a text that is no number finds none.
std::vector<Admission> FindByQueueNumber(db::Connection& conn, const DeskPhysician& who, const QString& date,
                                         const QString& number);
// By insurance booklet: the physician's of the day, or (todayOnly false) of any day and physician.
std::vector<Admission> FindByBooklet(db::Connection& conn, const DeskPhysician& who, const QString& date,
                                     const QString& booklet, bool todayOnly);
// Every day and physician: each field a prefix of its column, an empty one matching every row.
struct NameSearch {
  QString booklet, lastName, firstName, insurer;  // Edit308, Edit2, Edit3, Edit5
};
std::vector<Admission> FindByNames(db::Connection& conn, const NameSearch& search);
// The admission by key when it is the physician's.
std::optional<Admission> OwnAdmission(db::Connection& conn, const DeskPhysician& who, qint64 key);

// ---- Visit states ----
// Writes the visit state of the physician's admission; false (nothing written) when the
// key is not the physician's or is gone.
bool SetVisitState(db::Connection& conn, const DeskPhysician& who, qint64 key, const QString& state);
// A new page: visited, and for the first page of a prescription or test order the desk's
// clock as the visit time.
bool MarkVisitedByPage(db::Connection& conn, const DeskPhysician& who, qint64 key, const std::optional<QString>& visitTime);

// ---- The call table ----
enum class Announcement { kCall, kExamining };
// Announces the admission's queue number under the physician's names, whoever's the
// admission is (a booklet search lists other physicians' rows, and the call is the
// physician's own).  The speciality shown is the physician's own ("ppezeshk.TAKHASOS" of
// the physician's row of the list), written at every announcement.
void Announce(db::Connection& conn, const DeskPhysician& who, const Admission& current, Announcement what,
              const QString& today);
// The physician leaves the desk: the row goes.
void LeaveDesk(db::Connection& conn, const DeskPhysician& who);

struct MonitorRow {
  QString physicianFamily, physicianName;  // NAMEPZ, NAMEPZB
  QString shownName;                       // SHOMARE2
  QString speciality;                      // TAHKASOS
  QString status;                          // MOGEAT
  QString number;                          // SHOMARE1
  bool calling() const { return status == kCalling; }
};
// The rows announced today, by the physician's name.
std::vector<MonitorRow> MonitorRows(db::Connection& conn, const QString& today);
// "RESET": every row goes.
void ResetMonitor(db::Connection& conn);

}  // namespace clinic
