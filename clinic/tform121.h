#pragma once
#include <QWidget>
#include <functional>
#include <vector>

#include "clinic/core/patient_files.h"
#include "db/row_edit.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace clinic {
struct Admission;
}
namespace common {
class DBGrid;
class FunctionKeys;
}
namespace db {
class Connection;
class Dataset;
}

// The clinic's patient files window: registers files (numbered by the counter or typed),
// finds them by the first letters of their fields, lists them all, corrects and deletes
// one, and hands the current one to the reception ("F5 نوبت دهي").  Two states: browse,
// and edit while one file loaded by "بازبيني وويرايش مشخصات پرونده" is corrected.
// Created once and kept: closing hides it with its list and fields.
class TForm121 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm121(db::Connection* conn, QWidget* parent = nullptr);

  // The reception opens the window (the current admission, or nothing: the window takes
  // no data from it) with its working date "yyyy/mm/dd", which the age handed back is
  // counted from.
  void openFor(const clinic::Admission* current, const QString& receptionDate);
  // Receives the current file on "F5 نوبت دهي"; the window closes afterwards.  The
  // reception writes the values into its admission row.
  std::function<void(const clinic::PatientFileHandOver&)> onHandOver;

  // The input fields, by the names the screen has always used.
  QLineEdit* Edit1;     // file number
  QLineEdit* MaskEdit1; // opening date "yyyy/mm/dd"
  QLineEdit* Edit2;     // first name
  QLineEdit* Edit3;     // last name
  QLineEdit* Edit7;     // insurer (read only, from the list DBGrid2)
  QLineEdit* Edit4;     // booklet serial
  QComboBox* ComboBox1; // sex
  QLineEdit* Edit6;     // national code
  QLineEdit* Edit5;     // birth certificate number
  QLineEdit* Edit9;     // father's name
  QLineEdit* MaskEdit2; // birth date
  QLineEdit* Edit8;     // phone
  QLineEdit* Edit10;    // mobile
  QLineEdit* Edit12;    // other
  QLineEdit* Edit11;    // e-mail
  QPlainTextEdit* Memo1;  // address
  QLineEdit* Edit13;    // last file number (the manager may change it)
  QCheckBox* CheckBox1; // automatic file number

  QPushButton* Button2;   // "F1 ثبت پرونده"
  QPushButton* Button1;   // "F4 جستجوي پرونده"
  QPushButton* Button5;   // "بازبيني وويرايش مشخصات پرونده"
  QPushButton* Button3;   // "حذف پرونده"
  QPushButton* Button6;   // "گزارش"
  QPushButton* Button16;  // "پاک کردن نوشته ها"
  QPushButton* Button13;  // "F5 نوبت دهي"
  QPushButton* Button11;  // "F7 اسناد"
  QPushButton* Button14;  // "F9 بازگشت"
  QPushButton* Button10;  // "ثبت ويرايش" (edit state)
  QPushButton* Button15;  // "بازگشت" (edit state)
  QPushButton* Button4;   // "نام سازمان بيمه گر": the insurer list

  common::DBGrid* DBGrid1;  // the files listed
  common::DBGrid* DBGrid2;  // the insurer list, over the window while a choice is made
  QFrame* Panel3;           // the documents panel
  QPushButton* Button7;     // "ذخيره سازي اسناد"
  QPushButton* Button8;     // "بازبيني اسناد"
  QPushButton* Button9;     // "حذف سند"
  QPushButton* Button12;    // "بازگشت" of the documents panel

  bool editing() const { return mode_ == Mode::kEdit; }

  // The button handlers, also pressed by the keys.
  void Button2Click();   // register
  void Button1Click();   // search
  void Button6Click();   // list all
  void Button5Click();   // review and edit
  void Button10Click();  // save the correction
  void Button15Click();  // leave the edit state
  void Button16Click();  // empty the fields
  void Button3Click();   // delete
  void Button4Click();   // the insurer list
  void Button13Click();  // hand over to the reception

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  enum class Mode { kBrowse, kEdit };
  void buildEntry(QWidget* area);
  void buildKeys(QWidget* area);
  void buildOverlays();
  void wireKeys();
  void setMode(Mode m);
  void readNumbering();
  clinic::PatientFile typed() const;
  void showFile(const clinic::PatientFile& f);
  void clearFields();
  void refuse(const clinic::FileResult& r);
  void openList(const clinic::FileList& list);
  // The current file of the list, or 0 when the list shows none.
  qint64 currentKey() const;
  void takeInsurer();
  QWidget* control(const QString& name) const;

  db::Connection* conn_;
  db::Dataset* files_;
  db::Dataset* insurers_;
  common::FunctionKeys* keys_ = nullptr;
  Mode mode_ = Mode::kBrowse;
  qint64 editedKey_ = 0;     // the file loaded for correction
  db::RowValues editedRead_;  // its row as loaded: a correction writes what differs from it
  QString receptionDate_;
  std::vector<QPushButton*> browseKeys_;
  std::vector<QWidget*> inputs_;  // the input fields, in the order Enter follows
};

extern TForm121* Form121;
