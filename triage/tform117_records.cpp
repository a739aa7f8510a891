#include "triage/tform117_records.h"

namespace triage {

CallRecordsPanel::CallRecordsPanel(db::Connection* conn, QWidget* parent) : QFrame(parent), conn_(conn) {
  setObjectName(QStringLiteral("Panel3"));
  hide();
}

void CallRecordsPanel::open() {
  show();
  raise();
}

}  // namespace triage
