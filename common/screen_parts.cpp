#include "common/screen_parts.h"

#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace common::parts {

QString BlankedCaption(const QString& text, int blanks) { return QString(blanks, QLatin1Char(' ')) + text; }

QLineEdit* Field(QWidget* parent, const QString& name, QColor colour, FieldKind kind) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  InstallField(e, kind, colour);
  return e;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

QFrame* Frame(QWidget* parent, const QString& name) {
  auto* f = new QFrame(parent);
  f->setObjectName(name);
  f->setFrameShape(QFrame::StyledPanel);
  return f;
}

QLabel* Label(QWidget* parent, const QString& text) { return new QLabel(RightToLeftCaption(text), parent); }

EventHook::EventHook(QWidget* w, std::function<bool(QEvent*)> handler) : QObject(w), handler_(std::move(handler)) {
  w->installEventFilter(this);
}

void OnLeftByUser(QWidget* field, std::function<void()> action) {
  new EventHook(field, [field, action = std::move(action)](QEvent* e) {
    if (e->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
    if (r != Qt::TabFocusReason && r != Qt::BacktabFocusReason && r != Qt::MouseFocusReason) return false;
    QPointer<QWidget> alive(field);
    QMetaObject::invokeMethod(field, [alive, action] {
      if (alive) action();
    }, Qt::QueuedConnection);
    return false;
  });
}

}  // namespace common::parts
