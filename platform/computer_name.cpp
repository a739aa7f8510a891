#include "platform/computer_name.h"

#include <QSysInfo>

#include "platform/site_file.h"

namespace platform {

namespace {
QString AsKeyed(const QString& name) { return name.section('.', 0, 0).toUpper().left(15); }
}  // namespace

QString ComputerName() {
  const QString named = SiteSetting(QStringLiteral("PHARMACY_WORKSTATION")).trimmed();
  return AsKeyed(named.isEmpty() ? QSysInfo::machineHostName() : named);
}

QString HostComputerName() { return AsKeyed(QSysInfo::machineHostName()); }

}  // namespace platform
