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

// A small demonstration pharmacy: its name, a manager and a dispenser, day hours.
// Does nothing when the pharmacy already has users.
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
