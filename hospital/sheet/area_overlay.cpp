/*
 * Moves a widget out of its layout onto the sheet and back. While it is out, a blank holds its
 * slot and the geometry is computed from that blank, so the overlay follows when the sheet is
 * resized or laid out again.
 */
#include "hospital/sheet/area_overlay.h"

#include <QEvent>
#include <QLayout>
#include <algorithm>

#include <QApplication>

namespace hospital {

void HideDroppingFocus(QWidget* w) {
  QWidget* focus = QApplication::focusWidget();
  if (focus && (focus == w || w->isAncestorOf(focus))) focus->clearFocus();
  w->hide();
}

AreaOverlay::AreaOverlay(QWidget* part, QWidget* sheet, std::function<int()> bottom)
    : QObject(part), part_(part), sheet_(sheet), bottom_(std::move(bottom)) {
  sheet_->installEventFilter(this);
}

void AreaOverlay::expand(int wantedHeight) {
  wanted_ = wantedHeight;
  if (expanded_) {
    place();
    return;
  }
  home_ = part_->parentWidget();
  if (!home_ || !home_->layout()) return;
  moving_ = true;
  // Changing the parent loses the focus, so a focus inside the part is remembered and given back
  // after show().
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus != part_ && !part_->isAncestorOf(focus)) focus = nullptr;
  if (!blank_) blank_ = new QWidget(home_);
  blank_->setFixedHeight(part_->height());
  blank_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // replaceWidget() hands the old layout item to the caller; deleting it leaves the widget alive.
  if (QLayoutItem* item = home_->layout()->replaceWidget(part_, blank_)) delete item;
  blank_->show();
  part_->setParent(sheet_);
  expanded_ = true;
  place();
  part_->show();
  part_->raise();
  if (focus) focus->setFocus();
  moving_ = false;
}

void AreaOverlay::collapse() {
  if (!expanded_) return;
  moving_ = true;
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus != part_ && !part_->isAncestorOf(focus)) focus = nullptr;
  // Cleared before the move, so a sheet event during it no longer repositions the part.
  expanded_ = false;
  part_->setParent(home_);
  if (home_ && home_->layout())
    if (QLayoutItem* item = home_->layout()->replaceWidget(blank_, part_)) delete item;
  blank_->hide();
  part_->show();
  if (focus) focus->setFocus();
  moving_ = false;
}

void AreaOverlay::place() {
  if (!expanded_ || !blank_) return;
  const QPoint at = blank_->mapTo(sheet_, QPoint(0, 0));
  const int room = bottom_ ? bottom_() - at.y() : sheet_->height() - at.y();
  // The blank's height is the floor: with wanted_ 300 and a blank of 40, room 220 gives 220 and
  // room 20 gives 40.
  part_->setGeometry(at.x(), at.y(), blank_->width(), std::max(blank_->height(), std::min(wanted_, room)));
}

bool AreaOverlay::eventFilter(QObject* watched, QEvent* e) {
  if (watched == sheet_ && expanded_ && (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest))
    place();
  return false;
}

}  // namespace hospital
