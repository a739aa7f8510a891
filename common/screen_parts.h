#pragma once
#include <QColor>
#include <QObject>
#include <QString>
#include <functional>

#include "common/screen_conventions.h"

class QEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The pieces the document screens (transfer, purchase return) are built of: named
// controls as the screens' own names call them, and a hook on one widget's events.
namespace common::parts {

// A window caption pushed to the right by leading blanks.
QString BlankedCaption(const QString& text, int blanks);
// A line edit with its object name, its resting colour and the conventions of its kind.
QLineEdit* Field(QWidget* parent, const QString& name, QColor colour, FieldKind kind = FieldKind::Latin);
QPushButton* Button(QWidget* parent, const QString& name, const QString& caption);
// A panel with its object name and a frame.
QFrame* Frame(QWidget* parent, const QString& name);
// A right-to-left label (the colon convention of RightToLeftCaption).
QLabel* Label(QWidget* parent, const QString& text);

// Runs a handler for the events of one widget; the handler says whether it took the event.
// It lives as long as the widget.
class EventHook : public QObject {
 public:
  EventHook(QWidget* w, std::function<bool(QEvent*)> handler);
  bool eventFilter(QObject*, QEvent* e) override { return handler_(e); }

 private:
  std::function<bool(QEvent*)> handler_;
};

// The focus leaving a field by Tab, Shift+Tab or the mouse (not by the program, nor by
// another window coming up) runs action once the focus has moved.
void OnLeftByUser(QWidget* field, std::function<void()> action);

}  // namespace common::parts
