#pragma once
// Drives a screen through its keys, as the operator at the counter does: keys and typed
// characters go to the control that has the focus (the screen itself when none has it).
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace testsupport {

class ScreenDriver {
 protected:
  QWidget* focused() const { return QApplication::focusWidget() ? QApplication::focusWidget() : screen_; }
  void key(int k, QWidget* to = nullptr) const {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(to ? to : focused(), &press);
    QApplication::processEvents();
  }
  void type(const QString& text) const {
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(focused(), &press);
    }
    QApplication::processEvents();
  }
  bool focusIn(QWidget* w) const {
    QWidget* f = focused();
    return f == w || w->isAncestorOf(f);
  }

  QWidget* screen_ = nullptr;  // the screen driven, set once it is built
};

}  // namespace testsupport
