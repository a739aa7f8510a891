#pragma once
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "common/screen_conventions.h"

// The named controls of the till's own windows (cash book, attendance).
namespace till {

// A line edit with its object name: a read-only one stays out of the Tab order, the others
// follow the conventions of their kind; Latin fields run left to right.
inline QLineEdit* Field(QWidget* parent, const char* name, common::FieldKind kind, bool readOnly = false) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  if (readOnly) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
  } else {
    common::InstallField(e, kind);
  }
  if (kind == common::FieldKind::Latin) e->setLayoutDirection(Qt::LeftToRight);
  return e;
}

inline QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  return b;
}

}  // namespace till
