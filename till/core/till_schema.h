#pragma once
#include <vector>

#include "db/schema.h"

// The till's tables and its columns of the registered prescriptions "C2": the stamps of
// the last till action, the cash receipt's figures, the card terminals of each
// workstation and the record of every card payment.
namespace till {

inline constexpr const char* kModule = "till";

// Needs the dispensing header's tables ("C2").
std::vector<db::Migration> TillMigrations();

}  // namespace till
