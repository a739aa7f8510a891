#include "clinic/clinic_windows.h"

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
}

void DestroyClinicWindows() {
  delete Form98;
  delete Form111;
  delete Form110;
  delete Form114;
  Form114 = nullptr;
  DestroyReceptionWindow();
}

}  // namespace clinic
