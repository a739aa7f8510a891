#pragma once
#include <functional>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <vector>

#include "dispensing/header/core/customers.h"

namespace db {
class Connection;
}
namespace common {
class FunctionKeys;
}

// The customer club window ("باشگاه مشتريان"): the pharmacy's register of its patients.
// The dispensing screen opens it on its patient (Ctrl+A): a patient already registered
// under the national code is listed with the age; a new one is prefilled for
// registration (Ctrl+D).  The search strip finds persons by subscription number,
// national code, family and given name, or mobile.  The window keeps nothing from one
// opening to the next.
class TForm138 : public QWidget {

 public:
  explicit TForm138(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm138() override;

  // ---- Entry fields (column of "AAA").
  QLineEdit* Edit2;       // "شماره اشتراک" FORM1
  QLineEdit* Edit6;       // "کد ملي" NB
  QLineEdit* Edit12;      // "نام خانوادگي" KHAREJ
  QLineEdit* Edit13;      // "نام" SB
  QLineEdit* Edit3;       // "تلفن همراه" TARKEB
  QLineEdit* Edit4;       // "تلفن ثابت" MARJOO
  QLineEdit* Edit5;       // "آدرس" NAME1
  QLineEdit* Edit15;      // "کد پستي" TB
  QLineEdit* Edit17;      // "ساير1" TAKNOS
  QLineEdit* Edit18;      // "ساير2" P
  QLineEdit* MaskEdit1;   // "تاريخ تولد" DOZ1
  QLineEdit* Edit8;       // "شماره شناسنامه" STAR
  QLineEdit* Edit1;       // "نام پدر" R
  QPlainTextEdit* Memo1;  // "توضيحات" FORM
  QLineEdit* Edit11;      // "تاريخ ثبت" NK (read-only)
  QLineEdit* Edit16;      // "اپراتور" N (read-only)
  QLineEdit* Edit14;      // the age (read-only)
  // ---- Search strip.
  QFrame* Panel6;
  QLineEdit* Edit7;       // subscription number
  QLineEdit* edt2;        // mobile
  QLineEdit* edt1;        // given name
  QLineEdit* Edit10;      // family name
  QLineEdit* Edit9;       // national code
  QTableWidget* DBGrid1;  // the persons found
  QPushButton* Button1;   // "Ctrl+A   بازگشت"
  QPushButton* Button2;   // "Ctrl+D   ثبت"
  QPushButton* Button6;   // "پنهان کردن  جدول اسامي"
  // The list's navigator: delete, edit, save, cancel and refresh the listed persons in
  // place (also F2 edit, Ctrl+Delete delete, Enter save, Esc cancel on the list).
  QFrame* DBNavigator1;

  // The dispensing screen's patient the window opens on.
  struct Patient {
    QString serial;        // booklet serial number
    QString saleType;
    QString givenName, familyName;
    QString date;          // the dispensing date
    QString operatorName;
  };
  // Opens the window on the patient (the fill of its opening).
  void openFor(const Patient& p);
  // The age of the birth date in MaskEdit1 into Edit14; false (the date coloured red and
  // focused) for a date that is incomplete, no real day or after today.
  bool Button4Click();
  void Button2Click();  // registers the person
  void Button1Click();  // clears and closes
  void Button6Click();  // hides the list
  void search(dispensing::header::CustomerSearch by);
  const std::vector<dispensing::header::Customer>& found() const { return found_; }
  void navigatorEdit();
  // Stores the row being changed and reads the list again; false when refused (the reason
  // shown, or handed back in refusal when given: the row stays as typed).
  bool navigatorPost(QString* refusal = nullptr);
  void navigatorCancel();  // also the refresh: the listed rows read again
  void navigatorDelete();
  bool editing() const { return editing_; }

 private:
  void setListVisible(bool visible);
  void reread(qint64 keepRid);
  dispensing::header::Customer listedRow(int row) const;
  bool cellOpen() const;
  // Before the list is hidden or read again: the row being changed is stored; a refused
  // one asks whether to drop it, "خير" keeping it.  then runs once stored or dropped.
  void settleRow(const std::function<void()>& then);
  // Esc on the list while a row is changed: dropped, once refused only after "بله".
  void escapeRow();
  // Only the row being changed takes typing, its last two columns never.
  void openRowCells();
  bool editing_ = false;  // a row of the list is being changed
  int editRow_ = -1;      // that row
  bool refused_ = false;  // its storing was refused and it is still typed
  bool moving_ = false;   // the list's current row is being put back
  void clearFields();
  void showFound(std::vector<dispensing::header::Customer> rows);
  dispensing::header::Customer entered() const;
  db::Connection* conn_;
  std::vector<dispensing::header::Customer> found_;
  common::FunctionKeys* keys_;
  QObject* fieldHandlers_ = nullptr;  // the fields' enter, exit and key handlers
};

extern TForm138* Form138;

// The birth date typed into a date field with the "9999/99/99" mask: "" when nothing was
// typed, else the ten characters with a blank for each empty place, the digits "0"-"9".
QString BirthDateText(const QLineEdit* field);
