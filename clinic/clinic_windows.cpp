#include "clinic/clinic_windows.h"

#include "clinic/tform97.h"

namespace clinic {

void CreateClinicWindows(db::Connection* conn) { CreateReceptionWindow(conn); }

void DestroyClinicWindows() { DestroyReceptionWindow(); }

}  // namespace clinic
