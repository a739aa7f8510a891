#pragma once
#include "common/message_window.h"

// The login's failure message: "نام کاربر يا کدعبورصحيح نمي باشد." with "ادامه".
class TForm58 : public common::MessageWindow {
  Q_OBJECT
 public:
  explicit TForm58(QWidget* parent = nullptr);
  ~TForm58() override;
};
extern TForm58* Form58;

// The clock message: "ساعت کامپيوتر رااز 1الي24 تنظيم کنيد." with "بازگشت", which ends
// the program.
class TForm17 : public common::MessageWindow {
  Q_OBJECT
 public:
  explicit TForm17(QWidget* parent = nullptr);
  ~TForm17() override;
};
extern TForm17* Form17;
