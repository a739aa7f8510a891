#pragma once
#include <QString>
#include <vector>

#include "db/name_widths.h"
#include "db/schema.h"

namespace db {
class Connection;
}

// The tables of the health-record window:
//   "EHRLINES"      the operator's dispensed lines (named like the triage's calls, which
//                   are kept apart in "ANFOLANZA4"); the operator's rows by "OPRUID",
//                   the display name beside it in "OPRATOR".  "B", "B1" and "SHOMARHDOVOM"
//                   are whole rials, every other column text.
//   "APRIN4"        the prescribed items of the prescription the operator fetched by
//                   health id, by "OPRUID" (the hospital's bill staging shares the table).
//   "ANFOLANZA444"  archived prescription headers, one row each, keyed by "PRIMAR".
//   "ANFOLANZA44"   the dispensed lines of an archived header ("HEADER_PRIMAR").
//   the thirteen value sets of the national health record, named "IRX-…" (see
//   value_sets.h), filled by the installation and only read here.
namespace eprescription::healthrecord {

inline constexpr const char* kModule = "eprescription_healthrecord";
std::vector<db::Migration> HealthRecordMigrations();

// The width of the columns that keep the operator's whole display name.
inline constexpr int kOperatorWidth = db::kOperatorNameWidth;

// A few rows in each value set that is still empty, for the demonstration pharmacy.
void SeedHealthRecordDemo(db::Connection& conn);

}  // namespace eprescription::healthrecord
