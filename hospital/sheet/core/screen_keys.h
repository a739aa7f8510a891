#pragma once
#include <QSet>
#include <QString>
#include <QStringList>

// The function keys of the hospital screen "Form38": which button of the open panels a
// key presses.  The screen describes itself by names (the panels' and buttons' own object
// names) and presses what this returns; the rules know nothing of widgets.
namespace hospital {

enum class ScreenKey {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kIns, kCtrlIns, kCtrlDel,
  kShiftF1, kShiftF2, kShiftF3, kShiftF4, kShiftF9,
  kCtrlF1, kCtrlF2,
};

// The screen as a key finds it.  Each set holds object names; a control that does not
// exist is simply absent.  "Open" and "visible" are a control's own flag, whatever its
// parent's state (a panel inside a hidden panel still counts as open).
struct ScreenState {
  QSet<QString> open;     // overlay panels and picker grids shown ("Panel18", "DBGrid6")
  QSet<QString> visible;  // buttons shown ("Button2")
  QSet<QString> enabled;  // buttons and panels enabled ("Button12", "Panel1")

  bool isOpen(const char* name) const { return open.contains(QLatin1String(name)); }
  bool isVisible(const char* name) const { return visible.contains(QLatin1String(name)); }
  bool isEnabled(const char* name) const { return enabled.contains(QLatin1String(name)); }
};

// The buttons a key presses, in the order they are pressed; empty when the key does
// nothing.  Keys whose rules are a first match press at most one button; the others run
// every rule that holds, in order, until a rule says stop.  All rules are read on the
// screen as the key found it.  A button is pressed whether it is shown and enabled or not,
// unless its rule asks for either.
QStringList ButtonsForKey(ScreenKey key, const ScreenState& state);

}  // namespace hospital
