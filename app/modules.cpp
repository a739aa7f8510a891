#include "app/modules.h"

#include "app/core/app_schema.h"
#include "app/tform1.h"
#include "db/connection.h"

namespace app {

std::vector<db::Migration> AllMigrations() {
  std::vector<db::Migration> all = db::CoreMigrations();
  for (auto&& list : {AppMigrations()}) all.insert(all.end(), list.begin(), list.end());
  return all;
}

void SeedDemo(db::Connection& conn) { SeedAppDemo(conn); }

void CreateModuleWindows(db::Connection* conn) { Q_UNUSED(conn); }

void WireMainWindowEntries() {}

}  // namespace app
