#pragma once
#include <vector>

#include "db/schema.h"

namespace db {
class Connection;
}

// Everything the program is made of, in one place: the schema of every module, the
// demonstration data, the windows and the main window's entries.
namespace app {

std::vector<db::Migration> AllMigrations();
// Fills an empty database with the demonstration pharmacy.
void SeedDemo(db::Connection& conn);
// The demonstration dentist of the set-up: a user (code kDemoDentistCode) with the
// dentistry department's work-group row, its services and two of today's admissions.
void SeedDentistDemo(db::Connection& conn);
// Creates the windows of the modules (after the main window, before the login window).
void CreateModuleWindows(db::Connection* conn);
void DestroyModuleWindows();
// Connects the main window's entries to the screens that exist.
void WireMainWindowEntries();

}  // namespace app
