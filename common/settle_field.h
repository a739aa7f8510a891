#pragma once

class QWidget;

namespace common {

// Before a document's F1 acts: the field that has the keyboard in the window is settled
// as leaving it would settle it (its own leaving rules run: a percentage becomes the
// discount, a price is checked, a total is worked out), while the keyboard stays there.
// So F1 stores what every field shows, whichever has the keyboard.  False when settling
// put up a message: the key then stops there, as it would after leaving the field by Tab.
bool SettleFocusedField(QWidget* window);

}  // namespace common
