#pragma once
#include <QFrame>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace triage {

// The call chosen on the records panel for a follow-up visit.
struct VisitCall {
  qint64 call = 0;  // SHOMARH
  QString action;   // "شماره اقدام", "1" unless typed
  QString name, family;
};

// The call records panel ("Panel3" of the triage window): lies over the whole window,
// hidden until "جستجو وچاپ گزارش".
class CallRecordsPanel : public QFrame {
  Q_OBJECT
 public:
  CallRecordsPanel(db::Connection* conn, QWidget* parent);
  // Shows the panel with the focus in the from-date field.
  void open();
  // "ثبت نتايج": the follow-up visit of the selected call.
  std::function<void(const VisitCall&)> onRecordVisit;

 private:
  db::Connection* conn_;
};

}  // namespace triage
