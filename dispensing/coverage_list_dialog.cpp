/*
 * Shows the refusal of a duplicate coverage row in the shared message window and returns that
 * window named "Form81".
 */
#include "dispensing/coverage_list_dialog.h"

#include "common/message_window.h"

common::MessageWindow* ShowCoverageListDuplicate(QWidget* caller) {
  common::MessageWindow* w = common::ShowMessage(caller, kCoverageListDuplicateMessage, QStringLiteral("ادامه"));
  w->setObjectName(QStringLiteral("Form81"));
  return w;
}
