#pragma once
#include <memory>

#include "eprescription/insurer/core/client.h"

namespace db {
class Connection;
}

// The client the program talks to: the simulator where the site chose the simulators
// (common/core/outside_services.h), else the insurer's own library.  That library runs on
// another platform only, so there every call is refused with a message naming it and
// nothing reaches the insurer.
namespace eprescription::insurer {

std::unique_ptr<Client> SiteClient(db::Connection* conn);

}  // namespace eprescription::insurer
