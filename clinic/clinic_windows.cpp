#include "clinic/clinic_windows.h"

#include "clinic/tform100.h"
#include "clinic/tform110.h"
#include "clinic/tform111.h"
#include "clinic/tform114.h"
#include "clinic/tform97.h"
#include "clinic/tform98.h"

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
}

void DestroyClinicWindows() {
  delete Form100;
  delete Form98;
  delete Form111;
  delete Form110;
  delete Form114;
  Form114 = nullptr;
  DestroyReceptionWindow();
}

}  // namespace clinic
