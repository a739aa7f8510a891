#pragma once
// The fields an operator can type into on a window as it stands: visible, enabled and
// editable line edits, editable combo boxes and plain texts, each once (a combo box's
// line edit stands for its combo box), by object name.  The screens' key walks go over
// them without a list of their own.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>

namespace testsupport {

inline QStringList TypedFieldNames(QWidget* window) {
  QStringList names;
  auto shown = [window](const QWidget* w) { return w->isVisibleTo(window) && w->isEnabledTo(window) && w->isEnabled(); };
  for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
    if (qobject_cast<QComboBox*>(e->parentWidget()) || e->isReadOnly() || !shown(e) || e->objectName().isEmpty())
      continue;
    names << e->objectName();
  }
  for (QComboBox* c : window->findChildren<QComboBox*>())
    if (c->isEditable() && shown(c) && !c->objectName().isEmpty()) names << c->objectName();
  for (QPlainTextEdit* p : window->findChildren<QPlainTextEdit*>())
    if (!p->isReadOnly() && shown(p) && !p->objectName().isEmpty()) names << p->objectName();
  names.sort();
  names.removeDuplicates();
  return names;
}

}  // namespace testsupport
