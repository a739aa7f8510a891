/*
 * Asks for a user code and password and, once the login service accepts them, stores the user id
 * globally, prepares and shows the main window and hides itself. Each wrong pair advances a letter
 * kept in a hidden field; acknowledging the failure message calls back here, and the third failure
 * leaves through the exit button. After a successful login two follow-up steps use the database to
 * report what was left behind earlier.
 */
#include "app/tform8.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "app/core/former_workstation_name.h"
#include "app/core/rights.h"
#include "app/session_globals.h"
#include "app/tform1.h"
#include "app/tform58.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "platform/computer_name.h"
#include "till/core/charge_booking.h"

TForm8* Form8 = nullptr;

TForm8::TForm8(db::Connection* connection, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      conn_(connection),
      login_(std::make_unique<app::LoginService>(*connection)) {
  // Closed from outside, it is left by its back button.
  common::SetLeavingPath(this, [this] { common::ClickButton(Button2); });
  setObjectName(QStringLiteral("Form8"));
  Form8 = this;
  common::ApplyFormStyle(this, 10, true);
  resize(800, 600);
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(250, 200, 300, 150);
  Panel1->setFrameShape(QFrame::StyledPanel);
  // Stays disabled until showEvent enables it and puts the cursor in the user code field.
  Panel1->setEnabled(false);
  auto* l1 = new QLabel(QStringLiteral("کدکاربر:"), Panel1);
  l1->setGeometry(200, 20, 90, 24);
  Edit1 = new QLineEdit(Panel1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setGeometry(20, 20, 170, 24);
  auto* l2 = new QLabel(QStringLiteral("کدعبور:"), Panel1);
  l2->setGeometry(200, 55, 90, 24);
  Edit2 = new QLineEdit(Panel1);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit2->setGeometry(20, 55, 170, 24);
  Edit2->setEchoMode(QLineEdit::Password);
  Edit3 = new QLineEdit(this);
  Edit3->setObjectName(QStringLiteral("Edit3"));
  Edit3->hide();
  Button1 = new QPushButton(QStringLiteral("ورود"), Panel1);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(160, 100, 80, 28);
  // Neither button takes the focus, so a click leaves it in the field being typed in.
  Button1->setFocusPolicy(Qt::NoFocus);
  Button2 = new QPushButton(QStringLiteral("خروج "), Panel1);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(60, 100, 80, 28);
  Button2->setFocusPolicy(Qt::NoFocus);

  common::InstallField(Edit1, common::FieldKind::Latin);
  common::InstallField(Edit2, common::FieldKind::Latin);
  common::EnterMovesTo(Edit1, Edit2);
  common::OnEnter(Edit2, [this] { common::ClickButton(Button1); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  common::ScaleFormToScreen(this);
}

TForm8::~TForm8() {
  if (Form8 == this) Form8 = nullptr;
}

void TForm8::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // A 300 by 150 panel in an 800 by 600 window goes to (250, 225).
  Panel1->move((width() - Panel1->width()) / 2, (height() - Panel1->height()) / 2);
}

void TForm8::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (Form1) Form1->hide();
  Panel1->setEnabled(true);
  Edit1->setFocus();
}

void TForm8::Button1Click() {
  app::LoginService::Result r;
  // When the attempt itself fails, r holds no outcome, so nothing is shown from it and the try is
  // not counted.
  const bool ok = common::Guarded(this, [&] { r = login_->attempt(Edit1->text(), Edit2->text()); });
  if (!ok) return;
  switch (r.status) {
    case app::LoginService::EmptyUserCode:
      Edit1->setFocus();
      return;
    case app::LoginService::EmptyPassword:
      Edit2->setFocus();
      return;
    case app::LoginService::AlreadyLoggedIn:
      common::ShowErrorBox(this, QStringLiteral("اين کاربر هم اکنون در ايستگاه ديگري وارد سيستم شده است."));
      return;
    case app::LoginService::WrongCredentials: {
      const QString c = Edit3->text();
      // Only wrong credentials count: empty becomes A, A becomes B, and B becomes C, so C marks
      // the third failure. The letter is set before the message opens because failureAcknowledged
      // reads it.
      Edit3->setText(c.isEmpty() ? QStringLiteral("A") : c == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("C"));
      if (Form58) Form58->showFor(this);
      return;
    }
    case app::LoginService::Ok:
      break;
  }
  LoginPending = false;
  CurrentUserId = QString::number(r.user.id);
  Edit3->clear();
  // The user and the rights are applied before the window is shown, so it does not appear with
  // those of an earlier login.
  if (Form1) {
    Form1->refreshUser();
    Form1->applyRights(app::RightsFor(r.user.userType));
    Form1->show();
    Form1->showMaximized();
  }
  hide();
  listRowsUnderFormerName();
  markChargesLeftUnbooked(r.user.id);
}

void TForm8::markChargesLeftUnbooked(qint64 userId) {
  if (!conn_) return;
  QWidget* over = Form1 ? static_cast<QWidget*>(Form1) : this;
  std::vector<till::LeftRequest> left;
  // If this step fails before the assignment, left stays empty and no message follows.
  common::Guarded(over, [&] { left = till::MarkRequestsLeftByEndedSession(*conn_, userId); });
  if (!left.empty()) common::ShowMessage(over, till::LeftRequestsMessage(left));
}

void TForm8::listRowsUnderFormerName() {
  // Once, the first time the workstation starts under the name its site file gives.
  if (!conn_ || !Form1) return;
  std::optional<app::FormerNameRows> rows;
  // The rows are marked as listed before the message opens, so the mark does not wait for the user
  // to close it.
  common::Guarded(Form1, [&] {
    rows = app::RowsUnderFormerName(*conn_, platform::ComputerName(), platform::HostComputerName());
    if (rows) app::MarkFormerNameListed(*conn_, *rows);
  });
  if (rows) common::ShowMessage(Form1, app::FormerNameMessage(*rows));
}

void TForm8::failureAcknowledged() {
  // After A or B nothing happens and the user can try again. At C the count is cleared before
  // leaving, so a later showing of the same window starts with three new tries.
  if (Edit3->text() == QLatin1String("C")) {
    Edit3->clear();
    common::ClickButton(Button2);
  }
}

void TForm8::Button2Click() {
  hide();
  // Leaving goes through the main window's own button when there is one; otherwise the application
  // quits directly.
  if (Form1) common::ClickButton(Form1->Button11);
  else qApp->quit();
}

void TForm8::releaseLogin() { login_->logout(); }
