#pragma once
// What a window left drawn of the controls it hid.  A control hidden while its window
// shows leaves its place to be painted again (by the window, or whatever lies there); a
// window hidden before that paint keeps the old picture of the control, and shows it where
// nothing else paints when it opens again, whatever its controls say.  The places come
// from the window itself: every control it hides while it shows.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRect>
#include <QRegion>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "tests/support/control_snapshot.h"

namespace testsupport {

class UnpaintedPlaces : public QObject {
 public:
  explicit UnpaintedPlaces(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
  ~UnpaintedPlaces() override { qApp->removeEventFilter(this); }
  UnpaintedPlaces(const UnpaintedPlaces&) = delete;
  UnpaintedPlaces& operator=(const UnpaintedPlaces&) = delete;

  // The controls hidden since the watch began whose place was not painted again: when the
  // window has hidden, as it stood then; else as it stands now.
  QStringList left() const { return windowHidden_ ? leftWhenHidden_ : unpainted(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint && event->type() != QEvent::Hide) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != window_) return false;
    if (event->type() == QEvent::Paint) {
      const QRegion painted = static_cast<QPaintEvent*>(event)->region().translated(w->mapTo(window_, QPoint(0, 0)));
      for (Place& p : places_) p.painted += painted;
    } else if (w == window_) {
      if (!windowHidden_) leftWhenHidden_ = unpainted();
      windowHidden_ = true;
    } else if (w->isHidden() && w->parentWidget() && w->parentWidget()->isVisible()) {
      // Hidden itself while it showed: its place within what its panels show.
      QRect r(w->mapTo(window_, QPoint(0, 0)), w->size());
      for (const QWidget* p = w->parentWidget(); p && p != window_; p = p->parentWidget())
        r &= QRect(p->mapTo(window_, QPoint(0, 0)), p->size());
      r &= window_->rect();
      if (!r.isEmpty()) places_.push_back({ControlName(w, window_), r, {}});
    }
    return false;
  }

 private:
  struct Place {
    QString control;
    QRect rect;
    QRegion painted;  // painted since it was hidden
  };
  QStringList unpainted() const {
    QStringList out;
    for (const Place& p : places_)
      if (!(QRegion(p.rect) - p.painted).isEmpty() && !out.contains(p.control)) out << p.control;
    return out;
  }
  QWidget* window_;
  std::vector<Place> places_;
  bool windowHidden_ = false;
  QStringList leftWhenHidden_;
};

}  // namespace testsupport
