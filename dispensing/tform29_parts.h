#pragma once
// Small builders of the dispensing screen's controls, shared by its source files.
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace tform29parts {

// An edit named as the rest of the program knows it.  A visible edit keeps room for a
// few characters however many controls share its strip.
inline QLineEdit* field(QWidget* parent, const char* name, bool readOnly = false, bool hidden = false) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setReadOnly(readOnly);
  e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 5);
  if (hidden) e->hide();
  return e;
}

inline QFrame* panel(QWidget* parent, const char* name, bool hidden = false) {
  auto* p = new QFrame(parent);
  p->setObjectName(QLatin1String(name));
  p->setFrameShape(QFrame::StyledPanel);
  if (hidden) p->hide();
  return p;
}

inline QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  return b;
}

inline QCheckBox* check(QWidget* parent, const char* name, const QString& caption = QString(), bool ticked = false) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(QLatin1String(name));
  c->setChecked(ticked);
  return c;
}

}  // namespace tform29parts
