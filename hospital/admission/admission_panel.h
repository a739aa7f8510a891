#pragma once
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include "hospital/sheet/screen_context.h"

// "Panel18": the admission panel of the hospital screen, an overlay over the sheet.  It
// admits inpatients, lists and searches the stays, discharges a stay, reviews, corrects
// and deletes one and reopens a discharged one under the access code.  Its states (entry,
// discharge, review, edit) are one value every key and button asks.
namespace hospital {

class AdmissionPanel : public QFrame {
  Q_OBJECT
 public:
  enum class Mode { kEntry, kDischarge, kReview, kEdit };

  AdmissionPanel(ScreenContext context, QWidget* parent);

  // What "Button30" (Shift+F4 پذيرش) does: the sheet abandoned, the panel shown in the
  // entry state over fresh stays and the first free file number.
  void open();
  // The screen's clock: the admission and discharge time fields.
  void clockTick(const QString& time);
  Mode mode() const { return mode_; }

  // Called when "Button39" closes the panel (the screen focuses its ward button).
  std::function<void()> closed;

  // The controls the screen's function keys read and press (their own visible and
  // enabled flags; a key presses a button also while it is hidden or disabled unless its
  // rule asks otherwise).
  QFrame* Panel46 = nullptr;  // the notes panel
  QPushButton *Button34 = nullptr, *Button47 = nullptr, *Button31 = nullptr, *Button40 = nullptr,
              *Button37 = nullptr, *Button38 = nullptr, *Button41 = nullptr, *Button35 = nullptr,
              *Button39 = nullptr, *Button49 = nullptr, *Button36 = nullptr, *Button71 = nullptr,
              *Button72 = nullptr, *Button73 = nullptr, *Button74 = nullptr;
  QLineEdit* Edit9 = nullptr;

 private:
  ScreenContext ctx_;
  Mode mode_ = Mode::kEntry;
};

}  // namespace hospital
