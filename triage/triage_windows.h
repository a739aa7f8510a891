#pragma once

namespace db {
class Connection;
}

// The triage's windows, created at start beside the clinic's and kept; the reception's
// hand-overs to them are wired here.
namespace triage {

void CreateTriageWindows(db::Connection* conn);
void DestroyTriageWindows();

}  // namespace triage
