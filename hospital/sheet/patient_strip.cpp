// The patient strip and its picker of the current inpatients.
#include "hospital/sheet/patient_strip.h"

#include "common/db_controls.h"
#include "common/screen_parts.h"
#include "db/dataset.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

PatientStrip::PatientStrip(TForm38* screen, QWidget* parent) : QFrame(parent), screen_(screen) {
  setObjectName(QStringLiteral("Panel17"));
  setMinimumHeight(32);
  Panel20 = common::parts::Frame(this, QStringLiteral("Panel20"));
  const auto bound = [this](const char* name) {
    auto* e = new common::DBEdit(Panel20);
    e->setObjectName(QString::fromLatin1(name));
    return e;
  };
  DBEdit8 = bound("DBEdit8");
  DBEdit42 = bound("DBEdit42");
  DBEdit14 = bound("DBEdit14");
  DBEdit356 = bound("DBEdit356");
  DBEdit100 = bound("DBEdit100");
  const auto field = [this](const char* name) { return common::parts::TextField(Panel20, QString::fromLatin1(name)); };
  Edit63 = field("Edit63");
  Edit45 = field("Edit45");
  Edit43 = field("Edit43");
  Edit44 = field("Edit44");
  Edit181 = field("Edit181");
  Edit179 = field("Edit179");
  Edit30 = field("Edit30");
  ADOQuery11 = new db::Dataset(screen_->connection(), this);
  DBGrid7 = new common::DBGrid(Panel20);
  DBGrid7->setObjectName(QStringLiteral("DBGrid7"));
  DBGrid7->setDataSource(ADOQuery11);
}

void PatientStrip::openPicker(bool) {}
void PatientStrip::collapse() {}
std::optional<Stay> PatientStrip::currentStay() const { return std::nullopt; }
void PatientStrip::clear() {}
void PatientStrip::showRowNumber(int) {}

}  // namespace hospital
