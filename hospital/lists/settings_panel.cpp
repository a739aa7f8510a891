#include "hospital/lists/settings_panel.h"

namespace hospital {

SettingsPanel::SettingsPanel(ScreenContext context, QWidget* parent) : QFrame(parent), ctx_(std::move(context)) {
  setObjectName(QStringLiteral("Panel22"));
  Edit53 = new QLineEdit(this);
  Edit53->setObjectName(QStringLiteral("Edit53"));
  Button43 = new QPushButton(QStringLiteral("بخش-اتاق عمل- کالاي مصرفي بخش"), this);
  Button43->setObjectName(QStringLiteral("Button43"));
  Button27 = new QPushButton(QStringLiteral("بازگشت"), this);
  Button27->setObjectName(QStringLiteral("Button27"));
  Panel28 = new QFrame(this);
  Panel28->setObjectName(QStringLiteral("Panel28"));
  Panel28->hide();
  Button45 = new QPushButton(QStringLiteral("بازگشت"), Panel28);
  Button45->setObjectName(QStringLiteral("Button45"));
  hide();
}

void SettingsPanel::open() {
  if (opening) opening();
  show();
  raise();
  Edit53->setFocus();
}

}  // namespace hospital
