/*
 * Turns a pressed key and a snapshot of the screen into the names of the buttons to press.
 * ButtonsForKey wraps the snapshot in a Rules object and hands it to the function for that key,
 * which asks what is open, shown or enabled and builds the list. Nothing here changes the
 * snapshot, so the effect of a button pressed first cannot be seen by the rules behind a second
 * one. The order of the tests is the precedence among panels open together, so moving a line can
 * change which button a key presses.
 */
#include "hospital/sheet/core/screen_keys.h"

#include <initializer_list>

namespace hospital {
namespace {

using Names = std::initializer_list<const char*>;

class Rules {
 public:
  explicit Rules(const ScreenState& s) : s_(s) {}

  // Names are compared as plain strings, so a misspelt one raises no error and simply reads as
  // closed.
  bool open(const char* panel) const { return s_.isOpen(panel); }
  bool anyOpen(Names panels) const {
    for (const char* p : panels)
      if (s_.isOpen(p)) return true;
    return false;
  }
  bool visible(const char* button) const { return s_.isVisible(button); }
  bool enabled(const char* button) const { return s_.isEnabled(button); }

  // The button, or nothing when the condition fails.
  static QStringList press(const char* button, bool when = true) {
    // A false condition gives an empty list, and a caller that returns it stops there instead of
    // trying its later rules. With "Panel42" and "DBGrid19" open, F9 presses nothing, even if
    // "Panel41" is open too.
    return when ? QStringList{QLatin1String(button)} : QStringList{};
  }
  // The first shown of the buttons.
  QStringList firstVisible(Names buttons) const {
    // The order of the names is their priority. Being enabled is not tested, so a shown but
    // disabled button still wins over the ones after it.
    for (const char* b : buttons)
      if (visible(b)) return press(b);
    return {};
  }

 private:
  // Held by reference, not copied: the state must outlive this object.
  const ScreenState& s_;
};

// The overlays that keep the archive's and the sheet's own keys from acting.
// The lookup and the coverage lists, laid over the archive's list.
const Names kOverArchive = {"Panel38", "Panel41", "Panel42", "Panel43", "Panel44"};
// The five panels of kOverArchive and "Panel18". The two lists are written out separately, so a
// change to one does not reach the other.
const Names kArchiveInner = {"Panel18", "Panel42", "Panel44", "Panel43", "Panel41", "Panel38"};

QStringList F9(const Rules& r) {
  if (r.open("Panel46")) return Rules::press("Button72");
  if (r.open("Panel14")) return Rules::press("Button17");
  // Tested ahead of "Panel41" because the two can be open together, as the F1 rules also provide
  // for; here "Panel42" then takes the key.
  if (r.open("Panel42")) return Rules::press("Button60", !r.open("DBGrid19"));
  if (r.open("Panel44")) return Rules::press("Button66", !r.open("DBGrid21"));
  if (r.open("Panel43")) return Rules::press("Button64");
  if (r.open("Panel41")) return Rules::press("Button63");
  if (r.open("Panel38")) return Rules::press("Button54");
  if (r.open("Panel18")) return Rules::press(r.visible("Button34") ? "Button39" : "Button49");
  if (r.open("Panel15")) return Rules::press("Button20");
  if (r.open("Panel16")) return Rules::press("Button23");
  if (r.open("Panel8")) return Rules::press("Button10", !r.anyOpen({"DBGrid25", "DBGrid26"}));
  return r.firstVisible({"Button14", "Button8", "Button2"});
}

QStringList F1(const Rules& r) {
  if (r.open("Panel46")) return Rules::press("Button73");
  if (r.open("Panel14")) return Rules::press("Button75", r.enabled("Button75"));
  QStringList out;
  if (!r.anyOpen({"Panel16", "Panel18", "Panel8", "Panel42", "Panel41", "Panel44"})) {
    // At most one of the three is pressed, and "Button12" alone must also be enabled.
    if (r.visible("Button7")) out << QStringLiteral("Button7");
    else if (r.visible("Button3")) out << QStringLiteral("Button3");
    else if (r.visible("Button12") && r.enabled("Button12")) out << QStringLiteral("Button12");
  }
  // This rule and the next exclude each other through "Panel42", and an open "Panel44" silences
  // both.
  if (r.open("Panel41") && !r.open("Panel44") && !r.open("Panel42")) out << QStringLiteral("Button62");
  if (r.open("Panel41") && r.open("Panel42") && !r.open("Panel44")) out << QStringLiteral("Button57");
  // At most one of these three rules holds: the first needs "Button34" shown, the others need it
  // hidden and differ on "Button38". The result is added to what was collected above: with
  // "Panel41" and "Panel18" open and only "Button31" shown, F1 gives "Button62", then "Button31".
  if (r.open("Panel18")) {
    if (r.visible("Button37") && r.visible("Button47") && r.visible("Button34")) out << QStringLiteral("Button34");
    if (!r.visible("Button38") && !r.visible("Button34") && r.visible("Button31")) out << QStringLiteral("Button31");
    if (!r.visible("Button31") && !r.visible("Button34") && r.visible("Button38")) out << QStringLiteral("Button38");
  }
  return out;
}

QStringList F2(const Rules& r) {
  if (r.open("Panel46")) return Rules::press("Button74");
  if (r.open("Panel14")) return Rules::press("Button81", r.enabled("Button81"));
  if (r.open("Panel15")) return Rules::press("Button21");
  if (r.open("Panel8")) return Rules::press("Button18");
  return r.firstVisible({"Button1", "Button78"});
}

QStringList F3(const Rules& r) {
  if (r.open("Panel14")) return Rules::press("Button80", r.enabled("Button80"));
  QStringList out;
  // The archive's sheet keys act on the selected sheet only while no lookup or list lies
  // over the archive: a sheet the user cannot see is never deleted, edited or reviewed.
  if (!r.open("Panel18") && !r.open("Panel44") && !(r.open("Panel8") && r.anyOpen(kOverArchive)))
    out << QLatin1String(r.open("Panel8") ? "Button11" : "Button6");
  // Cannot add a second button: the rule above needs "Panel18" closed, this one needs it open, and
  // the next needs it closed but "Panel44" open.
  if (r.open("Panel18") && !r.anyOpen({"Panel14", "Panel8", "Panel44"})) out << QStringLiteral("Button41");
  if (r.open("Panel8") && r.open("Panel44") && !r.anyOpen({"Panel14", "Panel18"})) out << QStringLiteral("Button68");
  return out;
}

QStringList F4(const Rules& r) {
  if (r.open("Panel14")) return Rules::press("Button82", r.enabled("Button82"));
  if (r.open("Panel8") && !r.anyOpen(kArchiveInner)) return Rules::press("Button77");
  if (!r.open("Panel18")) return r.firstVisible({"Button5", "Button76"});
  return {};
}

QStringList F5(const Rules& r) {
  if (r.open("Panel14")) return Rules::press("Button83", r.enabled("Button83"));
  if (r.open("Panel8") && !r.anyOpen(kArchiveInner)) return Rules::press("Button79");
  // With "Panel8" open this is reached only when a panel of kArchiveInner is open, and all six are
  // listed here too, so "Button9" is never pressed over "Panel8".
  if (!r.anyOpen({"Panel18", "Panel15", "Panel42", "Panel44", "Panel43", "Panel41", "Panel38"}))
    return Rules::press("Button9", r.visible("Button9") && r.enabled("Button9") && !r.visible("Button14") &&
                                       !r.visible("Button8"));
  return {};
}

QStringList F6(const Rules& r) {
  if (r.open("Panel14")) return Rules::press("Button86", r.enabled("Button86"));
  if (r.open("Panel8")) return Rules::press("Button44");
  return Rules::press("Button112");
}

QStringList F7(const Rules& r) {
  if (r.open("Panel14")) return Rules::press("Button87", r.enabled("Button87"));
  QStringList out;
  // "Panel18" is not in kOverArchive, so with it and "Panel8" open both rules can hold, giving
  // "Button15", then "Button37".
  if (r.open("Panel8") && r.enabled("Button15") && !r.anyOpen(kOverArchive)) out << QStringLiteral("Button15");
  if (r.open("Panel18") && r.enabled("Button37")) out << QStringLiteral("Button37");
  return out;
}

QStringList F8(const Rules& r) {
  if (r.open("Panel14")) return Rules::press("Button88", r.enabled("Button88"));
  QStringList out;
  // "Panel41" is itself in kOverArchive, so it has to be tested first or "Button59" could not be
  // reached.
  if (r.open("Panel8") && r.open("Panel41")) out << QStringLiteral("Button59");
  else if (r.open("Panel8") && !r.anyOpen(kOverArchive)) out << QStringLiteral("Button13");
  if (r.open("Panel18")) out << QStringLiteral("Button40");
  return out;
}

QStringList F10(const Rules& r) {
  if (r.open("Panel14")) return Rules::press("Button84", r.enabled("Button84"));
  if (r.open("Panel8")) return Rules::press("Button19");
  return {};
}

QStringList F11(const Rules& r) {
  // Unlike the other keys' "Panel14" rules above, this one depends on "Panel8" being open, not on
  // the button being enabled.
  if (r.open("Panel14")) return Rules::press("Button89", r.open("Panel8"));
  if (r.open("Panel8")) return Rules::press("Button92");
  return {};
}

QStringList F12(const Rules& r) {
  // The enabled set holds panels as well; a "Panel1" missing from it counts as disabled and the
  // key does nothing.
  if (!r.enabled("Panel1")) return {};
  return Rules::press(r.open("Panel54") ? "Button93" : "Button55");
}

QStringList Ins(const Rules& r) {
  QStringList out;
  if (r.open("Panel8") && !r.open("Panel38")) out << QStringLiteral("Button56");
  if (r.open("Panel18") && r.enabled("Button47") && r.visible("Button47")) out << QStringLiteral("Button47");
  return out;
}

QStringList CtrlIns(const Rules& r) {
  if (r.open("Panel42")) return Rules::press("Button65");
  if (r.open("Panel44")) return Rules::press("Button67");
  if (r.open("Panel18")) return Rules::press("Button35");
  // "Panel14" blocks only this last rule; the three above act even while it is open.
  if (!r.open("Panel43") && !r.open("Panel14") && r.open("Panel8")) return Rules::press("Button46");
  return {};
}

QStringList CtrlDel(const Rules& r) {
  // An open "Panel18" settles the key: if "Button71" is hidden or disabled, "Panel41" is not
  // tried.
  if (r.open("Panel18")) return Rules::press("Button71", r.visible("Button71") && r.enabled("Button71"));
  if (r.open("Panel41")) return Rules::press("Button61");
  return {};
}

// The sheet-kind keys act only on the bare sheet, and while no other kind's picker is
// shown.
QStringList SheetKind(const Rules& r, const char* button, Names pickersThatBlock) {
  if (r.anyOpen({"Panel16", "Panel18", "Panel8", "Panel41", "Panel42", "Panel43", "Panel44", "Panel38"})) return {};
  return Rules::press(button, !r.anyOpen(pickersThatBlock));
}

}  // namespace

QStringList ButtonsForKey(ScreenKey key, const ScreenState& state) {
  const Rules r(state);
  switch (key) {
    case ScreenKey::kF1: return F1(r);
    case ScreenKey::kF2: return F2(r);
    case ScreenKey::kF3: return F3(r);
    case ScreenKey::kF4: return F4(r);
    case ScreenKey::kF5: return F5(r);
    case ScreenKey::kF6: return F6(r);
    case ScreenKey::kF7: return F7(r);
    case ScreenKey::kF8: return F8(r);
    case ScreenKey::kF9: return F9(r);
    case ScreenKey::kF10: return F10(r);
    case ScreenKey::kF11: return F11(r);
    case ScreenKey::kF12: return F12(r);
    case ScreenKey::kIns: return Ins(r);
    case ScreenKey::kCtrlIns: return CtrlIns(r);
    case ScreenKey::kCtrlDel: return CtrlDel(r);
    // Shift+F1, F2 and F3 each leave one of the three grids out of their blocking list, so the key
    // still acts while that grid is open: "DBGrid16" here, then "DBGrid13" and "DBGrid6". Shift+F4
    // is blocked by all three.
    case ScreenKey::kShiftF1: return SheetKind(r, "Button50", {"DBGrid6", "DBGrid13"});
    case ScreenKey::kShiftF2: return SheetKind(r, "Button32", {"DBGrid6", "DBGrid16"});
    case ScreenKey::kShiftF3: return SheetKind(r, "Button33", {"DBGrid16", "DBGrid13"});
    case ScreenKey::kShiftF4: return SheetKind(r, "Button30", {"DBGrid6", "DBGrid13", "DBGrid16"});
    case ScreenKey::kShiftF9: return state.isOpen("Panel14") ? Rules::press("Button85", r.enabled("Button85")) : QStringList{};
    case ScreenKey::kCtrlF1: return Rules::press("Button90", r.open("Panel14"));
    case ScreenKey::kCtrlF2: return Rules::press("Button91", r.open("Panel14"));
  }
  // Reached only by a value that is none of the enumerators, since each has its case above.
  return {};
}

}  // namespace hospital
