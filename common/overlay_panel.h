#pragma once
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QRect>
#include <functional>

class QWidget;

namespace common {

// A panel that lies over a region of its window instead of taking room in the window's
// layout, so that the window never grows when the panel opens.  Shown, it takes the
// region whole, or the strip at the region's foot as tall as the panel needs (kFoot; the
// region's whole height at most); it follows the region as the window is laid out and
// resizes, and is raised above what it covers.  The region is asked each time, in the
// coordinates of the panel's parent.
enum class OverRegion { kWhole, kFoot };
void LayOver(QWidget* panel, std::function<QRect()> region, OverRegion how, QWidget* follow);

// A panel that takes the place of other parts of its window while it shows (the details
// of a row in place of the search and the list): however it comes to show, what it
// replaces goes first, before the window is laid out again, so that the window never
// holds both; hidden, what it hid comes back.
class PanelInPlace : public QFrame {
 public:
  explicit PanelInPlace(QWidget* parent) : QFrame(parent) {}
  void takesPlaceOf(const QList<QWidget*>& replaced);
  void setVisible(bool visible) override;

 private:
  QList<QPointer<QWidget>> replaced_;
  QList<QPointer<QWidget>> hid_;
};

// The region of the window that a widget takes (its rect in its window's coordinates).
QRect RegionOf(const QWidget* area, const QWidget* in);

}  // namespace common
