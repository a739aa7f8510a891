// The hospital screen's function keys: which button each key presses for the panels open
// and the buttons shown or enabled, over the rules' main paths and the cases where a key
// must do nothing or must pass over a panel.
#include <gtest/gtest.h>

#include "hospital/sheet/core/screen_keys.h"

namespace {

using hospital::ScreenKey;

// One row of the table: a key, the state of the screen when it is pressed, and the buttons
// expected in answer. Rows are filled by position and the last four members share one type, so
// swapping two lists still compiles and silently changes what the row tests. Keep the member order
// in step with kCases.
struct KeyCase {
  // Printed when the row fails, and the readable way to tell rows apart, since the suite gives its
  // cases no names of their own.
  const char* what;
  // Combinations with Shift or Ctrl are separate enumerators, such as kShiftF3 and kCtrlIns, so
  // one value describes the whole key press.
  ScreenKey key;
  // The three lists are independent: a name in one implies nothing about the others, and a row
  // gives only the names its case needs. They are not limited to one kind of control: open also
  // takes grids such as DBGrid26, and enabled takes Panel1 for the F12 rows.
  QStringList open, visible, enabled;
  // Empty means that the key must do nothing. A button expected here need not appear in visible or
  // enabled: F3 with all three lists empty still expects Button6.
  QStringList pressed;
};

// The bare sheet as the screen starts: no sheet, "F9 انصراف" and "F5 جستجو" shown, the line
// panel disabled.
const QStringList kIdleVisible = {"Button2", "Button9", "Button1", "Button5"};
// Differs from kIdleVisible only by Button6, which is enabled without being shown. Passing this
// list or an empty one separates the two F5 rows: with it Button9 is pressed, without it nothing
// is.
const QStringList kIdleEnabled = {"Button2", "Button9", "Button1", "Button5", "Button6"};

// Turns a row's lists into the state that the key rules read. Nothing is filled in or checked: a
// name missing from a list is simply absent from the state, so a row must spell out each condition
// its rule depends on.
hospital::ScreenState State(const KeyCase& c) {
  // Built afresh on each call, so no row can inherit names from the one before.
  hospital::ScreenState s;
  for (const QString& n : c.open) s.open.insert(n);
  for (const QString& n : c.visible) s.visible.insert(n);
  for (const QString& n : c.enabled) s.enabled.insert(n);
  return s;
}

// Many rows work as contrasts that change one condition. With Panel8 open, F9 expects Button10;
// adding Panel14 moves it to Button17, while adding DBGrid26 leaves nothing to press. Shown
// buttons can also mark the mode: on Panel18, F9 gives Button39 while Button34 is shown and
// Button49 otherwise. Several rows show competing buttons to fix precedence: F1 with Button7,
// Button8 and Button3 shown must choose Button7, and opening Panel46 over Panel18 must give
// Button73 although Button34 is shown. When a rule changes, update both sides of its contrast, or
// the remaining row may pass for the wrong reason.
const KeyCase kCases[] = {
    // F9: the innermost open panel's way back, else the sheet's own.
    {"F9 on the bare sheet cancels it", ScreenKey::kF9, {}, kIdleVisible, kIdleEnabled, {"Button2"}},
    {"F9 in deletion mode leaves it", ScreenKey::kF9, {}, {"Button7", "Button8", "Button9"}, {}, {"Button8"}},
    {"F9 while a stored sheet is edited goes back", ScreenKey::kF9, {}, {"Button14", "Button12", "Button6"}, {},
     {"Button14"}},
    {"F9 with the settings open is the sheet's cancel", ScreenKey::kF9, {"Panel22"}, kIdleVisible, kIdleEnabled,
     {"Button2"}},
    {"F9 with the settings' lists open is the sheet's cancel", ScreenKey::kF9, {"Panel22", "Panel28"}, kIdleVisible,
     kIdleEnabled, {"Button2"}},
    {"F9 with nothing shown does nothing", ScreenKey::kF9, {}, {}, {}, {}},
    {"F9 on the admission entry closes it", ScreenKey::kF9, {"Panel18"}, {"Button34", "Button2"}, {}, {"Button39"}},
    {"F9 on the admission after the entry", ScreenKey::kF9, {"Panel18"}, {"Button2"}, {}, {"Button49"}},
    {"F9 on the notes inside the admission", ScreenKey::kF9, {"Panel18", "Panel46"}, {"Button34"}, {}, {"Button72"}},
    {"F9 in the archive", ScreenKey::kF9, {"Panel8"}, {"Button2"}, {}, {"Button10"}},
    {"F9 in the archive with its picker shown", ScreenKey::kF9, {"Panel8", "DBGrid26"}, {"Button2"}, {}, {}},
    {"F9 in a coverage list with its picker shown", ScreenKey::kF9, {"Panel8", "Panel41", "Panel42", "DBGrid19"}, {},
     {}, {}},
    {"F9 in a coverage list", ScreenKey::kF9, {"Panel8", "Panel41", "Panel42"}, {}, {}, {"Button60"}},
    {"F9 in the reports inside the archive", ScreenKey::kF9, {"Panel8", "Panel14"}, {}, {}, {"Button17"}},
    {"F9 on the print options", ScreenKey::kF9, {"Panel16"}, {"Button2"}, {}, {"Button23"}},
    // F1: registration on the sheet, the panels' own records elsewhere.
    {"F1 registers the sheet", ScreenKey::kF1, {}, {"Button3", "Button2", "Button6"}, {}, {"Button3"}},
    {"F1 in deletion mode deletes the line", ScreenKey::kF1, {}, {"Button7", "Button8", "Button3"}, {}, {"Button7"}},
    {"F1 re-registers an edit while enabled", ScreenKey::kF1, {}, {"Button12"}, {"Button12"}, {"Button12"}},
    {"F1 with the edit's button disabled does nothing", ScreenKey::kF1, {}, {"Button12"}, {}, {}},
    {"F1 on the bare sheet does nothing", ScreenKey::kF1, {}, kIdleVisible, kIdleEnabled, {}},
    {"F1 on the admission entry admits", ScreenKey::kF1, {"Panel18"},
     {"Button37", "Button47", "Button34", "Button3"}, {}, {"Button34"}},
    {"F1 on the discharge records it", ScreenKey::kF1, {"Panel18"}, {"Button31", "Button37", "Button47"}, {},
     {"Button31"}},
    {"F1 on the stay edit records it", ScreenKey::kF1, {"Panel18"}, {"Button38"}, {}, {"Button38"}},
    {"F1 on the notes stops there", ScreenKey::kF1, {"Panel18", "Panel46"}, {"Button37", "Button47", "Button34"}, {},
     {"Button73"}},
    {"F1 in the reports with its key disabled", ScreenKey::kF1, {"Panel8", "Panel14"}, {"Button75"}, {}, {}},
    {"F1 on the coverage lists", ScreenKey::kF1, {"Panel8", "Panel41"}, {"Button3"}, {}, {"Button62"}},
    {"F1 on one insurer's coverage list", ScreenKey::kF1, {"Panel8", "Panel41", "Panel42"}, {}, {}, {"Button57"}},
    // F3: a line's deletion on the sheet, even while its button is disabled.
    {"F3 on the sheet enters deletion mode", ScreenKey::kF3, {}, {"Button6"}, {"Button6"}, {"Button6"}},
    {"F3 presses the disabled, hidden line deletion", ScreenKey::kF3, {}, {}, {}, {"Button6"}},
    {"F3 in the archive deletes the sheet", ScreenKey::kF3, {"Panel8"}, {"Button6"}, {}, {"Button11"}},
    {"F3 on the admission deletes the stay", ScreenKey::kF3, {"Panel18"}, {"Button6"}, {}, {"Button41"}},
    {"F3 on a coverage list", ScreenKey::kF3, {"Panel8", "Panel41", "Panel44"}, {}, {}, {"Button68"}},
    // A lookup or list over the archive hides its selected sheet: its keys leave it alone.
    {"F3 over the drug lookup", ScreenKey::kF3, {"Panel8", "Panel38"}, {}, {"Button11"}, {}},
    {"F3 on the coverage menu", ScreenKey::kF3, {"Panel8", "Panel41"}, {}, {"Button11"}, {}},
    {"F7 over the drug lookup", ScreenKey::kF7, {"Panel8", "Panel38"}, {}, {"Button15"}, {}},
    {"F8 over the drug lookup", ScreenKey::kF8, {"Panel8", "Panel38"}, {}, {"Button13"}, {}},
    {"Ins over the drug lookup", ScreenKey::kIns, {"Panel8", "Panel38"}, {}, {}, {}},
    {"F3 in the reports with its key disabled stops", ScreenKey::kF3, {"Panel8", "Panel14"}, {}, {}, {}},
    // F12: only while the line panel is enabled.
    {"F12 with the line panel disabled does nothing", ScreenKey::kF12, {}, {"Button55"}, {}, {}},
    {"F12 opens the barcode strip", ScreenKey::kF12, {}, {"Button55"}, {"Panel1"}, {"Button55"}},
    {"F12 closes the barcode strip", ScreenKey::kF12, {"Panel54"}, {}, {"Panel1"}, {"Button93"}},
    // F2, F4, F5: the sheet's print, print options and search; the archive's reports.
    {"F2 prints the sheet", ScreenKey::kF2, {}, {"Button78"}, {}, {"Button78"}},
    {"F2 in the archive reports", ScreenKey::kF2, {"Panel8"}, {"Button1"}, {}, {"Button18"}},
    {"F4 opens the print options", ScreenKey::kF4, {}, kIdleVisible, {}, {"Button5"}},
    {"F4 on the admission does nothing", ScreenKey::kF4, {"Panel18"}, kIdleVisible, {}, {}},
    {"F4 in the archive picks a ward", ScreenKey::kF4, {"Panel8"}, {}, {}, {"Button77"}},
    {"F5 opens the archive", ScreenKey::kF5, {}, kIdleVisible, kIdleEnabled, {"Button9"}},
    {"F5 with the search disabled does nothing", ScreenKey::kF5, {}, kIdleVisible, {}, {}},
    {"F5 while a stored sheet is shown does nothing", ScreenKey::kF5, {}, {"Button9", "Button14"}, {"Button9"}, {}},
    {"F5 on the admission does nothing", ScreenKey::kF5, {"Panel18"}, kIdleVisible, kIdleEnabled, {}},
    {"F5 in the archive picks an operating room", ScreenKey::kF5, {"Panel8"}, {}, {}, {"Button79"}},
    // F6, F7, F8, F10, F11.
    {"F6 opens the templates", ScreenKey::kF6, {}, {}, {}, {"Button112"}},
    {"F6 in the archive shows the edit stamp", ScreenKey::kF6, {"Panel8"}, {}, {}, {"Button44"}},
    {"F7 edits a stay while enabled", ScreenKey::kF7, {"Panel18"}, {}, {"Button37"}, {"Button37"}},
    {"F7 with the stay edit disabled does nothing", ScreenKey::kF7, {"Panel18"}, {"Button37"}, {}, {}},
    {"F8 reviews a stay", ScreenKey::kF8, {"Panel18"}, {}, {}, {"Button40"}},
    {"F8 reviews a stored sheet", ScreenKey::kF8, {"Panel8"}, {}, {}, {"Button13"}},
    {"F10 on the sheet does nothing", ScreenKey::kF10, {}, kIdleVisible, kIdleEnabled, {}},
    {"F11 in the archive sums the sheets", ScreenKey::kF11, {"Panel8"}, {}, {}, {"Button92"}},
    // Ins, Ctrl+Ins, Ctrl+Del.
    {"Ins discharges a stay while shown and enabled", ScreenKey::kIns, {"Panel18"}, {"Button47"}, {"Button47"},
     {"Button47"}},
    {"Ins with the discharge key hidden does nothing", ScreenKey::kIns, {"Panel18"}, {}, {"Button47"}, {}},
    {"Ctrl+Ins empties the admission's fields", ScreenKey::kCtrlIns, {"Panel18"}, {}, {}, {"Button35"}},
    {"Ctrl+Ins searches by drug in the archive", ScreenKey::kCtrlIns, {"Panel8"}, {}, {}, {"Button46"}},
    {"Ctrl+Del with the notes key disabled does nothing", ScreenKey::kCtrlDel, {"Panel18"}, {"Button71"}, {}, {}},
    {"Ctrl+Del opens the notes", ScreenKey::kCtrlDel, {"Panel18"}, {"Button71"}, {"Button71"}, {"Button71"}},
    // The sheet-kind keys: only on the bare sheet, never while another kind's picker shows.
    {"Shift+F3 starts a ward sheet", ScreenKey::kShiftF3, {}, kIdleVisible, kIdleEnabled, {"Button33"}},
    {"Shift+F2 with the ward picker shown does nothing", ScreenKey::kShiftF2, {"DBGrid6"}, {}, {}, {}},
    {"Shift+F2 with the operating-room picker shown", ScreenKey::kShiftF2, {"DBGrid13"}, {}, {}, {"Button32"}},
    {"Shift+F1 with the operating-room picker shown does nothing", ScreenKey::kShiftF1, {"DBGrid13"}, {}, {}, {}},
    {"Shift+F3 with the consumables picker shown does nothing", ScreenKey::kShiftF3, {"DBGrid16"}, {}, {}, {}},
    {"Shift+F4 opens the admission", ScreenKey::kShiftF4, {}, {}, {}, {"Button30"}},
    {"Shift+F4 with the settings open still opens it", ScreenKey::kShiftF4, {"Panel22"}, {}, {}, {"Button30"}},
    {"Shift+F4 with any picker shown does nothing", ScreenKey::kShiftF4, {"DBGrid16"}, {}, {}, {}},
    {"Shift+F4 with the admission open does nothing", ScreenKey::kShiftF4, {"Panel18"}, {}, {}, {}},
    {"Shift+F1 in the archive does nothing", ScreenKey::kShiftF1, {"Panel8"}, {}, {}, {}},
    {"Shift+F1 on the print options does nothing", ScreenKey::kShiftF1, {"Panel16"}, {}, {}, {}},
    // The reports' own keys.
    {"Shift+F9 in the reports while enabled", ScreenKey::kShiftF9, {"Panel8", "Panel14"}, {}, {"Button85"},
     {"Button85"}},
    {"Ctrl+F1 outside the reports does nothing", ScreenKey::kCtrlF1, {"Panel8"}, {}, {}, {}},
    {"Ctrl+F2 in the reports", ScreenKey::kCtrlF2, {"Panel8", "Panel14"}, {}, {}, {"Button91"}},
};

// The fixture holds no state of its own; everything a case needs arrives in its KeyCase parameter,
// so rows can run in any order or alone.
class ScreenKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ScreenKeys, PressTheButtonsOfTheRules) {
  const KeyCase& c = GetParam();
  // The whole list is compared, so an extra button fails the row just as a missing one does. For
  // "F12 opens the barcode strip", the state has nothing open, Button55 visible and Panel1
  // enabled, and the answer must be exactly Button55. Taking Panel1 out of enabled, as the row
  // before it does, must give an empty list.
  EXPECT_EQ(hospital::ButtonsForKey(c.key, State(c)), c.pressed) << c.what;
}

// Makes one test from each element of kCases, so a new row runs without further registration.
// Without a name generator the cases are numbered by position, and a row inserted in the middle
// shifts the numbers of those after it; select or report a case by its text rather than by its
// number.
INSTANTIATE_TEST_SUITE_P(Table, ScreenKeys, ::testing::ValuesIn(kCases));

}  // namespace
