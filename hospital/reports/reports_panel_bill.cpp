#include "hospital/reports/reports_panel.h"

namespace hospital {

void ReportsPanel::Button84Click() {}
void ReportsPanel::Button85Click() {}

}  // namespace hospital
