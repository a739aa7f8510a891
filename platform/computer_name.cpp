#include "platform/computer_name.h"

#include <QSysInfo>

namespace platform {
QString ComputerName() {
  QString name = qEnvironmentVariable("PHARMACY_WORKSTATION");
  if (name.isEmpty()) name = QSysInfo::machineHostName();
  name = name.section('.', 0, 0).toUpper();
  return name.left(15);
}
}  // namespace platform
