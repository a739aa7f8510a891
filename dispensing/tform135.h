#pragma once
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include "common/db_controls.h"
#include "db/dataset.h"
#include "dispensing/archive/core/prescription_control.h"

class TForm29;

// "کنترل نسخ": the registered prescriptions of one sale type and period, checked before
// the insurer's claim: the headers with the lines of the current one, a search by six
// columns, the patient's birth date, a line's generic code, the two checks, and the
// correction of a prescription on the dispensing screen, coming back to it afterwards.
// Changes no data itself.
class TForm135 : public QWidget {
  Q_OBJECT
 public:
  TForm135(db::Connection* conn, TForm29* screen);

  db::Dataset* ADOQuery2;   // the headers
  common::DBGrid* DBGrid1;
  db::Dataset* ADOQuery1;   // the current header's lines
  common::DBGrid* DBGrid2;
  QLineEdit *Edit2, *Edit4, *Edit5, *Edit6, *Edit1, *Edit7;  // search by SHOMAR, JAMBEM, TARIW1, NUMEBB, NUMBEM, NUMEPZ
  QLineEdit* Edit3;         // "ضريب حرکت"
  QLineEdit* DBEdit2;       // the header's operator
  QLineEdit* DBEdit3;       // "تاريخ تولد"
  QLineEdit* DBEdit1;       // the clicked line's generic code
  QFrame* Panel1;           // the checks
  QPlainTextEdit* Memo1;    // prescriptions whose shares differ
  QPlainTextEdit* Memo2;    // insured lines with the generic code 0
  QProgressBar* ProgressBar1;
  QPushButton* Button1;     // "بازگشت به مرحله قبل"
  QPushButton* Button2;     // "بازکردن نسخه جهت ويرايش"
  QPushButton* Button3;     // "حرکت به پايين"
  QPushButton* Button4;     // "حرکت به بالا"
  QPushButton* Button5;     // "بازگشت به نسخه پيچي"
  QPushButton* Button6;     // "مغايرت گيري"
  QPushButton* Button7;     // "باز گشت"
  QPushButton* Button8;     // the zero-code check
  QPushButton* Button9;     // the share check

  // Lists the selection's headers and shows the window over the screen, on the first
  // header, or on the prescription given.
  void openOn(const dispensing::archive::ControlSelection& selection, qint64 prescription = -1);
  const dispensing::archive::ControlSelection& selection() const { return selection_; }
  std::optional<qint64> currentPrescription() const;

  void Button1Click();
  void Button2Click();
  void Button5Click();
  void Button8Click();
  void Button9Click();
  void locate(QLineEdit* field);
  void step(bool up);

  // The claims panel that opened the list: closed on the way back to dispensing and
  // while a prescription is corrected, shown again under the list when it comes back.
  std::function<void()> closeClaims;
  std::function<void()> reopenClaims;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  friend TForm135* OpenPrescriptionControl(TForm29*, const QString&, const QString&, const QString&,
                                           dispensing::archive::ControlDateKind);
  void headerChanged();
  db::Connection* conn_;
  QPointer<TForm29> screen_;
  dispensing::archive::ControlSelection selection_;
};

// The entry of the claims panel: lists the sale type's prescriptions of the period (by
// visit or registration date) in the control window over the dispensing screen.  With a
// selection that cannot be listed it says why and returns nullptr.
TForm135* OpenPrescriptionControl(TForm29* screen, const QString& saleType, const QString& from, const QString& to,
                                  dispensing::archive::ControlDateKind dateKind);
