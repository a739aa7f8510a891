/*
 * Hooks a field's key presses and answers a typed character other than a digit with a message over
 * the field's window.
 */
#include "common/digits_only.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "common/core/typed_text.h"
#include "common/message_window.h"
#include "common/screen_parts.h"

namespace common {

void RefuseNonDigits(QLineEdit* field, const QString& caption) {
  new parts::EventHook(field, [field, caption](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    const QString t = k->text();
    // Backspace (8) and Enter (13) arrive as characters below 32 and pass, as do Ctrl shortcuts.
    if (t.isEmpty() || (k->modifiers() & Qt::ControlModifier) || t.at(0).unicode() < 32 || IsTypedDigit(t.at(0)))
      return false;
    ShowMessage(field->window(), IsMinusSign(t.at(0)) ? MinusRefusal(caption) : DigitsOnlyRefusal(caption));
    return true;
  });
}

}  // namespace common
