#include "common/settle_field.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include "common/message_window.h"

namespace common {

namespace {

// A field the operator types into; buttons, lists and grids have nothing to settle.
bool IsTypedField(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w);
}

}  // namespace

bool SettleFocusedField(QWidget* window) {
  if (!window) return true;
  QPointer<QWidget> field = QApplication::focusWidget();
  if (!field || field->window() != window->window() || !IsTypedField(field)) return true;
  // A combo box's line edit stands for its combo box, whose filters know the field.
  if (auto* combo = qobject_cast<QComboBox*>(field->parentWidget()); combo && combo->lineEdit() == field) field = combo;
  const int before = MessagesShown();
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(field, &out);
  // A field's leaving may go on after the event, queued to the field (the header's fields
  // go on as Enter does): it runs now, before the key acts.
  if (field) QCoreApplication::sendPostedEvents(field, QEvent::MetaCall);
  // The keyboard stays in the field when its leaving moved it nowhere else.
  if (field && QApplication::focusWidget() == field.data()) {
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(field, &in);
  }
  return MessagesShown() == before && window->isEnabled();
}

}  // namespace common
