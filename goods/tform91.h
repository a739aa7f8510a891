#pragma once
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QFrame>
#include <QWidget>
#include <optional>

#include "common/db_controls.h"
#include "db/dataset.h"
#include "goods/core/spreadsheet.h"

namespace db {
class Connection;
}
class TForm124;

// The social-security price list window: the insurer's sheet beside the insured goods,
// and the copy of its prices into the goods' approved prices ("انتقال قيمت").
class TForm91 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm91(db::Connection* conn, QWidget* parent = nullptr);

  // Shown by the goods screen, which stays disabled until "بازگشت".
  void openFor(QWidget* goodsScreen);

  db::Dataset* ADOQuery1;   // goods rows
  common::DBGrid* DBGrid1;
  QTableWidget* DBGrid2;    // sheet rows
  common::DBEdit *DBEdit2, *DBEdit3, *DBEdit6;  // COD5, SALE1, ARTICL of the current goods row
  QLineEdit* Edit1;  // goods by five-digit code
  QLineEdit* Edit2;  // sheet rows by five-digit code
  QLineEdit *Edit4, *Edit5, *Edit6, *Edit7, *Edit8;  // the five non-insured spellings
  QLineEdit* Edit3;  // the one sale price of Button2 ("0")
  QPushButton* Button3;  // "نمايش"
  QPushButton* Button1;  // "انتقال قيمت"
  QPushButton* Button5;  // "بروزرساني خدمات درماني"
  QPushButton* Button4;  // "بازگشت"
  QPushButton* Button2;  // one sale price for all (kept out of view)

  void Button3Click();
  void Button1Click();
  void Button2Click();
  void Button4Click();

  TForm124* healthList() const { return form124_; }

 private:
  std::optional<goods::Sheet> readSheet();
  void showSheetRows(const QString& code);

  db::Connection* conn_;
  QWidget* goodsScreen_ = nullptr;
  std::optional<goods::Sheet> sheet_;
  TForm124* form124_ = nullptr;
};

// The health-services price list window: the list kept in "AA" and its load from the
// insurer's sheet.
class TForm124 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm124(db::Connection* conn, QWidget* parent = nullptr);

  db::Dataset* ADOQuery1;  // price list rows
  common::DBGrid* DBGrid2;
  QLineEdit* Edit3;  // by name prefix
  QLineEdit* Edit4;  // by code
  QLineEdit* Edit1;  // "00001" (hidden)
  QPushButton* Button2;  // "انتقال قيمت"
  QPushButton* Button1;  // "بازگشت"
  QProgressBar* ProgressBar1;
  // The price that counts of the current row, corrected by hand: "ويرايش" fills the field
  // from the row, "ثبت" (or Enter in it) saves it, "انصراف" drops it, "بازخواني" reads
  // the list again.
  QFrame* DBNavigator1;
  QLineEdit* DBEdit1;
  QPushButton *NavEdit, *NavPost, *NavCancel, *NavRefresh;

  void openList();  // the whole list by name
  void Button2Click();
  void post();

 private:
  db::Connection* conn_;
  qint64 editingRow_ = -1;  // "primar" of the row whose price is being corrected
  QString shownPrice_;
  void editPrice();
  void endEdit();  // the row's stored price shown again, read-only
  void refresh();
};

extern TForm91* Form91;
extern TForm124* Form124;
