#pragma once
#include <vector>

#include "db/schema.h"

namespace db {
class Connection;
}

namespace app {

// Tables of the application shell: users, the pharmacy's identity row, the access code,
// and the shared rows the main window reads (fee settings with the day hours, payments
// with cheque due dates), the phone book and the stock zeroing's log.
std::vector<db::Migration> AppMigrations();

// The fee table's row (the pharmacy kind, the day hours and the technical fees a new
// pharmacy starts from), written only when the table is empty.
void SeedFeeTable(db::Connection& conn);

// A small demonstration pharmacy: its name, the access code, the fee table, a manager and
// a dispenser.  Does nothing when the pharmacy already has users.
void SeedAppDemo(db::Connection& conn);

// The demonstration logins (the README names them).
inline constexpr const char* kDemoManagerCode = "1";
inline constexpr const char* kDemoManagerPassword = "1234";
inline constexpr const char* kDemoDispenserCode = "2";
inline constexpr const char* kDemoDispenserPassword = "1234";
// The demonstration dentist (job code 19), who bills the dentistry department's services.
inline constexpr const char* kDemoDentistCode = "3";
inline constexpr const char* kDemoDentistPassword = "1234";
inline constexpr const char* kDemoDentistFamily = "زهرا";
inline constexpr const char* kDemoDentistName = "نوري";

}  // namespace app
