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
// and connects them.  Without a terminal library given, the site's (below).
void CreateTillWindows(db::Connection* conn, std::shared_ptr<CardTerminalLibrary> library = nullptr);
void DestroyTillWindows();

// The terminal library of this site: the simulator where the site chose the simulators
// (common/core/outside_services.h), else the maker's library, which exists for another
// platform only, so that every request is refused naming it.
std::shared_ptr<CardTerminalLibrary> PlatformTerminalLibrary(db::Connection* conn);

}  // namespace till
