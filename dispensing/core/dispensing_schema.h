#pragma once
#include <vector>

#include "db/schema.h"

// The tables of the dispensing screen's line entry.
namespace dispensing {

inline constexpr const char* kSaleTypeTable = "CNOEFR";     // sale types and insurer contracts
inline constexpr const char* kCoverageTable = "CKHARG";     // coverage lists per sale type
inline constexpr const char* kPriceListTable = "AA";        // health insurer's price list (and hospital work rows)
inline constexpr const char* kSimilarOptionTable = "CMOSHA";  // similar drugs allowed (one row)
inline constexpr const char* kStockOptionTable = "CANBAR";  // stock keeping (one row)
inline constexpr const char* kWorkstationTable = "APRIN5";  // per-workstation options
inline constexpr const char* kSaleWorkTable = "C";          // the lines being dispensed

// The schema of the module "dispensing".  The fee settings "CHAGHF" belong to the shell.
std::vector<db::Migration> DispensingMigrations();

}  // namespace dispensing
