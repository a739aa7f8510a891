/*
 * Builds a small panel of print choices that starts hidden, and manages the keyboard focus around
 * it. open() remembers the focused widget outside the panel and moves the focus in. The panel then
 * closes by Button23 through leave(), or through the focusChanged handler when the focus moves
 * elsewhere in the same window. Both ways hide the panel before calling closed.
 */
#include "hospital/reports/print_options_panel.h"

#include <QApplication>
#include <QHBoxLayout>

#include "common/screen_conventions.h"
#include "common/screen_parts.h"

namespace hospital {

namespace parts = common::parts;
using common::Named;

PrintOptionsPanel::PrintOptionsPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Panel16"));
  setFrameShape(QFrame::Panel);
  setAutoFillBackground(true);
  setLayoutDirection(Qt::RightToLeft);
  RadioButton1 = Named(new QRadioButton(QStringLiteral("پيش نمايش")), "RadioButton1");
  RadioButton2 = Named(new QRadioButton(QStringLiteral("چاپ")), "RadioButton2");
  GroupBox3 = parts::Pair(this, RadioButton1, RadioButton2, QStringLiteral("GroupBox3"));
  RadioButton2->setChecked(true);
  RadioButton7 = Named(new QRadioButton(QStringLiteral("گزارش نسخه")), "RadioButton7");
  RadioButton8 = Named(new QRadioButton(QStringLiteral("گزارش متن نسخه")), "RadioButton8");
  GroupBox4 = parts::Pair(this, RadioButton7, RadioButton8, QStringLiteral("GroupBox4"));
  RadioButton7->setChecked(true);
  CheckBox1 = Named(new QCheckBox(QStringLiteral("چاپ اتوماتيك"), this), "CheckBox1");
  Button23 = parts::Button(this, QStringLiteral("Button23"), QStringLiteral("F9 بازگشت"));
  auto* h = new QHBoxLayout(this);
  for (QWidget* w : std::initializer_list<QWidget*>{GroupBox3, GroupBox4, CheckBox1, Button23}) h->addWidget(w);
  connect(Button23, &QPushButton::clicked, this, &PrintOptionsPanel::leave);
  // The focus moving to a control of the screen outside the panel closes it; another
  // window coming up (a message) leaves it open.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    // When leave() clears the focus, the new widget is null and the handler stops here, so one
    // closing does not call closed twice.
    if (isHidden() || !old || !now || !isAncestorOf(old) || isAncestorOf(now)) return;
    if (now->window() != window()) return;
    hide();
    if (closed) closed();
  });
  hide();
}

void PrintOptionsPanel::open() {
  QWidget* focus = QApplication::focusWidget();
  // If the focus is already inside, a repeated open() keeps the widget remembered earlier; with no
  // focus anywhere, before_ becomes null.
  if (!isAncestorOf(focus)) before_ = focus;
  show();
  raise();
  (RadioButton1->isChecked() ? RadioButton1 : RadioButton2)->setFocus();
}

void PrintOptionsPanel::leave() {
  if (isHidden()) return;
  // The focus goes with the panel rather than on to the next field of the sheet.
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
  hide();
  // The panel is already hidden at this point, so the focusChanged handler ignores this move.
  // before_ is a QPointer and reads null if its widget was destroyed meanwhile.
  if (before_ && before_->isVisible() && before_->isEnabled()) before_->setFocus(Qt::OtherFocusReason);
  if (closed) closed();
}

}  // namespace hospital
