#include "app/tform54.h"

#include <QEvent>

#include "app/core/options.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"

TForm54* Form54 = nullptr;

TForm54::TForm54(db::Connection* connection, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), conn_(connection) {
  setObjectName(QStringLiteral("Form54"));
  Form54 = this;
  common::ApplyFormStyle(this);
  setWindowTitle(QStringLiteral("مديريت"));
  resize(800, 600);
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(150, 100, 500, 260);
  for (int n = 1; n <= 7; ++n) {
    auto* box = new QCheckBox(app::OptionCaption(n), Panel1);
    box->setObjectName(QStringLiteral("CheckBox%1").arg(n));
    box->setGeometry(20, 20 + (n - 1) * 32, 460, 26);
    box->installEventFilter(this);
    // Stored as soon as it changes, and again when the box is left.
    connect(box, &QCheckBox::clicked, this, [this, n] { storeOption(n); });
    optionBoxes[n] = box;
  }
  CheckBox1 = optionBoxes[1];
  CheckBox2 = optionBoxes[2];
  CheckBox3 = optionBoxes[3];
  CheckBox4 = optionBoxes[4];
  CheckBox5 = optionBoxes[5];
  CheckBox6 = optionBoxes[6];
  CheckBox7 = optionBoxes[7];
  common::ScaleFormToScreen(this);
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
