#pragma once
#include <vector>

#include "db/schema.h"

namespace printing {

// The schema steps of the printing module ("printing"): the places of the fields of the
// forms (PRINT_POSITION), with the cheque forms' defaults.  The staging tables and the
// tables the layouts read belong to the screens that write them.
std::vector<db::Migration> PrintingMigrations();

}  // namespace printing
