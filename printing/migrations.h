#pragma once
#include <vector>

#include "db/schema.h"

namespace printing {

// The schema steps of the printing module ("printing").  The staging tables and the
// tables the layouts read belong to the screens that write them; this module keeps no
// table of its own, so the list is empty.
std::vector<db::Migration> PrintingMigrations();

}  // namespace printing
