#pragma once
#include <QString>

namespace db {
class Connection;
}

// The windows behind the call records: the follow-up visit (TForm119) and the triage's
// report viewer (TForm118), created after the triage window and wired to its records panel.
namespace triage {

void CreateRecordsWindows(db::Connection* conn);
void DestroyRecordsWindows();

// Shows report "A5" of one follow-up visit (call number, action number) in the triage's viewer.
void ShowVisitReport(qint64 call, const QString& action);

}  // namespace triage
