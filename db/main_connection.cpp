#include "db/main_connection.h"

namespace db {
namespace {
Connection* g_main = nullptr;
}
Connection* MainConnection() { return g_main; }
void SetMainConnection(Connection* conn) { g_main = conn; }
}  // namespace db
