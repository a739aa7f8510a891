#pragma once
#include <QString>
#include <vector>

#include "clinic/core/admissions.h"
#include "common/core/money.h"

namespace db {
class Connection;
}

// Upkeep of the clinic's physicians ("ppezeshk") and the work groups' names ("PGROHCAR")
// from the reception's physician list, once the manager access code is typed.
namespace clinic {

// The physician list's columns, in the list's order, and the caption each is shown under.
enum class PhysicianColumn { kWorkGroup, kSpeciality, kTariff, kLastName, kFirstName, kPersonalCode, kSpecialityCode,
                             kCouncilNumber };
inline constexpr int kPhysicianColumnCount = 8;
QString PhysicianColumnCaption(PhysicianColumn column);
// The characters a text of the list takes (the tariff: the digits of a whole amount).
inline constexpr int kPhysicianTextWidth = 50;
inline constexpr int kPhysicianTariffWidth = 18;
int PhysicianColumnWidth(PhysicianColumn column);

// A physician row as typed in the list (texts as the cells hold them).
struct PhysicianDraft {
  qint64 key = 0;  // primar; 0 for a new row
  QString workGroup, speciality, tariff, lastName, firstName, personalCode, specialityCode, councilNumber;
};

enum class UpkeepStatus { kSaved, kRefused, kGone };
struct UpkeepResult {
  UpkeepStatus status = UpkeepStatus::kSaved;
  QString message;  // Persian, when refused or gone
  qint64 key = 0;   // the row written
  int column = -1;  // a physician's refusal: the list's column (PhysicianColumn) to correct
  bool ok() const { return status == UpkeepStatus::kSaved; }
};

// Inserts (key 0) or updates the physician.  Refused, with nothing written and the column
// named by its caption: no family name, a text over 50 characters, a tariff that is no
// whole rials from 0, or a personal code another physician already has (it chooses the
// physician at the reception).  Given
// the row as the list read it, only the columns that differ from it are written, while
// they still hold it (db::RowEdit): a physician removed, or changed on those columns,
// elsewhere meanwhile is kGone with db::Dataset::kRowChangedElsewhere.
UpkeepResult SavePhysician(db::Connection& conn, const PhysicianDraft& draft, const Physician* read = nullptr);
// Deletes the physician as the list showed it, only while the row still holds it
// (db::RowDelete); false when it was changed or deleted meanwhile elsewhere.
bool DeletePhysician(db::Connection& conn, const Physician& listed);
// A double click on a work group: the physician's group becomes that name.  Given the
// group the list read, only while the physician still has it (db::RowEdit): a physician
// given another group or removed elsewhere meanwhile is kGone, nothing written.
UpkeepResult SetPhysicianWorkGroup(db::Connection& conn, qint64 physicianKey, const QString& workGroup,
                                   const QString* readWorkGroup = nullptr);

struct WorkGroup {
  qint64 key = 0;  // primar
  QString name;    // grohcar
};
std::vector<WorkGroup> WorkGroups(db::Connection& conn);
// Inserts (key 0) or renames a work group; refused for an empty name, one over 50
// characters or one already listed.  A rename given the name the list read is written
// only while the group still has it (db::RowEdit): one renamed or removed elsewhere
// meanwhile is kGone with db::Dataset::kRowChangedElsewhere.
UpkeepResult SaveWorkGroup(db::Connection& conn, qint64 key, const QString& name, const QString* readName = nullptr);
// Deletes the group as the list showed it, only while the row still holds its name; false
// when it was renamed or deleted meanwhile elsewhere.
bool DeleteWorkGroup(db::Connection& conn, const WorkGroup& listed);

}  // namespace clinic
