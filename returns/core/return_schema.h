#pragma once
#include <vector>

#include "db/schema.h"

// The tables of purchase returns: the work table "BA" (the lines of the return being
// entered, per operator), the edit copy "BAA" (a registered return's lines while it is
// edited), the registered returns "BA2" (header) and "BA2-2" (lines), the number counter
// "BBBBB", the deletion log "ZBA2" and the print staging tables "BPRIN1" (a return) and
// "BPRIN2" (the list).
namespace returns {

inline constexpr const char* kModule = "returns";

std::vector<db::Migration> ReturnMigrations();

}  // namespace returns
