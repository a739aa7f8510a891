#include "triage/tform119.h"

namespace triage {

TForm119* Form119 = nullptr;

TForm119::TForm119(db::Connection* conn, QWidget* parent) : QWidget(parent), conn_(conn) {
  setObjectName(QStringLiteral("Form119"));
  Form119 = this;
}

void TForm119::openFor(const VisitCall& call) {
  (void)call;
  show();
}

}  // namespace triage
