#pragma once
#include <QString>
#include <vector>

#include "db/schema.h"

namespace db {
class Connection;
}

// The hospital pharmacy's tables.
//   Sheets:  "AA2" registered sheet headers (one per "NUMFA"), "AA22" their lines (unique
//            on "NUMFA", "RADEF"), "AAAAA" the sheet counter.  The operator's lines being
//            entered are rows of the shared work table "AA" (created with the dispensing
//            tables), those with an owner ("OPRUID", "OPRATO").
//   Stays:   "A" one row per admission ("COD" its key; admitted while "STAR" is "*"), at
//            most one admitted stay per record number "P"; "ATAKHT" the file-number pool
//            ("A1" the number, unique; "A2" "-" free, "*" held).
//   Lists:   "ABKHSH" wards ("NBKHSH"), "AAMAL" operating rooms ("AMAL"), "AKALAM"
//            consumables lists ("KALAMS"), "ABEMEH" contracted insurers ("NUMEBE"),
//            "AKHARG" each insurer's goods outside or inside its coverage (unique on
//            "COD1", "NUMEBE"), "AP" physicians ("NUMEPE"), "ACT1"/"ACT2" templates.
// Names are kept by value: a sheet or a stay stores the ward's, insurer's and physician's
// name, not a key.
namespace hospital {

std::vector<db::Migration> HospitalMigrations();

// The demonstration hospital: wards (the anaesthesia ward among them), an operating
// room, a consumables list, three contracted insurers, physicians and file numbers 1 to
// 200.  Does nothing where wards already exist.
void SeedHospitalDemo(db::Connection& conn);

// The marks of stays, sheets and lines.
inline const char* const kNotDischarged = "-";          // "TT" of an open stay's sheet
inline const char* const kNoStayDate = "0000/00/00";    // "TT" of a consumables sheet
inline const char* const kAdmittedMark = "*";           // "STAR" of an admitted stay and its lines
inline const char* const kDischargedMark = "-";

}  // namespace hospital
