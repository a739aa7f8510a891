#pragma once
#include <vector>

#include "db/schema.h"

// The archive's tables: the edit copy "CC" of the lines of a prescription being
// corrected, the deletion log "ZC2", the register of who edits which prescription
// "CEDIT", and the indexes of the archive filter on "C2".
namespace dispensing::archive {

inline constexpr const char* kModule = "dispensing-archive";

std::vector<db::Migration> ArchiveMigrations();

}  // namespace dispensing::archive
