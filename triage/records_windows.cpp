#include "triage/records_windows.h"

namespace triage {

void CreateRecordsWindows(db::Connection* conn) { (void)conn; }

void DestroyRecordsWindows() {}

}  // namespace triage
