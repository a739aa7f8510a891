#pragma once
#include "common/message_window.h"

// The return screen's notice of a goods item that is already on the return:
// "نام اين کالا قبلا ثبت گرديده است." with "ادامه" (BitBtn1).
class TForm14 : public common::MessageWindow {
  Q_OBJECT
 public:
  explicit TForm14(QWidget* parent = nullptr);
};

extern TForm14* Form14;
