#include "hospital/reports/reports_panel.h"

namespace hospital {

void ReportsPanel::Button75Click() {}

}  // namespace hospital
