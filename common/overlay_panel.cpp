/*
 * Keeps a panel laid over a region by watching events instead of using a layout, and lets a panel
 * swap places with other widgets. LayOver attaches a filter that the panel owns; show, move,
 * resize and layout events of the panel or the followed widget make it ask for the region again.
 * PanelInPlace remembers what it hid, so that hiding it restores just that.
 */
#include "common/overlay_panel.h"

#include <QEvent>
#include <algorithm>
#include <utility>
#include <QPointer>
#include <QWidget>

namespace common {

namespace {

class OverlayFollower : public QObject {
 public:
  OverlayFollower(QWidget* panel, std::function<QRect()> region, OverRegion how, QWidget* follow)
      : QObject(panel), panel_(panel), region_(std::move(region)), how_(how), follow_(follow) {
    panel->installEventFilter(this);
    if (follow) follow->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::ShowToParent:
      case QEvent::Resize:
      case QEvent::Move:
      case QEvent::LayoutRequest:
        if (watched == panel_ || watched == follow_.data()) place();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void place() {
    // Setting the geometry of a shown panel sends move and resize events back into this filter at
    // once; the flag stops them from placing it again.
    if (placing_ || panel_->isHidden()) return;
    placing_ = true;
    const QRect r = region_();
    QSize s = r.size();
    if (how_ == OverRegion::kFoot) {
      s.setHeight(std::min(r.height(), panel_->sizeHint().expandedTo(panel_->minimumSizeHint()).height()));
    }
    // QRect's bottom is top + height - 1, hence the + 1. A region from 100, 300 high, has bottom
    // 399; a panel needing 80 starts at 320.
    const QRect at(QPoint(r.left(), how_ == OverRegion::kFoot ? r.bottom() + 1 - s.height() : r.top()), s);
    if (panel_->geometry() != at) panel_->setGeometry(at);
    panel_->raise();
    placing_ = false;
  }

  QWidget* panel_;
  std::function<QRect()> region_;
  OverRegion how_;
  QPointer<QWidget> follow_;
  bool placing_ = false;
};

}  // namespace

void PanelInPlace::takesPlaceOf(const QList<QWidget*>& replaced) {
  replaced_.clear();
  for (QWidget* w : replaced) replaced_ << QPointer<QWidget>(w);
}

void PanelInPlace::setVisible(bool visible) {
  if (visible && isHidden()) {
    for (const QPointer<QWidget>& w : replaced_)
      if (w && !w->isHidden()) {
        // Only widgets not already hidden are noted, so one hidden for another reason stays hidden
        // afterwards.
        hid_ << w;
        w->hide();
      }
  }
  const bool wasHidden = isHidden();
  QFrame::setVisible(visible);
  if (!visible && !wasHidden) {
    const QList<QPointer<QWidget>> back = std::exchange(hid_, {});
    for (const QPointer<QWidget>& w : back)
      if (w) w->show();
  }
}

void LayOver(QWidget* panel, std::function<QRect()> region, OverRegion how, QWidget* follow) {
  panel->setAutoFillBackground(true);
  new OverlayFollower(panel, std::move(region), how, follow);
}

QRect RegionOf(const QWidget* area, const QWidget* in) { return QRect(area->mapTo(in, QPoint(0, 0)), area->size()); }

}  // namespace common
