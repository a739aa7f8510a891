/*
 * Two small message windows for saving goods, each built by passing its text and captions to the
 * common message window.
 */
#include "goods/tform4.h"

#include <QPushButton>
#include <utility>

#include "common/screen_conventions.h"

TForm4* Form4 = nullptr;
TForm7* Form7 = nullptr;

TForm4::TForm4(QWidget* parent)
    : common::MessageWindow(QStringLiteral(" آيابراي ثبت مطمئن هستيد؟"), QStringLiteral("بله"), QStringLiteral("خير"),
                            parent) {
  // "بله" is BitBtn2 and "خير" BitBtn1 on this window.
  std::swap(BitBtn1, BitBtn2);
  // Named after the swap, so each object name matches the pointer that now holds that button.
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  setObjectName(QStringLiteral("Form4"));
  common::ScaleFormToScreen(this);
}

TForm7::TForm7(QWidget* parent)
    : common::MessageWindow(QStringLiteral("نام اين کالا قبلا ثبت گرديده است."), QStringLiteral("ادامه"), parent) {
  setObjectName(QStringLiteral("Form7"));
  common::ScaleFormToScreen(this);
}
