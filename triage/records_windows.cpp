#include "triage/records_windows.h"

#include "triage/tform117_records.h"
#include "triage/tform118.h"
#include "triage/tform119.h"

namespace triage {

void CreateRecordsWindows(db::Connection* conn) {
  if (!Form118) {
    Form118 = new TForm118(conn);
    Form118->setWindowState(Qt::WindowMaximized);
  }
  if (!Form119) Form119 = new TForm119(conn);
}

void DestroyRecordsWindows() {
  delete Form118;
  Form118 = nullptr;
  delete Form119;
  Form119 = nullptr;
}

void WireRecordsPanel(CallRecordsPanel* panel) {
  panel->onRecordVisit = [](const VisitCall& call) {
    if (Form119) Form119->openFor(call);
  };
  panel->onReport = [](const TriageReportAsk& ask) {
    if (Form118) Form118->ask(ask);
  };
  // A registered visit writes the call's action number: the list shows it at once, with
  // the same call selected for the next visit or print.
  if (Form119) QObject::connect(Form119, &TForm119::visitRegistered, panel, [panel] { panel->rerunKeepingCall(); });
}

void ShowVisitReport(qint64 call, const QString& action) {
  if (!Form118) return;
  TriageReportAsk ask;
  ask.choice = QStringLiteral("Form119.RadioButton1");
  ask.call = call;
  ask.action = action;
  Form118->ask(ask);
}

}  // namespace triage
