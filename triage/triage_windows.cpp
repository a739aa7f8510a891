#include "triage/triage_windows.h"

#include "clinic/tform97.h"
#include "triage/records_windows.h"
#include "triage/tform117.h"

namespace triage {

void CreateTriageWindows(db::Connection* conn) {
  new TForm117(conn);
  CreateRecordsWindows(conn);
  WireRecordsPanel(Form117->Panel3);
  // The reception hands its patient over; the triage hands a personnel number back to the
  // reception's search.
  if (Form97) Form97->onTriage = [](const clinic::TForm97::TriageHandOver& h) {
    if (Form117) Form117->handOver(h);
  };
  Form117->onPersonnelHandBack = [](const QString& number) {
    if (!Form97) return;
    Form97->takePersonnelNumber(number);
    Form97->activateWindow();
  };
}

void DestroyTriageWindows() {
  DestroyRecordsWindows();
  delete Form117;
}

}  // namespace triage
