#pragma once
#include <QString>

namespace platform {
// The workstation's name, at most 15 characters, upper case as the pharmacy's
// per-workstation rows key it: PHARMACY_WORKSTATION of the environment or of the site
// file (site_file.h), else the host name.
QString ComputerName();
// The name the host name alone gives, in the same form: what a workstation was called
// before its site file named it.
QString HostComputerName();
}  // namespace platform
