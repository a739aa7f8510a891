#pragma once
#include <QString>

namespace platform {
// The workstation's name, at most 15 characters, upper case as the pharmacy's
// per-workstation rows key it.  PHARMACY_WORKSTATION overrides the host name.
QString ComputerName();
}  // namespace platform
