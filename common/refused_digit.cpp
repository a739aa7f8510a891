/*
 * Checks each typed digit before the field takes it, by working out the text it would give and
 * measuring that against a bound. A digit that goes beyond is swallowed, the field is emptied or
 * put back to its text on entry, and a message is shown. The guard is an event filter owned by the
 * field and lives as long as it does.
 */
#include "common/refused_digit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "common/core/money.h"
#include "common/core/typed_text.h"
#include "common/message_window.h"

namespace common {

namespace {

class DigitGuard : public QObject {
 public:
  DigitGuard(QLineEdit* field, const DigitBound& bound) : QObject(field), field_(field), bound_(bound) {
    field->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      // Coming back from a message or a popup is no new entry: the text on entry stays.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) onEntry_ = field_->text();
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<QKeyEvent*>(event);
    const QString t = k->text();
    if (t.isEmpty() || (k->modifiers() & Qt::ControlModifier) || !IsTypedDigit(t.at(0))) return false;
    QString after = field_->text();
    int at = field_->cursorPosition();
    // The digit would replace the selection: with "23" selected in "1234", typing 9 is judged as
    // "194".
    if (field_->hasSelectedText()) {
      at = field_->selectionStart();
      after.remove(at, field_->selectedText().size());
    }
    after.insert(at, LatinDigits(t.left(1)));
    if (!beyond(after)) return false;
    // Set before the message takes the keyboard, so the field never holds what was not typed.
    field_->setText(bound_.after == RefusedDigit::kEmptied ? QString() : onEntry_);
    // The message returns at once, so the field may be gone when it is answered.
    QPointer<QLineEdit> field = field_;
    ShowMessage(field_->window(), RefusedDigitMessage(bound_), QStringLiteral("ادامه"), [field] {
      if (!field) return;
      field->setFocus();
      field->selectAll();
    });
    return true;
  }

 private:
  // Compares digits as text, so a long entry cannot overflow a number. With most 1500, "0200"
  // becomes "200" and passes by its length, while "1600" has equal length and sorts after it. The
  // length limit counts the whole text, separators included; a limit of zero or less is not
  // applied.
  bool beyond(const QString& after) const {
    if (bound_.maxLength > 0 && after.size() > bound_.maxLength) return true;
    if (bound_.most <= 0) return false;
    QString digits;
    for (QChar c : after)
      if (c.isDigit()) digits += c;
    // Leading zeros do not make an amount larger.
    while (digits.size() > 1 && digits.at(0) == QLatin1Char('0')) digits.remove(0, 1);
    const QString most = QString::number(bound_.most);
    return digits.size() > most.size() || (digits.size() == most.size() && digits > most);
  }

  QLineEdit* field_;
  DigitBound bound_;
  QString onEntry_;
};

}  // namespace

void RefuseDigitsBeyond(QLineEdit* field, const DigitBound& bound) { new DigitGuard(field, bound); }

// An amount limit decides the wording even when the length limit was the one exceeded.
QString RefusedDigitMessage(const DigitBound& bound) {
  if (bound.most > 0) return AmountTooLargeRefusal(bound.caption, bound.most);
  const QString what = bound.after == RefusedDigit::kEmptied ? QStringLiteral("؛ عدد پاک شد.") : QStringLiteral(".");
  return QStringLiteral("«%1» حداکثر %2 رقم دارد%3").arg(bound.caption).arg(bound.maxLength).arg(what);
}

}  // namespace common
