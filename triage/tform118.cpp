#include "triage/records_windows.h"

namespace triage {

void ShowVisitReport(qint64 call, const QString& action) {
  (void)call;
  (void)action;
}

}  // namespace triage
