/*
 * Builds the duplicate-item notice, which TForm19 creates at the first duplicate and
 * DestroyReturnWindows deletes.
 */
#include "returns/tform14.h"

#include "common/screen_conventions.h"
#include "returns/core/return_lines.h"

TForm14* Form14 = nullptr;

TForm14::TForm14(QWidget* parent)
    : common::MessageWindow(returns::kDuplicateMessage, QStringLiteral("ادامه"), parent) {
  setObjectName(QStringLiteral("Form14"));
  common::ScaleFormToScreen(this);
}
