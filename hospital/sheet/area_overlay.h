#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace hospital {

// A part of a sheet area that lies over the sheet while it is expanded (the patient
// picker, the goods grid): taken out of its place in the area's layout, where a blank of
// its collapsed size keeps the place so that no strip grows, and laid over the sheet panel
// from that place down to a bottom line the screen gives (the lifecycle strip's top).
// Hides a control; a focus inside it is dropped rather than handed to the next field in
// the tab order, whose entering rules (an edit started, an error box) are no one's intent.
void HideDroppingFocus(QWidget* w);

class AreaOverlay : public QObject {
 public:
  AreaOverlay(QWidget* part, QWidget* sheet, std::function<int()> bottom);

  // Lies over the sheet, wantedHeight high or down to the bottom line, whichever is less.
  void expand(int wantedHeight);
  // Back in its place in the area.
  void collapse();
  bool expanded() const { return expanded_; }
  // True while the part changes parent: the focus events it gets then are no user's.
  bool moving() const { return moving_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void place();

  QWidget* part_;
  QWidget* sheet_;
  std::function<int()> bottom_;
  QPointer<QWidget> home_;
  QWidget* blank_ = nullptr;
  int wanted_ = 0;
  bool expanded_ = false;
  bool moving_ = false;
};

}  // namespace hospital
