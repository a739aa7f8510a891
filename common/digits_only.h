#pragma once
#include <QString>

class QLineEdit;

namespace common {

// A field of digits alone (a percentage, a ceiling): any other character typed is refused
// with a word naming the field by its caption (a minus as a minus), never taken or
// dropped in silence; the keyboard stays in the field.
void RefuseNonDigits(QLineEdit* field, const QString& caption);

}  // namespace common
