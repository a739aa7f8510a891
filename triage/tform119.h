#pragma once
#include <QWidget>

#include "triage/tform117_records.h"

namespace db {
class Connection;
}

namespace triage {

// The physician's follow-up visit of a triage call.
class TForm119 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm119(db::Connection* conn, QWidget* parent = nullptr);
  // Shows the window for the call and action number chosen on the records panel.
  void openFor(const VisitCall& call);

 private:
  db::Connection* conn_;
};

extern TForm119* Form119;

}  // namespace triage
