#include "app/tform54.h"

#include <QEvent>
#include <QGridLayout>
#include <QVBoxLayout>

#include "app/core/options.h"
#include "app/tform1.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"

TForm54* Form54 = nullptr;

TForm54::TForm54(db::Connection* connection, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), conn_(connection) {
  setObjectName(QStringLiteral("Form54"));
  Form54 = this;
  common::ApplyFormStyle(this);
  setWindowTitle(QStringLiteral("***   سيستم   ***"));
  resize(800, 600);
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::StyledPanel);
  auto* boxes = new QVBoxLayout(Panel1);
  for (int n = 1; n <= 7; ++n) {
    auto* box = new QCheckBox(app::OptionCaption(n), Panel1);
    box->setObjectName(QStringLiteral("CheckBox%1").arg(n));
    box->installEventFilter(this);
    // Stored as soon as it changes, and again when the box is left.
    connect(box, &QCheckBox::clicked, this, [this, n] { storeOption(n); });
    optionBoxes[n] = box;
    boxes->addWidget(box);
  }
  CheckBox1 = optionBoxes[1];
  CheckBox2 = optionBoxes[2];
  CheckBox3 = optionBoxes[3];
  CheckBox4 = optionBoxes[4];
  CheckBox5 = optionBoxes[5];
  CheckBox6 = optionBoxes[6];
  CheckBox7 = optionBoxes[7];
  Button9 = new QPushButton(QStringLiteral("F9 بازگشت"), this);
  Button9->setObjectName(QStringLiteral("Button9"));
  Button9->setFocusPolicy(Qt::NoFocus);
  connect(Button9, &QPushButton::clicked, this, [this] { goBack(); });

  auto* page = new QGridLayout(this);
  page->setRowStretch(0, 1);
  page->setRowStretch(3, 1);
  page->setColumnStretch(0, 1);
  page->setColumnStretch(2, 1);
  page->addWidget(Panel1, 1, 1);
  page->addWidget(Button9, 2, 1, Qt::AlignLeft);

  keys_ = new common::FunctionKeys(this);
  keys_->bind(Qt::Key_F9, {{nullptr, Button9, false}});
  keys_->bindAction(Qt::Key_Escape, [this] { common::ClickButton(Button9); });
  common::ScaleFormToScreen(this);
  // The boxes' squares grow with the text.
  const int side = qRound(13 * common::ScreenScale());
  Panel1->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: %1px; height: %1px; }").arg(side));
}

void TForm54::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  activateWindow();
  if (CheckBox1) CheckBox1->setFocus(Qt::OtherFocusReason);
}

void TForm54::goBack() {
  // Leaving the focused box stores it (its exit), as leaving it by the mouse would.
  for (int n = 1; n <= 7; ++n)
    if (optionBoxes[n]->hasFocus()) storeOption(n);
  hide();
  if (Form1) {
    Form1->show();
    Form1->activateWindow();
  }
}

TForm54::~TForm54() {
  if (Form54 == this) Form54 = nullptr;
}

void TForm54::loadOptions(std::initializer_list<int> which) {
  for (int n : which) {
    if (n < 1 || n > 7) continue;
    common::Guarded(this, [&] {
      const bool on = app::LoadOption(*conn_, n);
      optionBoxes[n]->setChecked(on);
      common::Session().options[n] = on;
    });
  }
}

void TForm54::loadForDispensing() { loadOptions(app::kOptionsAtDispensing); }
void TForm54::loadForTill() { loadOptions(app::kOptionsAtTill); }
void TForm54::loadForAdministration() { loadOptions(app::kOptionsAtAdministration); }

void TForm54::storeOption(int n) {
  common::Guarded(this, [&] {
    const bool on = optionBoxes[n]->isChecked();
    app::StoreOption(*conn_, n, on);
    common::Session().options[n] = on;
  });
}

bool TForm54::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    for (int n = 1; n <= 7; ++n)
      if (watched == optionBoxes[n]) storeOption(n);
  }
  return QWidget::eventFilter(watched, event);
}
