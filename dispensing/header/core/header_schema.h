#pragma once
#include <vector>

#include "db/schema.h"

namespace db {
class Connection;
}

// The tables of the prescription header: the physician register "CNEZAM" with the
// specialties "CNEZAT" and their groups "CNEZAG".  The fee settings live in "CHAGHF"
// (the shell's) and in the keyed settings table.
namespace dispensing::header {

inline constexpr const char* kModule = "dispensing-header";

std::vector<db::Migration> DispensingHeaderMigrations();

// What a pharmacy starts with: the physicians' specialties with their groups, the upper
// fee thresholds and an item-count fee table (left in amount mode).  Adds only what is
// missing.
void SeedSpecialtiesAndFees(db::Connection& conn);

// Demonstration data: the above and a few physicians (one midwife, two with quick codes).
// Adds only what is missing.
void SeedDispensingHeaderDemo(db::Connection& conn);

}  // namespace dispensing::header
