// The quantity edit of a sheet line.
#include "hospital/sheet/quantity_panel.h"

#include "common/db_controls.h"
#include "common/screen_parts.h"
#include "db/dataset.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

QuantityPanel::QuantityPanel(TForm38* screen, QWidget* parent) : QFrame(parent), screen_(screen) {
  setObjectName(QStringLiteral("Panel61"));
  ADOQuery3 = new db::Dataset(screen_->connection(), this);
  DBGrid28 = new common::DBGrid(this);
  DBGrid28->setObjectName(QStringLiteral("DBGrid28"));
  DBGrid28->setDataSource(ADOQuery3);
  DBEdit355 = common::parts::ReadOnly(this, QStringLiteral("DBEdit355"));
  Edit286 = common::parts::TextField(this, QStringLiteral("Edit286"));
  Button113 = common::parts::Button(this, QStringLiteral("Button113"), QStringLiteral("ثبت ويرايش"));
  Button114 = common::parts::Button(this, QStringLiteral("Button114"), QStringLiteral("انصراف"));
  hide();
}

void QuantityPanel::open() {}
void QuantityPanel::close() { hide(); }
std::optional<qint64> QuantityPanel::chosenLine() const { return std::nullopt; }

}  // namespace hospital
