#pragma once
#include <QString>
#include <vector>

#include "db/schema.h"

namespace db {
class Connection;
}

// The tables of the clinic's services billing: the services catalogue ("PPSAYRKALA"),
// the operators' work lines ("P"), the registered documents' headers ("PP2") and lines
// ("PP"), and their counter ("PPPPP", number in "primar").
namespace clinic {

inline constexpr const char* kServicesModule = "clinic_services";
std::vector<db::Migration> ServicesMigrations();

// The work group whose lines carry the dental panel's tooth, side and jaw, and whose
// archive shows the tooth panel and the radiographs.
inline const QString kDentistGroup = QStringLiteral("دندانپزشک");

// The demonstration dentist's department: the work group "دندانپزشک" with its services,
// the user's work-group row (its names as the user's row of "u" holds them: family, then
// name) with the dentist's council number, and two admissions of today for the dentist.
// Runs once: nothing when the catalogue has rows.
void SeedServicesDemo(db::Connection& conn, const QString& today, const QString& userFamily, const QString& userName);

// The demonstration dentist's council number: the medical id of the department's admissions.
inline constexpr const char* kDemoDentistCouncil = "34567";

}  // namespace clinic
