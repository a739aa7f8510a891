/*
 * Picks the workstation's name from the PHARMACY_WORKSTATION setting or else the host name, and
 * derives from it the key its rows are kept under.
 */
#include "platform/computer_name.h"

#include <QSysInfo>

#include "platform/site_file.h"

namespace platform {

// The cut comes last because upper-casing can lengthen a text ("ß" becomes "SS").
// "till-3.shop.example" gives "TILL-3".
QString WorkstationKey(const QString& name) { return name.section('.', 0, 0).toUpper().left(kWorkstationKeyLength); }

WorkstationName CurrentWorkstationName() {
  WorkstationName n;
  const SiteSettingSource named = FindSiteSetting(QStringLiteral("PHARMACY_WORKSTATION"));
  n.given = named.value.trimmed();
  // Tested after trimming, so a setting of blanks alone also falls back to the host name.
  if (n.given.isEmpty()) {
    n.source = WorkstationName::Source::kHostName;
    n.given = QSysInfo::machineHostName();
  } else if (named.fromEnvironment) {
    n.source = WorkstationName::Source::kEnvironment;
  } else {
    n.source = WorkstationName::Source::kSiteFile;
    n.siteFile = named.siteFile;
  }
  n.key = WorkstationKey(n.given);
  return n;
}

QString ComputerName() { return CurrentWorkstationName().key; }

QString HostComputerName() { return WorkstationKey(QSysInfo::machineHostName()); }

}  // namespace platform
