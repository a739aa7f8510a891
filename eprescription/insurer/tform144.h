#pragma once
#include <QPushButton>
#include <QString>

#include "common/message_window.h"

namespace eprescription::insurer {

// The paper run's word on a line whose generic code the insurer does not know: the code
// in yellow and the hint to look for a substitute.  Like every message window it keeps
// the prescription window disabled until "بازگشت", which enables and shows it again.
class TForm144 : public common::MessageWindow {
  Q_OBJECT
 public:
  explicit TForm144(const QString& code, QWidget* parent = nullptr);
  QPushButton* Button1;  // "بازگشت"
};

// Shows the window for the prescription window; it deletes itself when answered.
TForm144* ShowInvalidCode(QWidget* caller, const QString& code);

}  // namespace eprescription::insurer
