/*
 * Asks for confirmation over another window and hands the two confirming buttons to the callbacks
 * onZero and onZeroStores. showFor disables the caller and keeps its pointer; finish gives the
 * caller back and hides this window. The callbacks have to be set before a confirming press, or
 * the press just closes the window. Escape and Enter go through the same button paths, and
 * closeEvent releases the caller by itself.
 */
#include "app/tform28.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>

#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/window_place.h"

TForm28* Form28 = nullptr;

TForm28::TForm28(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  common::LeaveByClose(this);  // its close is its leaving path
  setObjectName(QStringLiteral("Form28"));
  Form28 = this;
  common::ApplyFormStyle(this);
  setWindowTitle(QStringLiteral("صفر نمودن موجودي"));
  Label1 = new QLabel(QStringLiteral("براي صفر نمودن موجودي مطمئن هستيد؟"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);
  BitBtn1 = new QPushButton(QStringLiteral("بله"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("خير"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  Button2 = new QPushButton(this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setFixedSize(12, 12);
  Button2->setFocusPolicy(Qt::NoFocus);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setMaximum(3000);
  ProgressBar1->hide();
  Edit1 = new QLineEdit(QStringLiteral("0"), this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->hide();
  Edit2 = new QLineEdit(QStringLiteral("10000"), this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit2->hide();

  auto* grid = new QGridLayout(this);
  // At the top left corner, also in this right-to-left window.
  grid->addWidget(Button2, 0, 0, 1, 3, Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop);
  grid->addWidget(Label1, 1, 0, 1, 3);
  grid->addWidget(ProgressBar1, 2, 0, 1, 3);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(BitBtn1);
  row->addWidget(BitBtn2);
  row->addStretch(1);
  grid->addLayout(row, 3, 0, 1, 3);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  resize(360, 140);
  common::ScaleFormToScreen(this);
}

TForm28::~TForm28() {
  // The global pointer is cleared only while it still names this window, so destroying an older
  // instance leaves a newer one reachable.
  if (Form28 == this) Form28 = nullptr;
}

void TForm28::showFor(QWidget* caller) {
  caller_ = caller;
  if (caller_) caller_->setEnabled(false);
  common::CentreOver(this, caller_);
  show();
  raise();
  activateWindow();
  // The focus starts on the refusing button, so an Enter pressed without reading answers no.
  BitBtn2->setFocus(Qt::OtherFocusReason);
}

void TForm28::finish() {
  if (caller_) {
    // Enabled before it is activated, because a disabled window cannot take the keyboard focus.
    caller_->setEnabled(true);
    caller_->activateWindow();
  }
  caller_ = nullptr;
  hide();
}

void TForm28::BitBtn1Click() {
  // An unset callback counts as success. A callback returning false skips finish, so the caller
  // stays disabled and the question stays open.
  if (onZero && !onZero()) return;
  finish();
}

void TForm28::Button2Click() {
  if (onZeroStores && !onZeroStores()) return;
  finish();
}

void TForm28::BitBtn2Click() { finish(); }

void TForm28::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    BitBtn2Click();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // Enter presses whichever button holds the focus; Button2 has no focus policy, so tabbing
    // never brings Enter to it.
    if (auto* b = qobject_cast<QPushButton*>(focusWidget())) {
      common::ClickButton(b);
      return;
    }
  }
  QWidget::keyPressEvent(e);
}

void TForm28::closeEvent(QCloseEvent* e) {
  // Closed by the window manager: answered "خير", so the caller is never left disabled.
  if (caller_) {
    caller_->setEnabled(true);
    caller_ = nullptr;
  }
  QWidget::closeEvent(e);
}
