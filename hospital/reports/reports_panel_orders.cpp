#include "hospital/reports/reports_panel.h"

namespace hospital {

void ReportsPanel::Button89Click() {}
void ReportsPanel::Button90Click() {}
void ReportsPanel::Button91Click() {}

}  // namespace hospital
