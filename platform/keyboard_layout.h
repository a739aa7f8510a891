#pragma once
#include <QString>
#include <functional>

// Keyboard layouts as the screens ask for them: "00000429" (Persian) and "00000409"
// (US English).  This machine's window system offers no per-program layout switch, so
// an activation records the request (the handle of the last activated layout) and runs
// the installed switcher, if a site installs one.  Nothing is ever unloaded.
namespace platform {

inline constexpr const char* kPersianLayout = "00000429";
inline constexpr const char* kEnglishLayout = "00000409";

// Activates the layout and returns its handle (a number derived from the identifier).
quintptr ActivateKeyboardLayout(const QString& layoutId);

// The identifier of the layout activated last ("" before the first activation).
QString ActiveKeyboardLayout();
// How many activations have been requested since start (tests read it).
int KeyboardLayoutActivations();

// A site may install a real switcher (for example one that calls the window system).
using LayoutSwitcher = std::function<void(const QString& layoutId)>;
void SetKeyboardLayoutSwitcher(LayoutSwitcher switcher);

}  // namespace platform
