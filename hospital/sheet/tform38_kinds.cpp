// The sheet kinds: the target lists, the target field and the patient's confirmation.
#include "common/db_controls.h"
#include "db/dataset.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/patient_strip.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

void TForm38::buildTargetLists() {
  const auto list = [this](const char* name, db::Dataset*& rows) {
    rows = new db::Dataset(conn_, this);
    auto* grid = new common::DBGrid(Panel45);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setDataSource(rows);
    grid->hide();
    return grid;
  };
  DBGrid6 = list("DBGrid6", ADOQuery22);
  DBGrid13 = list("DBGrid13", ADOQuery21);
  DBGrid16 = list("DBGrid16", ADOQuery20);
}

void TForm38::wireKinds() {}
void TForm38::startSheet(const QString&) {}
void TForm38::takeTarget(const QString&, bool) {}
void TForm38::Edit29Enter() {}
void TForm38::patientConfirmed(bool) {}
void TForm38::focusEntryField() { search->focusEntryField(); }

}  // namespace hospital
