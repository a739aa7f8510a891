#pragma once
#include <vector>

#include "db/schema.h"

namespace goods {

// Tables of the goods catalogue's maintenance work:
//   "D1"     the stock-taking snapshot, one row per usable goods item;
//   "IRX"    the national drug list, filled from outside (the program writes only "a1",
//            its mark of an entry given to a goods item);
//   "DAROO"  the drug monographs, filled from outside and only read, one row per
//            generic code ("COD5", not unique) with ten topic texts.
// Also the date index of the registered sale lines that the order quantities read.
// Runs after the dispensing modules (the sale lines' table is theirs).
std::vector<db::Migration> GoodsUpkeepMigrations();

}  // namespace goods
