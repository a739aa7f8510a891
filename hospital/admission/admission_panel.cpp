#include "hospital/admission/admission_panel.h"

namespace hospital {

AdmissionPanel::AdmissionPanel(ScreenContext context, QWidget* parent) : QFrame(parent), ctx_(std::move(context)) {
  setObjectName(QStringLiteral("Panel18"));
  const auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    return b;
  };
  Button34 = button("Button34", "F1 ثبت بستري");
  Button47 = button("Button47", "Ins ترخيص");
  Button31 = button("Button31", "F1 ثبت ترخيص");
  Button40 = button("Button40", "F8 بازبيني");
  Button37 = button("Button37", "F7 ويرايش");
  Button38 = button("Button38", "F1 ثبت ويرايش");
  Button41 = button("Button41", "F3 حذف");
  Button35 = button("Button35", "Ctrl+Ins حذف نوشته ها");
  Button39 = button("Button39", "F9 بازگشت");
  Button49 = button("Button49", "F9 بازگشت");
  Button36 = button("Button36", "بازگشايي پرونده");
  Button71 = button("Button71", "Ctrl+Del توضيحات");
  Panel46 = new QFrame(this);
  Panel46->setObjectName(QStringLiteral("Panel46"));
  Panel46->hide();
  Button72 = new QPushButton(QStringLiteral("F9 بازگشت"), Panel46);
  Button72->setObjectName(QStringLiteral("Button72"));
  Button73 = new QPushButton(QStringLiteral("F1 محاسبه گرديد"), Panel46);
  Button73->setObjectName(QStringLiteral("Button73"));
  Button74 = new QPushButton(QStringLiteral("F2 عدم محاسبه"), Panel46);
  Button74->setObjectName(QStringLiteral("Button74"));
  Edit9 = new QLineEdit(this);
  Edit9->setObjectName(QStringLiteral("Edit9"));
  Button49->hide();
  hide();
}

void AdmissionPanel::open() {
  if (ctx_.abandonSheet) ctx_.abandonSheet();
  show();
  raise();
  Edit9->setFocus();
}

void AdmissionPanel::clockTick(const QString&) {}

}  // namespace hospital
