#pragma once
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>

// "علت خروج ازجمعيت:": asked before a person who has left the employer's covered
// population is taken into the prescription header.  Shows the exit reason; "ادامه"
// takes the person anyway, "انصراف از پذيرش" gives up.  Made once with the dispensing
// screen and kept; the screen is disabled while it shows.
class TForm103 : public QWidget {
  Q_OBJECT
 public:
  TForm103();

  QLineEdit* Edit1;       // the exit reason's name (read-only)
  QPushButton* Button2;   // "ادامه"
  QPushButton* Button1;   // "انصراف از پذيرش"

  // Shows the reason, centred over the main window, the focus on "انصراف از پذيرش".
  void ask(const QString& exitReason);
  void Button2Click();
  void Button1Click();

  std::function<void()> onContinue;  // after the window closed
  std::function<void()> onGiveUp;    // after the window closed

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

extern TForm103* Form103;  // made with the dispensing screen
