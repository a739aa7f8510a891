#pragma once
#include <QString>
#include <memory>

#include "eprescription/social_security/core/client.h"

namespace db {
class Connection;
}

// The client the program talks to: the simulator where the site chose the simulators
// (common/core/outside_services.h), else the insurer's own library.  That library runs
// on another platform only, so there every call is refused with a message naming it and
// nothing reaches the insurer or is booked.
namespace eprescription::social_security {

std::unique_ptr<Client> SiteClient(db::Connection* conn);

}  // namespace eprescription::social_security
