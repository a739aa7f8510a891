#pragma once
#include <QFrame>
#include <QString>
#include <functional>

#include "triage/core/records.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace common {
class DBEdit;
class DBGrid;
}  // namespace common

namespace db {
class Connection;
class Dataset;
}  // namespace db

namespace triage {

struct TriageReportAsk;

// The call chosen on the records panel for a follow-up visit.
struct VisitCall {
  qint64 call = 0;  // SHOMARH
  QString action;   // "شماره اقدام", "1" unless typed
  QString name, family;
  QString callTime;  // the triage window's call time ("hh:mm:ss"), which the visit keeps
};

// The call records panel ("Panel3" of the triage window): lies over the whole window,
// hidden until "جستجو وچاپ گزارش".  The calls of a period narrowed by typed prefixes, the
// selected call's phone, address and "YES" answers, the report choices and the way to the
// call's follow-up visit.
class CallRecordsPanel : public QFrame {
  Q_OBJECT
 public:
  CallRecordsPanel(db::Connection* conn, QWidget* parent);
  // Shows the panel with the focus in the from-date field.
  void open();
  // "ثبت نتايج": the follow-up visit of the selected call.
  std::function<void(const VisitCall&)> onRecordVisit;
  // The triage window's call time field, read when a visit is recorded.
  std::function<QString()> callTime;
  // "چاپ گزارش": the report of the ticked choice.
  std::function<void(const TriageReportAsk&)> onReport;

  // The filter fields as typed.
  CallFilter filter() const;
  // Runs the calls query now (the fields run it after a short pause in typing); a date
  // typed in part leaves the list as it is.
  void runCalls();
  // Runs the calls query again and keeps the selected call selected when it is still listed.
  void rerunKeepingCall();
  // Makes the listed call current, when the list holds it.
  void selectCall(qint64 call);
  // Stores the phone and address typed for the selected call.
  void storeContact();
  bool refusingContact_ = false;  // a refusal of the typed contact is on screen
  // The selected call's number (0 with none).
  qint64 selectedCall() const;

  // Filters (from date, to date, personnel number, triage class, name, family name, sex).
  QLineEdit* MaskEdit3;
  QLineEdit* MaskEdit4;
  QLineEdit* Edit793;
  QLineEdit* Edit796;
  QLineEdit* Edit794;
  QLineEdit* Edit795;
  QLineEdit* Edit999;
  QLineEdit* Edit1016;  // the number of listed calls
  QLineEdit* Edit800;   // "شماره اقدام"
  db::Dataset* ADOQuery8;  // calls
  db::Dataset* ADOQuery9;  // the selected call's "YES" answers
  common::DBGrid* DBGrid3;
  common::DBGrid* DBGrid4;
  common::DBEdit* DBEdit7;  // phone
  common::DBEdit* DBEdit8;  // address
  QRadioButton* RadioButton53;  // "گزارش اسامي"
  QRadioButton* RadioButton55;  // "گزارش علائم"
  QRadioButton* RadioButton56;  // "گزارش ترياژ"
  QRadioButton* RadioButton57;  // "گزارش پزشک"
  QPushButton* Button49;  // "چاپ گزارش"
  QPushButton* Button33;  // "ثبت نتايج"
  QPushButton* Button47;  // "حذف": disabled, nothing enables it
  QPushButton* Button44;  // "بازگشت"
  QTimer* IdleTm;         // the pause in typing before the list runs

 private:
  void buildFilters(QWidget* area);
  void runAnswers();
  void printReport();
  void recordVisit();
  void askDelete();

  db::Connection* conn_;
};

}  // namespace triage
