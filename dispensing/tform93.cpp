/*
 * Drives a send from its button to its result: the period callback gives the checked dates, the
 * exchange tables are written in tablesFolder(), and the numbers in the table are then read back
 * from the same folder for display. The constructor builds and wires the widgets, while the
 * callbacks are set from outside and may each be unset. Both ways out, the back button and a close
 * from the frame, clear the "OK" mark and hand control back through onBack.
 */
#include "dispensing/tform93.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <QVBoxLayout>

#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "dispensing/claims/core/sales_exchange.h"

TForm93* Form93 = nullptr;

namespace {

using common::Named;

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* b = Named(new QPushButton(text, parent), name);
  // Outside a QDialog this is off by default, and Enter would not press the focused button.
  b->setAutoDefault(true);
  return b;
}

QListWidget* NumberList(QWidget* parent, const char* name) {
  auto* l = Named(new QListWidget(parent), name);
  l->setLayoutDirection(Qt::LeftToRight);
  return l;
}

}  // namespace

TForm93::TForm93(db::Connection* conn, QWidget* parent) : QWidget(parent), conn_(conn) {
  common::LeaveByClose(this);  // its close is its leaving path
  // The newest window takes the global pointer; the destructor clears it only if it still points
  // to the window being destroyed, so a later window is not lost.
  Form93 = this;
  setObjectName(QStringLiteral("Form93"));
  // Maximised, with no title-bar buttons: "بازگشت" is the way out.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("انتقال اطلاعات به پذيرش درمانگاه"));
  setLayoutDirection(Qt::RightToLeft);

  Button2 = Button(this, "Button2", QStringLiteral("ارسال اطلاعات"));
  Button4 = Button(this, "Button4", QStringLiteral("نمايش"));
  Button1 = Button(this, "Button1", QStringLiteral("F9 بازگشت"));
  Label1 = Named(new QLabel(QStringLiteral("OK"), this), "Label1");
  Label1->hide();
  Label2 = Named(new QLabel(this), "Label2");
  Label2->setWordWrap(true);
  ProgressBar1 = Named(new QProgressBar(this), "ProgressBar1");
  // A fixed scale, not the size of the send: 1500 headers fill half the bar even when they are the
  // whole period.
  ProgressBar1->setMaximum(3000);
  ProgressBar2 = Named(new QProgressBar(this), "ProgressBar2");
  ProgressBar2->setMaximum(9000);
  for (QProgressBar* b : {ProgressBar1, ProgressBar2}) b->hide();
  DBGrid1 = NumberList(this, "DBGrid1");
  DBGrid3 = NumberList(this, "DBGrid3");
  Edit1 = Named(new QLineEdit(QStringLiteral("0"), this), "Edit1");
  Edit1->setReadOnly(true);
  Edit1->setLayoutDirection(Qt::LeftToRight);
  Edit1->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("9999999")) + 24);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(24, 24, 24, 24);
  v->addWidget(Label2);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {Button2, Button4, Button1}) buttons->addWidget(b);
  buttons->addWidget(Label1);
  buttons->addStretch();
  v->addLayout(buttons);
  v->addWidget(ProgressBar1);
  v->addWidget(ProgressBar2);
  auto* lists = new QGridLayout;
  lists->addWidget(new QLabel(QStringLiteral("نسخه هاي جدول پذيرش"), this), 0, 0);
  lists->addWidget(new QLabel(QStringLiteral("نسخه هاي آخرين ارسال"), this), 0, 1);
  lists->addWidget(DBGrid1, 1, 0);
  lists->addWidget(DBGrid3, 1, 1);
  auto* count = new QHBoxLayout;
  count->addWidget(new QLabel(QStringLiteral("تعداد نسخه:"), this));
  count->addWidget(Edit1);
  count->addStretch();
  lists->addLayout(count, 2, 0);
  v->addLayout(lists, 1);

  connect(Button2, &QPushButton::clicked, this, &TForm93::Button2Click);
  connect(Button4, &QPushButton::clicked, this, &TForm93::Button4Click);
  connect(Button1, &QPushButton::clicked, this, &TForm93::Button1Click);
  keys_ = new common::FunctionKeys(this);
  keys_->bind(Qt::Key_F9, {{nullptr, Button1}});

  common::ApplyFormStyle(this, 9, true);
  // Copied after the form style is applied, so only these two colours differ from what the style
  // leaves.
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0, 0, 64));
  p.setColor(QPalette::WindowText, Qt::white);
  setPalette(p);
  setAutoFillBackground(true);
  resize(900, 600);
  setWindowState(Qt::WindowMaximized);
}

TForm93::~TForm93() {
  if (Form93 == this) Form93 = nullptr;
}

// With no folder callback, the tables are looked for in the process's current directory.
QString TForm93::tablesFolder() const { return folder ? folder() : QDir::currentPath(); }

void TForm93::showPeriod() {
  if (!period) {
    Label2->clear();
    return;
  }
  const dispensing::claims::PeriodCheck p = period();
  Label2->setText(p.ok() ? QStringLiteral("دوره ارسال (تاريخ ويزيت): از %1 تا %2").arg(p.fromSlashed, p.toSlashed)
                         : p.message);
}

void TForm93::showEvent(QShowEvent* e) {
  showPeriod();
  QWidget::showEvent(e);
}

// Closed from its frame (Alt+F4) rather than by "بازگشت": the caller is given back all
// the same, or the dispensing screen would stay disabled.
void TForm93::closeEvent(QCloseEvent* e) {
  // Read before the base handler runs. Button1Click hides the window and calls onBack itself, so a
  // later close of the hidden window must not call it a second time.
  const bool shown = isVisible();
  QWidget::closeEvent(e);
  if (!e->isAccepted() || !shown) return;
  Label1->hide();
  if (onBack) onBack();
}

void TForm93::open() {
  showMaximized();
  raise();
  activateWindow();
  Button2->setFocus();
}

void TForm93::Button2Click() {
  Label1->hide();
  showPeriod();
  if (!conn_ || !period) return;
  // The period is checked afresh at each send, and the dates passed on come from this same result;
  // a failed check stops here, before any table is touched.
  const dispensing::claims::PeriodCheck p = period();
  if (!p.ok()) {
    common::ShowMessage(this, p.message);
    return;
  }
  dispensing::claims::SalesExchangeOutcome out;
  dispensing::claims::SalesExchangeHooks hooks;
  hooks.progress = [this](int headers, int lines) {
    // Counts past the scale are held at its end: 3200 headers show as 3000.
    ProgressBar1->setValue(std::min(headers, ProgressBar1->maximum()));
    ProgressBar2->setValue(std::min(lines, ProgressBar2->maximum()));
    // Repainting at once keeps the bars moving while the send occupies this handler; doing it only
    // at header counts of 0, 200, 400 and so on limits the cost.
    if (headers % 200 == 0) {
      ProgressBar1->repaint();
      ProgressBar2->repaint();
    }
  };
  for (QProgressBar* b : {ProgressBar1, ProgressBar2}) {
    b->setValue(0);
    b->show();
  }
  const bool ran = common::Guarded(this, [&] {
    out = dispensing::claims::SendSalesExchange(*conn_, tablesFolder(), p.from, p.to, hooks);
  });
  for (QProgressBar* b : {ProgressBar1, ProgressBar2}) b->hide();
  // When the guarded call did not complete, out holds no result to show, so both lists stay as
  // they were.
  if (!ran) return;
  // DBGrid3 changes only when something was sent, so it keeps the previous send's numbers
  // otherwise. The message below is shown in both cases.
  if (out.sent()) {
    DBGrid3->clear();
    DBGrid3->addItems(out.numbers);
    Label1->show();
    Button4Click();
  }
  common::ShowMessage(this, out.message);
}

void TForm93::Button4Click() {
  QString error;
  const QStringList numbers = dispensing::claims::ExchangeHeaderNumbers(tablesFolder(), &error);
  // Emptied before the error check, so that a failed read leaves an empty list and a count of 0,
  // not the numbers of an earlier read.
  DBGrid1->clear();
  if (!error.isEmpty()) {
    Edit1->setText(QStringLiteral("0"));
    common::ShowMessage(this, error);
    return;
  }
  DBGrid1->addItems(numbers);
  Edit1->setText(QString::number(numbers.size()));
}

void TForm93::Button1Click() {
  Label1->hide();
  hide();
  if (onBack) onBack();
}
