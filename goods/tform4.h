#pragma once
#include "common/message_window.h"

// The confirmation of a new goods item: " آيابراي ثبت مطمئن هستيد؟" with "بله" (BitBtn2)
// and "خير" (BitBtn1).
class TForm4 : public common::MessageWindow {
  Q_OBJECT
 public:
  explicit TForm4(QWidget* parent = nullptr);
};

// The duplicate notice: "نام اين کالا قبلا ثبت گرديده است." with "ادامه" (BitBtn1).
class TForm7 : public common::MessageWindow {
  Q_OBJECT
 public:
  explicit TForm7(QWidget* parent = nullptr);
};

extern TForm4* Form4;
extern TForm7* Form7;
