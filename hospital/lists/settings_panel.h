#pragma once
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include "hospital/sheet/screen_context.h"

// "Panel22": the hospital settings, an overlay over the whole screen.  Behind the
// pharmacy's access code typed into "Edit53", "Button43" opens the lists panel "Panel28",
// where the wards, operating rooms and consumables lists are kept.
namespace hospital {

class SettingsPanel : public QFrame {
  Q_OBJECT
 public:
  SettingsPanel(ScreenContext context, QWidget* parent);

  // What "Button26" ("#") does: the panel shown, locked, the access code read afresh.
  void open();

  // Called when "Button27" closes the panel (the screen focuses its ward button).
  std::function<void()> closed;
  // Called as the panel opens: the screen empties its barcode field "Edit161".
  std::function<void()> opening;

  QFrame* Panel28 = nullptr;
  QLineEdit* Edit53 = nullptr;
  QPushButton *Button43 = nullptr, *Button45 = nullptr, *Button27 = nullptr;

 private:
  ScreenContext ctx_;
};

}  // namespace hospital
