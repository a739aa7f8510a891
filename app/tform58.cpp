/*
 * Two message windows that register themselves in global pointers and pass their button press on
 * to the login window. One lets the login window check its failure count; the other presses its
 * exit button and then has the main window end the program.
 */
#include "app/tform58.h"

#include "app/tform1.h"
#include "app/tform8.h"
#include "common/screen_conventions.h"

TForm58* Form58 = nullptr;
TForm17* Form17 = nullptr;

TForm58::TForm58(QWidget* parent)
    : common::MessageWindow(QStringLiteral("نام کاربر يا کدعبورصحيح نمي باشد."), QStringLiteral("ادامه"), parent) {
  setObjectName(QStringLiteral("Form58"));
  Form58 = this;
  onFirst([] {
    if (Form8) Form8->failureAcknowledged();
  });
  common::ScaleFormToScreen(this);
}

TForm58::~TForm58() {
  // Only the registered instance clears the pointer, so destroying an older one leaves a newer one
  // registered.
  if (Form58 == this) Form58 = nullptr;
}

TForm17::TForm17(QWidget* parent)
    : common::MessageWindow(QStringLiteral("ساعت کامپيوتر رااز 1الي24 تنظيم کنيد."), QStringLiteral("بازگشت"), parent) {
  setObjectName(QStringLiteral("Form17"));
  Form17 = this;
  onFirst([] {
    if (Form8) common::ClickButton(Form8->Button2);
    // The program ends with no choice: what is in hand is given up and recorded first.
    if (Form1) Form1->endWithoutChoice();
  });
  common::ScaleFormToScreen(this);
}

TForm17::~TForm17() {
  if (Form17 == this) Form17 = nullptr;
}
