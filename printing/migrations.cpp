#include "printing/migrations.h"

namespace printing {

std::vector<db::Migration> PrintingMigrations() { return {}; }

}  // namespace printing
