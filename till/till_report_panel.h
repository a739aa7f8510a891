#pragma once
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "common/db_controls.h"
#include "till/core/till_list.h"

namespace db {
class Connection;
class Dataset;
}  // namespace db

// The till's totals strip: " محاسبه" with the counts and sums of the received and the
// waiting prescriptions under the list's search fields, each sum net of the customer
// returns, whose count and sum show beside it.
class TillTotalsStrip : public QFrame {
  Q_OBJECT
 public:
  TillTotalsStrip(db::Connection* conn, QWidget* parent);
  QPushButton* Button5;  // " محاسبه"
  QLineEdit *Edit1, *DBEdit1;    // received: count, sum
  QLineEdit *Edit6, *DBEdit12;   // waiting: count, sum
  QLineEdit *ReceivedReturnsCount, *ReceivedReturnsSum;  // the customer returns among the received
  QLineEdit *WaitingReturnsCount, *WaitingReturnsSum;    // and among the waiting
  QLineEdit *DeletedCount, *DeletedSum;  // received, then deleted from the archive
  QList<QLabel*> labels;         // Label16 .. Label23, then the deleted ones' label

  // The search fields as the till shows them.
  std::function<till::TillSearchTexts()> searchTexts;
  // Where the focus goes after a computation.
  std::function<void()> afterCompute;

  void Button5Click();
  void clear();
  QList<QLineEdit*> figures() const;  // every figure shown, received then waiting
  // The rights option: hidden and disabled unless the user may see the till's figures.
  void applyRights(bool allowed);

 private:
  db::Connection* conn_;
};

// The till reports ("Panel5"): the cash receipts and the non-cash receipts of one
// cashier, or of everybody, in a date range and optionally a time window, each printed
// with the sum of the customer returns among its rows.
class TillReportPanel : public QFrame {
  Q_OBJECT
 public:
  TillReportPanel(db::Connection* conn, QWidget* parent);
  QLineEdit *MaskEdit4, *MaskEdit3;  // from-date, to-date
  QLineEdit *MaskEdit5, *MaskEdit6;  // from-time, to-time
  QCheckBox* CheckBox1;  // "گزارش باساعت ثبت"
  QCheckBox* CheckBox2;  // "گزارش دربازه فقط تاريخ"
  common::DBEdit *DBEdit22, *DBEdit25;  // the chosen cashier's family and name
  QWidget* DBNavigator2;
  db::Dataset* users;
  QLineEdit* DBEdit21;  // the returns sum of the last report
  QPushButton *Button17, *Button23, *Button16;  // receipts, non-cash, back
  db::Dataset* rows;    // the rows of the last report

  // Shows the panel with the users at the first row (a cashier already chosen stays).
  void open();
  void Button17Click();
  void Button23Click();
  void Button16Click();

  std::function<void()> onClosed;

 private:
  void report(bool receipts);
  db::Connection* conn_;
};
