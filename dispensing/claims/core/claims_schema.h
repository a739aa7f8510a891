#pragma once
#include <vector>

#include "db/schema.h"

// The claims' own schema steps: the report page of a registered prescription, the
// indexes the claims read by, the uniqueness of a sale type's name and quick code, and
// the pharmacy's data for the cover sheets.  They run after the dispensing and header
// modules, whose tables they change.
namespace dispensing::claims {

inline constexpr const char* kModule = "dispensing-claims";

std::vector<db::Migration> ClaimsMigrations();

}  // namespace dispensing::claims
