#pragma once
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "dispensing/archive/core/print_choice.h"
#include "dispensing/archive/core/print_options_store.h"

// The print panel of the dispensing screen ("Panel38"): print or preview, prescription
// report or sale invoice, the layouts' language and which copies print, with the text
// print (Ctrl+Q), the patient's copy (F2) and the card payment (Shift+F1, "set pos").  The four copy boxes are this
// workstation's: each change is stored at once (all four together) by the handler the
// screen sets.
class PrintPanel : public QFrame {
  Q_OBJECT
 public:
  explicit PrintPanel(QWidget* parent = nullptr);

  QGroupBox *GroupBox3, *GroupBox4, *GroupBox1;
  QRadioButton* RadioButton4;  // "چاپ"
  QRadioButton* RadioButton3;  // "پيش نمايش نسخه"
  QRadioButton* RadioButton7;  // "گزارش نسخه"
  QRadioButton* RadioButton8;  // "فاکتورفروش"
  QRadioButton* RadioButton1;  // "انگليسي"
  QRadioButton* RadioButton2;  // "فارسي"
  QCheckBox* CheckBox3;        // "چاپ نسخه طرف قرارداد"
  QCheckBox* CheckBox11;       // "چاپ نسخه مخصوص بيمار"
  QCheckBox* CheckBox16;       // "چاپ متن نسخه"
  QCheckBox* CheckBox12;       // "چاپ نسخه همزمان با ثبت نسخه"
  QPushButton* Button41;       // "F9 بازگشت"
  QPushButton* Button136;      // "چاپ  Ctrl+Q"
  QPushButton* Button162;      // "F2"
  // The payment kind of the prescription to register: "پوز", "سيار", "نقدي", "واريزي".
  QPushButton *Button152, *Button153, *Button154, *Button155;
  // Called with the till letter of the payment kind chosen.
  std::function<void(const QString&)> paymentKindChosen;
  QPushButton* Button141;      // "Shift+F1 ارسال به پوز": the payable to the card terminal
  QPushButton* Button138;      // "set pos": this workstation's card terminal

  dispensing::archive::PrintOptions options() const;
  // Ticks the boxes the workstation stored; a box never stored keeps its state.
  void applyStored(const dispensing::archive::StoredPrintOptions& stored);
  // Called with the four boxes after the operator changes one.
  std::function<void()> optionsChanged;

  void showOver(QWidget* screen);  // shows the panel in the middle of the screen, on top

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool applying_ = false;
};
