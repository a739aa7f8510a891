#pragma once
// The small builders and key rules the reception's areas share.
#include <QColor>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QString>
#include <QTableWidget>

namespace clinic::parts {

inline QFrame* Panel(QWidget* parent, const char* name) {
  auto* p = new QFrame(parent);
  p->setObjectName(QLatin1String(name));
  p->setFrameShape(QFrame::StyledPanel);
  p->setAutoFillBackground(true);
  return p;
}

inline QLineEdit* Field(QWidget* parent, const char* name, int maxLength = 50) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setMaxLength(maxLength);
  return e;
}

inline QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(true);
  return b;
}

// A read-only list of rows: whole rows selected, one at a time.
inline QTableWidget* List(QWidget* parent, const char* name) {
  auto* t = new QTableWidget(parent);
  t->setObjectName(QLatin1String(name));
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setTabKeyNavigation(false);
  return t;
}

// The characters a number field of the reception takes: the digits, the point, the blank,
// Backspace, Enter, Esc and the control characters 16, 17 and 18, and `extra`; any other
// typed character is dropped before it reaches the field.  Keys that type nothing (arrows,
// function keys) pass.
class CharacterFilter : public QObject {
 public:
  CharacterFilter(QWidget* field, QString extra) : QObject(field), extra_(std::move(extra)) {
    field->installEventFilter(this);
  }
  static bool Allowed(QChar c, const QString& extra) {
    const ushort u = c.unicode();
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char(' ') ||
           u == 8 || u == 13 || u == 27 || u == 16 || u == 17 || u == 18 || extra.contains(c);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const QString text = static_cast<QKeyEvent*>(e)->text();
    if (text.isEmpty()) return false;
    for (QChar c : text)
      if (!Allowed(c, extra_)) return true;
    return false;
  }

 private:
  QString extra_;
};

// The amount fields' colours: light yellow with the window's text while they have the
// focus, dark blue with light blue figures otherwise.
class AmountColours : public QObject {
 public:
  explicit AmountColours(QLineEdit* field) : QObject(field), field_(field) {
    field->installEventFilter(this);
    paint(false);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) paint(true);
    else if (e->type() == QEvent::FocusOut) paint(false);
    return false;
  }

 private:
  void paint(bool focused) {
    QPalette p = field_->palette();
    p.setColor(QPalette::Base, focused ? QColor(244, 239, 138) : QColor(0, 0, 108));
    p.setColor(QPalette::Text, focused ? field_->window()->palette().color(QPalette::WindowText) : QColor(12, 182, 211));
    field_->setPalette(p);
  }
  QLineEdit* field_;
};

}  // namespace clinic::parts
