#pragma once
#include <memory>

#include "till/core/card_terminal.h"
#include "till/tfrmposinterface.h"
#include "till/tform142.h"
#include "till/tform53.h"

namespace db {
class Connection;
}

namespace till {

// Creates the till, the card-payment dialog and the terminal settings once, at start,
// and connects them.  Without a terminal library the simulator stands in.
void CreateTillWindows(db::Connection* conn, std::shared_ptr<CardTerminalLibrary> library = nullptr);
void DestroyTillWindows();

// The terminal library of this platform: the simulator (the maker's library exists for
// another platform only).
std::shared_ptr<CardTerminalLibrary> PlatformTerminalLibrary();

}  // namespace till
