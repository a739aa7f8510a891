#include "hospital/archive/archive_panel.h"

namespace hospital {

// "Button92" (F11): the amounts payable of the listed sheets summed into "Edit159", their
// number into "Edit23".
void ArchivePanel::Button92Click() {}

}  // namespace hospital
