#include "clinic/clinic_windows.h"

#include <QEvent>

#include "clinic/tform100.h"
#include "clinic/tform104.h"
#include "clinic/tform110.h"
#include "clinic/tform111.h"
#include "clinic/tform114.h"
#include "clinic/tform121.h"
#include "clinic/tform97.h"
#include "clinic/tform98.h"
#include "common/screen_parts.h"

namespace clinic {

void CreateClinicWindows(db::Connection* conn) {
  CreateReceptionWindow(conn);
  new TForm114(conn);
  new TForm110(conn);
  new TForm111(conn);
  new TForm98(conn);
  new TForm100(conn);
  // The billing opens the archive on its patient; leaving the archive hides the billing's
  // admissions list.
  Form98->onOpenArchive = [](const ArchiveFilter& prefill, const QString& operatorText) {
    Form100->openFromBilling(prefill, operatorText);
  };
  Form100->onBack = [] { Form98->hideAdmissions(); };
  WireReceptionHandOvers(conn);
}

// The reception's referral letters and patient files.  The reception waits, disabled,
// while the letters window is open, however that window is left.
void WireReceptionHandOvers(db::Connection* conn) {
  new TForm104(conn);
  Form121 = new TForm121(conn);
  // The letters carry the reception's working date, clock and operator.
  Form104->receptionDate = [] { return Form97 ? Form97->Edit2->text() : QString(); };
  Form104->receptionClock = [] { return Form97 ? Form97->Edit3->text() : QString(); };
  Form104->receptionOperator = [] { return Form97 ? Form97->Edit12->text() : QString(); };
  Form97->onReferral = [](const ReferralPatient& p) { Form104->openFor(p); };
  new common::parts::EventHook(Form104, [](QEvent* e) {
    if (e->type() == QEvent::Hide && Form97) Form97->referralClosed();
    return false;
  });
  Form97->onPatientFiles = [](const Admission* current, const QString& workingDate) {
    Form121->openFor(current, workingDate);
  };
  Form121->onHandOver = [](const PatientFileHandOver& f) {
    if (Form97) Form97->takePatientFile(f);
  };
}

void DestroyClinicWindows() {
  delete Form121;
  Form121 = nullptr;
  delete Form104;
  delete Form100;
  delete Form98;
  delete Form111;
  delete Form110;
  delete Form114;
  Form114 = nullptr;
  DestroyReceptionWindow();
}

}  // namespace clinic
