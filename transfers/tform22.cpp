/*
 * Sets up a fixed-text message window that deletes itself once it is closed.
 */
#include "transfers/tform22.h"

#include "transfers/core/transfer_lines.h"

TForm22::TForm22(QWidget* parent)
    : common::MessageWindow(transfers::kDuplicateMessage, QStringLiteral("ادامه"), parent) {
  setObjectName(QStringLiteral("Form22"));
  setAttribute(Qt::WA_DeleteOnClose);
}
