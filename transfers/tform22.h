#pragma once
#include "common/message_window.h"

// The window that refuses a goods item already on the transfer sheet: its one sentence
// and the button "ادامه" (BitBtn1), which discards the refused line.  The transfer screen
// is disabled while it shows.
class TForm22 : public common::MessageWindow {
 public:
  explicit TForm22(QWidget* parent = nullptr);
};
