#include "hospital/hospital_windows.h"

namespace hospital {

void CreateHospitalWindows(db::Connection*) {}
void DestroyHospitalWindows() {}

}  // namespace hospital
