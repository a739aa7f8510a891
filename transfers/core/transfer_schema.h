#pragma once
#include <vector>

#include "db/schema.h"

// The tables of stock transfers: the work table "M" (the lines of the sheet being entered,
// per operator), the edit copy "MM", the registered sheets "M2" (header) and "M22"
// (lines), the sheet counter "MMMMM" (its last number in "RPIMAR"), the deletion log
// "ZM2" and the print staging tables "MPRIN1" (a sheet) and "MPRIN2" (the list).
namespace transfers {

inline constexpr const char* kModule = "transfers";

std::vector<db::Migration> TransferMigrations();

}  // namespace transfers
