#pragma once
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

// "Panel16": how the sheet is printed ("F4" on the sheet screen): at once or in a preview,
// the sheet or its text, and whether a registration prints it by itself.  The choices
// keep their values for the program's run; the panel closes by "Button23" (F9) or when
// the focus leaves it.
namespace hospital {

class PrintOptionsPanel : public QFrame {
  Q_OBJECT
 public:
  explicit PrintOptionsPanel(QWidget* parent);

  // "Button5", "Button76": the panel shown, the focus on its first choice; "Button23"
  // gives the focus back where it was.
  void open();
  // Called when the panel closed.
  std::function<void()> closed;

  QGroupBox *GroupBox3 = nullptr, *GroupBox4 = nullptr;
  QRadioButton *RadioButton1 = nullptr;  // "پيش نمايش"
  QRadioButton *RadioButton2 = nullptr;  // "چاپ" (at start)
  QRadioButton *RadioButton7 = nullptr;  // "گزارش نسخه" (at start)
  QRadioButton *RadioButton8 = nullptr;  // "گزارش متن نسخه"
  QCheckBox* CheckBox1 = nullptr;        // "چاپ اتوماتيك"
  QPushButton* Button23 = nullptr;       // "F9 بازگشت"

 private:
  void leave();

  QPointer<QWidget> before_;  // where the focus was when the panel opened
};

}  // namespace hospital
