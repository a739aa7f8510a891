#pragma once
#include <QString>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

// The program users who work in a clinic department ("pgroh") and the work groups'
// names ("PGROHCAR").
namespace clinic {

struct UserWorkGroup {
  qint64 key = 0;       // primar
  QString workGroup;    // grohkari
  QString firstName;    // name: the user's u.family
  QString lastName;     // nameb: the user's u.name
  QString councilNumber;  // cod1
};

// The departments whose buttons open the services billing on the user's admissions.
enum class Department { kDentist, kPhysiotherapy, kEmergency, kImaging, kLaboratory };
// The warning a department's button shows when the user has no work-group row.
QString DepartmentWarning(Department department);

// The logged-in user's row (by u.family and u.name); nothing when there is none.
std::optional<UserWorkGroup> UserWorkGroupOf(db::Connection& conn, const QString& family, const QString& name);
// The council number ("cod1") that opens the billing on the user's admissions, or nothing.
std::optional<QString> DepartmentCode(db::Connection& conn, const QString& family, const QString& name);

std::vector<UserWorkGroup> UserWorkGroups(db::Connection& conn);
// Deletes a row as the list showed it, only while it still holds every value listed
// (db::RowDelete); false when it was changed or deleted elsewhere.
bool DeleteUserWorkGroup(db::Connection& conn, const UserWorkGroup& listed);

// The clinic staff ("ppezeshk") as the work-group rows they would give, in key order:
// key = ppezeshk.primar, NAMEPZ, NAMEPZB, GROHKAR, NEZAMPEZESHKI.
std::vector<UserWorkGroup> StaffWorkGroups(db::Connection& conn);

// "ثبت گروهي": a user's work group copied from a physician's row of "ppezeshk".  Adds
// nothing unless the four values are filled (blanks alone count as empty), the council
// number is not "-" and the users list's current row has a job code; names are stored
// without outer blanks.
enum class AddGroupStatus { kAdded, kIncomplete, kNoJobCode, kAlreadyThere };
struct AddGroupResult {
  AddGroupStatus status = AddGroupStatus::kAdded;
  QString message;  // Persian, for kAlreadyThere
};
AddGroupResult AddUserWorkGroup(db::Connection& conn, const QString& firstName, const QString& lastName,
                                const QString& workGroup, const QString& councilNumber, const QString& selectedJobCode);

// The work groups' names, in key order.
std::vector<QString> WorkGroupNames(db::Connection& conn);

}  // namespace clinic
