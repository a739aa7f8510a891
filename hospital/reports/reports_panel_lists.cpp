#include "hospital/reports/reports_panel.h"

namespace hospital {

void ReportsPanel::Button81Click() {}
void ReportsPanel::Button80Click() {}
void ReportsPanel::Button82Click() {}
void ReportsPanel::Button83Click() {}

}  // namespace hospital
