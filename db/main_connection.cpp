/*
 * Keeps one process-wide connection pointer; while it is null, the connection is not reported
 * lost.
 */
#include "db/main_connection.h"

#include "db/connection.h"

namespace db {
namespace {
Connection* g_main = nullptr;
}
Connection* MainConnection() { return g_main; }
void SetMainConnection(Connection* conn) { g_main = conn; }
bool MainConnectionLost() { return g_main && g_main->isLost(); }
}  // namespace db
