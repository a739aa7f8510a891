#pragma once
#include <QString>

class QWidget;
namespace common {
class MessageWindow;
}

// The goods item is in the coverage list of this sale type already: the insurer
// settings' coverage-list entry refuses a second row with this window ("Form81").  The
// caller is disabled while it is up; "ادامه" enables it again and closes the window.
inline const QString kCoverageListDuplicateMessage =
    QStringLiteral("اين کالا قبلا ثبت گرديده امکان ثبت مجدد نمي باشد.");

common::MessageWindow* ShowCoverageListDuplicate(QWidget* caller);
