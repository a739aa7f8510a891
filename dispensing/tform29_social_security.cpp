// The dispensing screen's side of the social-security screen: its key, the quick code
// "99", and the age of the social-security token.
#include "common/screen_conventions.h"
#include "dispensing/core/sale_types.h"
#include "dispensing/tform29.h"
#include "dispensing/tform29_controls.h"

using namespace tform29controls;

// Uses Panel5 and ActionList1, so both must exist before this runs.
void TForm29::buildSocialSecurityLink() {
  Button147 = button(Panel5, "Button147", QStringLiteral("تامين الکترونيک"));
  Button147->setToolTip(QStringLiteral("Ctrl+D"));
  Label293 = new QLabel(QStringLiteral("0"), Panel5);
  Label293->setObjectName(QStringLiteral("Label293"));
  Label293->setToolTip(QStringLiteral("عمر توکن تامين اجتماعي"));
  fitTo(Label293, QStringLiteral("7000"));
  Timer4 = new QTimer(this);
  Timer4->setObjectName(QStringLiteral("Timer4"));
  // The age is read from the clock; the timer only shows it, every 59 ticks of 10 ms.
  Timer4->setInterval(590);
  connect(Timer4, &QTimer::timeout, this, &TForm29::Timer4Timer);
  connect(Button147, &QPushButton::clicked, this, &TForm29::Button147Click);
  ActionList1->bindAction(int(Qt::ControlModifier) | int(Qt::Key_D), [this] {
    if (keyActs(int(Qt::ControlModifier) | int(Qt::Key_D))) common::ClickButton(Button147);
  });
}

void TForm29::Button147Click() {
  // With no opening callback set, Button147 and its shortcut open nothing.
  if (!openSocialSecurity) return;
  SocialSecurityOpening o;
  o.owner = lineOwner();
  o.saleType = Edit47->text();
  o.visitDate = MaskEdit33->text();
  o.councilNumber = MaskEdit20->text();
  o.serial = MaskEdit18->text();
  openSocialSecurity(o);
}

void TForm29::Timer4Timer() {
  // With no age source set, the age counts as -1 and is handled like any negative one: the timer
  // stops itself and the label returns to 0. An age of 42 shows "42".
  const int age = socialSecurityTokenAge ? socialSecurityTokenAge() : -1;
  if (age < 0) {
    Timer4->stop();
    Label293->setText(QStringLiteral("0"));
    return;
  }
  Label293->setText(QString::number(age));
}

void TForm29::showSocialSecurityTokenAge() {
  if (Panel74) Panel74->hide();
  // Called directly so that the label is right at once, not only after the first 590 ms. Once a
  // negative age has stopped the timer, it stays stopped until this method runs again.
  Timer4Timer();
  if (socialSecurityTokenAge && socialSecurityTokenAge() >= 0) Timer4->start();
}

void TForm29::electronicServiceKeysBySaleType() {
  // Exactly one of the two buttons is enabled. Edit47 is read only at the call, so a changed sale
  // type needs another call.
  const bool socialSecurity = dispensing::IsSocialSecurityScreenSaleType(Edit47->text());
  Button147->setEnabled(socialSecurity);
  Button126->setEnabled(!socialSecurity);
}
