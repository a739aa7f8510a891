#pragma once
// Drives a screen through its keys, as the operator at the counter does: keys and typed
// characters go to the control that has the focus (the screen itself when none has it).
// A list takes a press of the mouse at a point of it (a row, or off the rows), and a
// window the close its title bar sends.
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QTableView>
#include <QWidget>
#include <QWindow>
#include <optional>

namespace testsupport {

// Points of a list's viewport where a press of the mouse lands.
// The middle of a row, in its first column shown; none when the list has no such row.
inline std::optional<QPoint> RowPoint(const QAbstractItemView* list, int row) {
  if (!list->model() || row < 0 || row >= list->model()->rowCount()) return std::nullopt;
  int column = 0;
  if (const auto* table = qobject_cast<const QTableView*>(list))
    while (column < list->model()->columnCount() && table->isColumnHidden(column)) ++column;
  return list->visualRect(list->model()->index(row, column)).center();
}
// Below the last row (the list's empty part; the middle of the viewport when it is
// empty); none when the rows fill the viewport to its bottom.
inline std::optional<QPoint> BelowLastRowPoint(const QAbstractItemView* list) {
  const QWidget* view = list->viewport();
  const int rows = list->model() ? list->model()->rowCount() : 0;
  int bottom = -1;
  if (rows > 0) bottom = list->visualRect(list->model()->index(rows - 1, 0)).bottom();
  if (bottom + 4 >= view->height()) return std::nullopt;
  return QPoint(view->width() / 2, (bottom + 1 + view->height()) / 2);
}
// Beyond the last column, on the first row's height (left of it in a list laid right to
// left); none when the columns fill the viewport's width or the list has no row.
inline std::optional<QPoint> RightOfLastColumnPoint(const QAbstractItemView* list) {
  const QWidget* view = list->viewport();
  const auto* table = qobject_cast<const QTableView*>(list);
  if (!table || !list->model() || list->model()->rowCount() == 0) return std::nullopt;
  const int length = table->horizontalHeader()->length() - table->horizontalHeader()->offset();
  if (length + 4 >= view->width()) return std::nullopt;
  const int y = list->visualRect(list->model()->index(0, 0)).center().y();
  const int x = list->isRightToLeft() ? (view->width() - length) / 2 : (length + view->width()) / 2;
  return QPoint(x, y);
}

// A click of the left button at this point of the list's viewport (RowPoint,
// BelowLastRowPoint, RightOfLastColumnPoint).
inline void PressAt(QAbstractItemView* list, QPoint at) {
  QWidget* view = list->viewport();
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
  }
  QApplication::processEvents();
}

// The close of the window's title bar (or Alt+F4), as the window manager sends it: to the
// native window, so that it arrives as a spontaneous close through the window's closeEvent.
inline void CloseByTitleBar(QWidget* window) {
  window = window->window();
  if (!window->windowHandle()) window->winId();
  QCloseEvent close;
  QApplication::sendEvent(window->windowHandle(), &close);
  QApplication::processEvents();
}

class ScreenDriver {
 protected:
  QWidget* focused() const { return QApplication::focusWidget() ? QApplication::focusWidget() : screen_; }
  void key(int k, QWidget* to = nullptr) const { key(k, Qt::NoModifier, to); }
  // A key with Shift, Control or Alt held.
  void key(int k, Qt::KeyboardModifiers modifiers, QWidget* to = nullptr) const {
    QKeyEvent press(QEvent::KeyPress, k, modifiers);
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
