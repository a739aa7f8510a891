#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include "common/db_controls.h"
#include "db/dataset.h"

namespace db {
class Connection;
}

// The sales of one producer's or distributor's goods over a period ("Form134"), opened
// from the goods search "Form132" by its company button and going back to it.
class TForm134 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm134(db::Connection* conn, QWidget* parent = nullptr);

  QLineEdit* MaskEdit1;     // "از تاريخ"
  QLineEdit* MaskEdit2;     // "تا تاريخ"
  QLineEdit* Edit1;         // the company
  QPushButton* Button3;     // "انتخاب شرکت "
  db::Dataset* ADOQuery2;   // the companies "CPRODUD"
  common::DBGrid* DBGrid2;  // the company picker
  QTableWidget* DBGrid1;    // the goods sold: code, name, count, amount
  QLabel* Label1;           // the count's total
  QLabel* Label2;           // the amount's total
  QPushButton* Button2;     // "انجام محاسبه"
  QPushButton* Button1;     // "بازگشت"

  // Shows the window for the search window it goes back to.
  void openFrom(QWidget* search);
  void Button2Click();
  void Button3Click();
  void pickCompany();

 private:
  db::Connection* conn_;
  QWidget* search_ = nullptr;
};
