#pragma once
#include <QString>

class QLineEdit;

namespace common {

// What an amount or count field holds after a digit it refuses: never a figure the
// operator did not type whole.  A field with a length rule of its own is emptied; any
// other goes back to the text it held when the operator entered it.  Either way the
// refusal is told in Persian and the keyboard comes back to the field, its text selected.
enum class RefusedDigit { kEmptied, kTextOnEntry };

struct DigitBound {
  QString caption;      // the field's caption, for the message
  int maxLength = 0;    // the most characters the field takes; 0: no such rule
  qint64 most = 0;      // the largest amount it takes; 0: no such rule
  RefusedDigit after = RefusedDigit::kTextOnEntry;
};

// Installs the rule on a field: a typed digit (Latin, Persian or Arabic-Indic) that would
// take the field beyond its bound is refused as it is typed.
void RefuseDigitsBeyond(QLineEdit* field, const DigitBound& bound);

// The message told for a digit refused by the bound.
QString RefusedDigitMessage(const DigitBound& bound);

}  // namespace common
