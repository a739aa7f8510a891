#include "hospital/archive/drug_usage_panel.h"

#include <QVBoxLayout>

#include "common/db_controls.h"
#include "db/dataset.h"

namespace hospital {

DrugUsagePanel::DrugUsagePanel(ScreenContext context, QWidget* parent) : QFrame(parent), ctx_(std::move(context)) {
  setObjectName(QStringLiteral("Panel38"));
  auto* layout = new QVBoxLayout(this);
  for (QLineEdit** f : {&Edit94, &Edit93, &Edit92, &Edit90, &MaskEdit4, &Edit91}) {
    *f = new QLineEdit(this);
    layout->addWidget(*f);
  }
  ADOQuery24 = new db::Dataset(ctx_.conn, this);
  DBGrid18 = new common::DBGrid(this);
  DBGrid18->setObjectName(QStringLiteral("DBGrid18"));
  DBGrid18->setDataSource(ADOQuery24);
  layout->addWidget(DBGrid18, 1);
  Button54 = new QPushButton(QStringLiteral("F9 بازگشت"), this);
  Button54->setObjectName(QStringLiteral("Button54"));
  layout->addWidget(Button54);
  connect(Button54, &QPushButton::clicked, this, [this] {
    hide();
    if (closed) closed();
  });
  hide();
}

void DrugUsagePanel::open() {
  show();
  raise();
  Edit94->setFocus();
}

}  // namespace hospital
