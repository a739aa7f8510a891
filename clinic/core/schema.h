#pragma once
#include <vector>

#include "db/name_widths.h"
#include "db/schema.h"

namespace db {
class Connection;
}

// The clinic's tables:
//   "PPDARMANGAH"   admissions, one per patient admitted to a physician on a day, keyed by
//                   "PRIMAR"; "NUMBERPZ" is the physician's queue number of the day,
//                   unique per date and physician; "VISITSHOD1" is the visit state
//                   ("-" waiting, "ويزيت گرديد", "انصراف").
//   "PDARMANGAH"    fee rows: money taken for an admission ("PRIMAR"), one per work
//                   group; "KIND" says which document wrote the row and "SHOMAR" is that
//                   document's number (see fee_rows.h).  "TAVIL" defaults to "-",
//                   "SAATS" to "00.00.00" (a row added per work group has no time).
//   "ZPPDARMANGAH"  deleted admissions, "ZPDARMANGAH" deleted fee rows,
//   "ZPDARMANGAH1"  fee rows as they were before an amount was added to them.
//   "PMHALI"        the clinic's own record of an employee's booklet, one per personnel
//                   number and names.
//   "ppezeshk"      the clinic's physicians and staff; "PGROHCAR" the work groups' names;
//   "pgroh"         the program users who work in a clinic department, one per user's
//                   names ("name" = u.family, "nameb" = u.name), "cod1" their council number.
//   "NPersonTbl", "NEmployeeInfoTbl" and the "NTbl_…" names: the employer's personnel
//                   database, only read.  A site gets them from the employer's system;
//                   they are created empty where they are missing.
// Every amount is whole rials in 64 bits.
namespace clinic {

inline constexpr const char* kModule = "clinic";
std::vector<db::Migration> ClinicMigrations();

// Who admitted the patient ("paziresh" of the admissions, their deletion log, the
// referral letters and the services documents): the receptionist's whole display name,
// given name, a blank and family of the users' list (60 letters each), or a reception
// physician's names.
inline constexpr int kAdmittedByWidth = db::kOperatorNameWidth;

// The demonstration clinic: the quick code 24, work groups, two physicians (the first
// shares its names with the demonstration manager, so that the desk finds them), a
// family in the personnel tables and a few admissions of today.  Adds nothing to a
// database that already has physicians.
void SeedClinicDemo(db::Connection& conn, const QString& today);

// The demonstration's physician code and personnel number.
inline constexpr const char* kDemoPhysicianCode = "101";
inline constexpr const char* kDemoPersonnelNo = "1001";
inline constexpr int kClinicQuickCode = 24;

}  // namespace clinic
