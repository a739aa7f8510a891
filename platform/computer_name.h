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

// The workstation's name as it was given, where it came from, and the key its rows are
// kept under: the name before its first dot, upper case, cut to 15 characters (the
// width of the card terminals' and payments' workstation columns).
struct WorkstationName {
  enum class Source { kEnvironment, kSiteFile, kHostName };
  Source source = Source::kHostName;
  QString siteFile;  // the site file that names it (kSiteFile)
  QString given;     // as set, blanks around it removed
  QString key;       // ComputerName()
  // The key is the name itself, but for letter case.  A longer name or one with a dot
  // would share its key with every name that begins alike: two workstations would be one.
  bool keyedWhole() const { return key == given.toUpper(); }
};
WorkstationName CurrentWorkstationName();
// The key of a name (as ComputerName() keys the workstation's own).
QString WorkstationKey(const QString& name);
inline constexpr int kWorkstationKeyLength = 15;
}  // namespace platform
