/*
 * Puts one question to the operator: an exit reason is shown, and the person is either taken or
 * given up. ask() returns at once; the answer arrives later through onContinue or onGiveUp. Esc
 * and a close from outside both end as giving up, so they need no path of their own.
 */
#include "dispensing/tform103.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "common/window_place.h"

TForm103::TForm103() : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  // Closed from outside, it is left by its back button.
  common::SetLeavingPath(this, [this] { common::ClickButton(Button1); });
  setObjectName(QStringLiteral("Form103"));
  setWindowTitle(QStringLiteral("علت خروج ازجمعيت:"));
  setLayoutDirection(Qt::RightToLeft);
  setAutoFillBackground(true);
  setStyleSheet(QStringLiteral("#Form103 { background: rgb(128, 0, 0); } #Form103 QLabel { color: white; }"));
  Edit1 = common::parts::ReadOnly(this, QStringLiteral("Edit1"), QString(), false, common::FieldKind::Persian);
  // Wide enough for a reason as long as this sample, with 16 pixels to spare for the field's
  // edges.
  Edit1->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("خروج از جمعيت به علت بازنشستگي")) + 16);
  Button2 = common::parts::EnterButton(this, QStringLiteral("Button2"), QStringLiteral("ادامه"));
  Button1 = common::parts::EnterButton(this, QStringLiteral("Button1"), QStringLiteral("انصراف از پذيرش"));
  auto* g = new QGridLayout(this);
  g->setContentsMargins(12, 12, 12, 12);
  g->addWidget(new QLabel(QStringLiteral("علت خروج ازجمعيت:"), this), 0, 0);
  g->addWidget(Edit1, 0, 1, 1, 2);
  g->addWidget(Button2, 1, 1);
  g->addWidget(Button1, 1, 2);
  connect(Button2, &QPushButton::clicked, this, &TForm103::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm103::Button1Click);
}

void TForm103::ask(const QString& exitReason) {
  Edit1->setText(exitReason);
  // The window takes its new size before it is centred, as centring depends on it.
  adjustSize();
  common::CentreOver(this, common::MainWindow());
  show();
  raise();
  activateWindow();
  Button1->setFocus(Qt::OtherFocusReason);
}

void TForm103::Button2Click() {
  Edit1->clear();
  hide();
  // Called last, so a callback that calls ask() again does not have its new reason cleared or its
  // window hidden.
  if (onContinue) onContinue();
}

void TForm103::Button1Click() {
  Edit1->clear();
  hide();
  if (onGiveUp) onGiveUp();
}

void TForm103::keyPressEvent(QKeyEvent* e) {
  // Esc gives up, as the window has no close button.
  if (e->key() == Qt::Key_Escape) {
    Button1Click();
    return;
  }
  QWidget::keyPressEvent(e);
}
