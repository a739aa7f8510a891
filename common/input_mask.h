#pragma once
#include <QChar>
#include <QString>

class QLineEdit;

// Edit masks as the screens describe them: "mask;save-literals;blank", for example
// "99999;0; " (up to five digits, only the digits stored, blank shown for an empty place)
// or "9999/99/99;1;-" (a date, the slashes stored, "-" for an empty place).  Qt reads the
// part after the first ";" as its blank character and gives some mask characters other
// meanings, so a mask is always set through these functions, never by setInputMask.
namespace common {

struct EditMask {
  QString qtMask;            // Qt's inputMask, blank character included ("00000; ")
  QString positions;         // one entry per character of the field: 'i' input, 'l' literal
  QChar blank = QLatin1Char(' ');
  bool saveLiterals = true;

  // The text of a field shown as `display` (QLineEdit::displayText()) as it is stored:
  // the typed characters, with the literals only when saveLiterals; an empty place is a
  // blank; without the literals trailing blanks are dropped.
  QString stored(const QString& display) const;
};

// Translates a mask in the "mask;save-literals;blank" notation.  "9" an optional digit,
// "0" a required digit, "L"/"l" letters, "A"/"a" letters or digits, "C"/"c" any
// character, "#" a digit or sign, ">" "<" "<>" case, "!" (no effect on entry), "\" the
// next character is literal; anything else is a literal.  A missing save-literals part
// means 1, a missing blank means " ".
EditMask TranslateEditMask(const QString& mask);

// Sets the mask on a field and remembers it for MaskedText.
void ApplyEditMask(QLineEdit* field, const QString& mask);

// The field's stored value under its mask (its plain text when it has none).
QString MaskedText(const QLineEdit* field);

}  // namespace common
