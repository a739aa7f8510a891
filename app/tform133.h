#pragma once
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace common {
class FunctionKeys;
}

// The cashier's invoice view: a window the F6 entry opens instead of the till when the
// service panel asks for it.  It shows the operator, the date and a clock; its lists and
// buttons carry no data yet.
class TForm133 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm133(QWidget* parent = nullptr);
  ~TForm133() override;

  QLineEdit* Edit1;      // operator (read-only)
  QLineEdit* Edit2;      // clock
  QLineEdit* MaskEdit1;  // date "9999/99/99"
  QPushButton* Button4;  // "بازگشت"
  QTimer* Timer1;

  // The F6 entry: shows the view with the date and the operator.
  void openFor(const QString& date, const QString& operatorName);
  void Timer1Timer();
  void Button4Click();

 private:
  common::FunctionKeys* keys_ = nullptr;
};

extern TForm133* Form133;
