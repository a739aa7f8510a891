#include "clinic/clinic_windows.h"

namespace clinic {

void CreateClinicWindows(db::Connection*) {}

void DestroyClinicWindows() {}

}  // namespace clinic
