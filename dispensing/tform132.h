#pragma once
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <functional>

#include "common/db_controls.h"
#include "db/dataset.h"
#include "dispensing/archive/core/goods_sales_card.h"

namespace db {
class Connection;
}

// "جستجوي کالا درنسخه": the sales card of one goods item over a range of dates, opened
// from the archive of registered prescriptions.  While it shows, the screen that opened
// it is disabled.
class TForm132 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm132(db::Connection* conn, QWidget* parent = nullptr);

  QLineEdit* MaskEdit1;   // from "yyyy/mm/dd"
  QLineEdit* MaskEdit2;   // to
  QLineEdit* Edit2;       // "کد کامپيوتر از کالا"
  QLineEdit *Edit4, *Edit5, *Edit6;  // the three customer-return sale types
  QLineEdit* DBEdit1;     // the count sold
  QLineEdit* DBEdit3;     // "مرجوعي"
  QLineEdit* Edit3;       // the net count
  QLineEdit* DBEdit4;     // "جمع فروش"
  QLabel* Label1;         // why the list is not shown
  db::Dataset* ADOQuery1; // the item's lines
  common::DBGrid* DBGrid1;
  QFrame* Panel1;         // the waiting list
  QTableWidget* DBGrid3;
  QPushButton* Button1;   // "بازگشت"
  QPushButton* Button2;   // "محاسبه جمع تعدادفروش"
  QPushButton* Button3;   // "جستجو براساس شرکت توليدکننده ياتوزيع کننده"
  QPushButton* Button4;   // "Excel"
  QPushButton* Button5;   // "دريافت"
  QPushButton* Button6;   // "پنهان"

  // The sales by company; the button stays disabled until it is set.
  void setCompanySales(std::function<void()> open);
  // Shows the window over the screen, disabling it until "بازگشت".
  void openFor(QWidget* screen);

  void Edit2Change();
  void Button2Click();
  void Button4Click();
  void Button5Click();
  void Button1Click();

  // The folder the workbook goes to; a dialog unless a test sets it.
  std::function<QString()> chooseFolder;

 protected:
  // However the window closes, the screen under it works again.
  void closeEvent(QCloseEvent* e) override;

 private:
  std::optional<dispensing::archive::SalesCardRange> range();
  db::Connection* conn_;
  QPointer<QWidget> screen_;
  std::function<void()> companySales_;
};

// Opens the sales card over the screen (one window for the whole run).
TForm132* OpenGoodsSalesCard(db::Connection* conn, QWidget* screen);
