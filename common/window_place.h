#pragma once
// Where a window opens: centred over the window that opened it.
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace common {

// Moves a window so that it lies centred over its caller's window (on the primary
// screen's centre without a visible caller), kept whole within that screen's free area.
// Called before the window is shown; the size it has then is the size it opens with.
inline void CentreOver(QWidget* window, const QWidget* caller) {
  if (!window) return;
  const QWidget* over = caller && caller->isVisible() ? caller->window() : nullptr;
  const QScreen* screen = over ? over->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  // move() places the frame.  Before the first show the window has none yet: it will
  // get one like its caller's.
  QSize size = window->frameGeometry().size();
  if (size == window->size() && over) size += over->frameGeometry().size() - over->geometry().size();
  QRect place(QPoint(0, 0), size);
  place.moveCenter(over ? over->frameGeometry().center() : room.center());
  place.moveLeft(qBound(room.left(), place.left(), qMax(room.left(), room.right() + 1 - size.width())));
  place.moveTop(qBound(room.top(), place.top(), qMax(room.top(), room.bottom() + 1 - size.height())));
  window->move(place.topLeft());
}

}  // namespace common
