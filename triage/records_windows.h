#pragma once
#include <QString>

namespace db {
class Connection;
}

// The windows behind the call records: the follow-up visit (TForm119) and the triage's
// report viewer (TForm118), created after the triage window and wired to its records panel.
namespace triage {

class CallRecordsPanel;

void CreateRecordsWindows(db::Connection* conn);
void DestroyRecordsWindows();

// Wires the triage window's records panel to the visit window ("ثبت نتايج") and to the
// report viewer ("چاپ گزارش"); the triage window's creator calls it once both exist.
void WireRecordsPanel(CallRecordsPanel* panel);

// Shows report "A5" of one follow-up visit (call number, action number) in the triage's viewer.
void ShowVisitReport(qint64 call, const QString& action);

}  // namespace triage
