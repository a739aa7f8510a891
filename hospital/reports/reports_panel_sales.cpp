#include "hospital/reports/reports_panel.h"

namespace hospital {

void ReportsPanel::Button86Click() {}
void ReportsPanel::Button87Click() {}
void ReportsPanel::Button88Click() {}

}  // namespace hospital
