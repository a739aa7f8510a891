/*
 * Offers the choices for a print run and turns them into one PrintOptions value. Radio pairs, copy
 * boxes and buttons are built in the constructor, and options() reads their state on demand.
 * Stored settings come in through applyStored(), which raises applying_ so that its ticks are not
 * reported as changes; the operator's own ticks go out through optionsChanged, and a payment
 * button goes out through paymentKindChosen. The panel stays hidden until showOver(), and it hides
 * itself when the focus moves elsewhere in the same window.
 */
#include "dispensing/print_panel.h"

#include "common/screen_conventions.h"

#include "dispensing/header/core/registration.h"
#include "common/screen_parts.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QVBoxLayout>

namespace {

using common::Named;
using common::parts::Pair;

}  // namespace

PrintPanel::PrintPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Panel38"));
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  setLayoutDirection(Qt::RightToLeft);
  RadioButton4 = Named(new QRadioButton(QStringLiteral("چاپ")), "RadioButton4");
  RadioButton3 = Named(new QRadioButton(QStringLiteral("پيش نمايش نسخه")), "RadioButton3");
  RadioButton7 = Named(new QRadioButton(QStringLiteral("گزارش نسخه")), "RadioButton7");
  RadioButton8 = Named(new QRadioButton(QStringLiteral("فاکتورفروش")), "RadioButton8");
  RadioButton1 = Named(new QRadioButton(QStringLiteral("انگليسي")), "RadioButton1");
  RadioButton2 = Named(new QRadioButton(QStringLiteral("فارسي")), "RadioButton2");
  GroupBox3 = Pair(this, RadioButton4, RadioButton3, QStringLiteral("GroupBox3"));
  GroupBox4 = Pair(this, RadioButton7, RadioButton8, QStringLiteral("GroupBox4"));
  GroupBox1 = Pair(this, RadioButton1, RadioButton2, QStringLiteral("GroupBox1"));
  // The starting choice is set before the signals are connected, so no handler runs for it. On a
  // fresh panel options() gives print, report, english and insurerForm as true and the other three
  // as false.
  RadioButton4->setChecked(true);
  RadioButton7->setChecked(true);
  RadioButton1->setChecked(true);
  CheckBox3 = Named(new QCheckBox(QStringLiteral("چاپ نسخه طرف قرارداد"), this), "CheckBox3");
  CheckBox11 = Named(new QCheckBox(QStringLiteral("چاپ نسخه مخصوص بيمار"), this), "CheckBox11");
  CheckBox16 = Named(new QCheckBox(QStringLiteral("چاپ متن نسخه"), this), "CheckBox16");
  CheckBox12 = Named(new QCheckBox(QStringLiteral("چاپ نسخه همزمان با ثبت نسخه"), this), "CheckBox12");
  CheckBox3->setChecked(true);
  Button41 = Named(new QPushButton(QStringLiteral("F9 بازگشت"), this), "Button41");
  Button136 = Named(new QPushButton(QStringLiteral("چاپ  Ctrl+Q"), this), "Button136");
  Button162 = Named(new QPushButton(QStringLiteral("F2"), this), "Button162");
  Button141 = Named(new QPushButton(QStringLiteral("Shift+F1 ارسال به پوز"), this), "Button141");
  Button138 = Named(new QPushButton(QStringLiteral("set pos"), this), "Button138");

  Button152 = Named(new QPushButton(QStringLiteral("پوز"), this), "Button152");
  Button153 = Named(new QPushButton(QStringLiteral("سيار"), this), "Button153");
  Button154 = Named(new QPushButton(QStringLiteral("نقدي"), this), "Button154");
  Button155 = Named(new QPushButton(QStringLiteral("واريزي"), this), "Button155");
  using dispensing::header::PaymentKind;
  const std::pair<QPushButton*, PaymentKind> kinds[] = {{Button152, PaymentKind::kCard},
                                                        {Button153, PaymentKind::kMobile},
                                                        {Button154, PaymentKind::kCash},
                                                        {Button155, PaymentKind::kDeposit}};
  // A structured binding can't be captured by name in C++17, so the kind is copied into k. The
  // copy also outlives the local table. The callback is looked up at the click, so the screen may
  // set it after the panel is built, and an empty one is skipped.
  for (const auto& [button, kind] : kinds)
    connect(button, &QPushButton::clicked, this, [this, k = kind] {
      if (paymentKindChosen) paymentKindChosen(dispensing::header::PaymentKindLetter(k));
    });

  auto* v = new QVBoxLayout(this);
  // The casts give the list a single element type; group boxes and check boxes mixed would not
  // compile.
  for (QWidget* w : {static_cast<QWidget*>(GroupBox3), static_cast<QWidget*>(GroupBox4),
                     static_cast<QWidget*>(GroupBox1), static_cast<QWidget*>(CheckBox3),
                     static_cast<QWidget*>(CheckBox11), static_cast<QWidget*>(CheckBox16),
                     static_cast<QWidget*>(CheckBox12)})
    v->addWidget(w);
  auto* kindRow = new QHBoxLayout;
  for (QPushButton* b : {Button152, Button153, Button154, Button155}) kindRow->addWidget(b);
  v->addLayout(kindRow);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Button136, Button162, Button41}) buttons->addWidget(b);
  v->addLayout(buttons);
  auto* card = new QHBoxLayout;
  for (QPushButton* b : {Button141, Button138}) card->addWidget(b);
  v->addLayout(card);

  // The pairs lead each other: a preview is of the prescription report, a sale invoice
  // is printed.
  connect(RadioButton3, &QRadioButton::clicked, this, [this] { RadioButton7->setChecked(true); });
  // These links use clicked, which setChecked() does not emit. With toggled, focus on RadioButton8
  // would check RadioButton3, that would check RadioButton7, and the invoice just reached would be
  // lost.
  connect(RadioButton8, &QRadioButton::clicked, this, [this] { RadioButton4->setChecked(true); });
  // Reaching the report pair with the keyboard picks the output too: the report is
  // printed, the invoice previewed (a press on the invoice then prints it, above).
  RadioButton7->installEventFilter(this);
  RadioButton8->installEventFilter(this);
  for (QCheckBox* box : {CheckBox3, CheckBox11, CheckBox16, CheckBox12})
    connect(box, &QCheckBox::toggled, this, [this] {
      // setChecked() emits toggled at once, so the flag is still up while applyStored() sets the
      // boxes and nothing is reported back.
      if (!applying_ && optionsChanged) optionsChanged();
    });
  connect(Button41, &QPushButton::clicked, this, &QWidget::hide);
  // Leaving the panel closes it.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // A null focus widget means the application lost the focus, and one in another window may be a
    // message; in both cases the panel stays. Moving from CheckBox3 to CheckBox11 also keeps it,
    // while a field of the screen in the same window closes it.
    if (isVisible() && now && !isAncestorOf(now) && now->window() == window()) hide();
  });
  // An explicit hide keeps the panel from appearing together with its parent.
  hide();
}

// The filter sees the focus before the button does and only adds its own effect. It hands back the
// base result so that the button still handles the event.
bool PrintPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == RadioButton7) RadioButton4->setChecked(true);
    else if (watched == RadioButton8) RadioButton3->setChecked(true);
  }
  return QFrame::eventFilter(watched, event);
}

// One button stands for each pair: false means that its partner is chosen. With RadioButton3
// checked, print is false, which is the preview.
dispensing::archive::PrintOptions PrintPanel::options() const {
  dispensing::archive::PrintOptions o;
  o.print = RadioButton4->isChecked();
  o.report = RadioButton7->isChecked();
  o.english = RadioButton1->isChecked();
  o.insurerForm = CheckBox3->isChecked();
  o.patientCopy = CheckBox11->isChecked();
  o.text = CheckBox16->isChecked();
  o.withRegistration = CheckBox12->isChecked();
  return o;
}

void PrintPanel::applyStored(const dispensing::archive::StoredPrintOptions& s) {
  applying_ = true;
  if (s.insurerForm) CheckBox3->setChecked(*s.insurerForm);
  if (s.patientCopy) CheckBox11->setChecked(*s.patientCopy);
  if (s.text) CheckBox16->setChecked(*s.text);
  if (s.withRegistration) CheckBox12->setChecked(*s.withRegistration);
  applying_ = false;
}

// The size is settled first because the position is derived from it: a panel of 400 by 300 on a
// screen of 1000 by 700 goes to (300, 200). These are the parent's coordinates, so the panel
// should be a child of the screen.
void PrintPanel::showOver(QWidget* screen) {
  adjustSize();
  move((screen->width() - width()) / 2, (screen->height() - height()) / 2);
  show();
  raise();
  // The focus goes to the output pair, since landing on the report pair would change the output
  // through eventFilter().
  RadioButton4->isChecked() ? RadioButton4->setFocus() : RadioButton3->setFocus();
}
