#pragma once

namespace db {
class Connection;

// The program's one shared connection (the main window's), which every screen's
// datasets use.  Set once at start; tests set their own.
Connection* MainConnection();
void SetMainConnection(Connection* conn);
// The shared connection is lost and not yet opened again: the one window that asks to
// retry or leave speaks for every failure meanwhile, and no handler raises its own.
bool MainConnectionLost();
}  // namespace db
