#include "triage/triage_windows.h"

namespace triage {

void CreateTriageWindows(db::Connection* conn) { (void)conn; }

void DestroyTriageWindows() {}

}  // namespace triage
