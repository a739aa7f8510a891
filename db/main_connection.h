#pragma once

namespace db {
class Connection;

// The program's one shared connection (the main window's), which every screen's
// datasets use.  Set once at start; tests set their own.
Connection* MainConnection();
void SetMainConnection(Connection* conn);
}  // namespace db
