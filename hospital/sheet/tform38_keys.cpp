// The screen's one key table: every function key asks ButtonsForKey which button of the
// open panels it presses, on the screen as the key finds it.
#include <QAbstractButton>
#include <QHash>

#include "common/settle_field.h"
#include "common/screen_conventions.h"
#include "hospital/admission/admission_panel.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/archive/drug_usage_panel.h"
#include "hospital/lists/coverage_panel.h"
#include "common/db_controls.h"
#include "hospital/lists/settings_panel.h"
#include "hospital/archive/year_chart_panel.h"
#include "hospital/reports/print_options_panel.h"
#include "hospital/reports/reports_panel.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/quantity_panel.h"
#include "hospital/sheet/templates_panel.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

namespace {

// A control's own flags, whatever its parent's state.
bool Shown(const QWidget* w) { return !w->isHidden(); }
bool Enabled(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

}  // namespace

void TForm38::wireKeys() {
  keys_ = new common::FunctionKeys(this);
  const std::pair<int, ScreenKey> bindings[] = {
      {Qt::Key_F1, ScreenKey::kF1},
      {Qt::Key_F2, ScreenKey::kF2},
      {Qt::Key_F3, ScreenKey::kF3},
      {Qt::Key_F4, ScreenKey::kF4},
      {Qt::Key_F5, ScreenKey::kF5},
      {Qt::Key_F6, ScreenKey::kF6},
      {Qt::Key_F7, ScreenKey::kF7},
      {Qt::Key_F8, ScreenKey::kF8},
      {Qt::Key_F9, ScreenKey::kF9},
      {Qt::Key_F10, ScreenKey::kF10},
      {Qt::Key_F11, ScreenKey::kF11},
      {Qt::Key_F12, ScreenKey::kF12},
      {Qt::Key_Insert, ScreenKey::kIns},
      {Qt::Key_Insert | Qt::ControlModifier, ScreenKey::kCtrlIns},
      {Qt::Key_Delete | Qt::ControlModifier, ScreenKey::kCtrlDel},
      {Qt::Key_F1 | Qt::ShiftModifier, ScreenKey::kShiftF1},
      {Qt::Key_F2 | Qt::ShiftModifier, ScreenKey::kShiftF2},
      {Qt::Key_F3 | Qt::ShiftModifier, ScreenKey::kShiftF3},
      {Qt::Key_F4 | Qt::ShiftModifier, ScreenKey::kShiftF4},
      {Qt::Key_F9 | Qt::ShiftModifier, ScreenKey::kShiftF9},
      {Qt::Key_F1 | Qt::ControlModifier, ScreenKey::kCtrlF1},
      {Qt::Key_F2 | Qt::ControlModifier, ScreenKey::kCtrlF2},
  };
  for (const auto& [qtKey, key] : bindings)
    keys_->bindAction(qtKey, [this, key] {
      // F1 stores what every field shows: the field being typed in is settled first.
      if (key == ScreenKey::kF1 && !common::SettleFocusedField(this)) return;
      pressKey(key);
    });

  // The overlays' openers.
  // The admission empties the operator's lines: not under a registered sheet reviewed or
  // edited.
  connect(Button30, &QPushButton::clicked, this, [this] {
    if (!stored_) Panel18->open();
  });
  connect(Button26, &QPushButton::clicked, this, [this] { Panel22->open(); });
  connect(Button112, &QPushButton::clicked, this, [this] { Panel59->open(); });
  connect(Panel8->Button46, &QPushButton::clicked, this, [this] { Panel38->open(); });
  connect(Panel8->Button56, &QPushButton::clicked, this, [this] { Panel41->open(); });
  Panel38->closed = [this] { Panel8->Button10->setFocus(); };
  Panel41->closed = [this] { Panel8->Button10->setFocus(); };
  // The reports, the chart and the document total of the archive; the sheet's print.
  connect(Panel8->Button18, &QPushButton::clicked, this, [this] { Panel14->open(); });
  connect(Panel8->Button19, &QPushButton::clicked, this, [this] { Panel15->draw(); });
  connect(Panel8->Button92, &QPushButton::clicked, this, [this] { Panel8->Button92Click(); });
  Panel14->closed = [this] { Panel8->Button10->setFocus(); };
  Panel15->closed = [this] { Panel8->Button10->setFocus(); };
  connect(Button5, &QPushButton::clicked, this, [this] {
    placeOverlays();
    Panel16->open();
  });
  connect(Button76, &QPushButton::clicked, this, [this] {
    placeOverlays();
    Panel16->open();
  });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button78, &QPushButton::clicked, this, [this] { Button78Click(); });
  // "چاپ اتوماتيك": the registration prints the sheet after its commit.
  printAfterRegistration = [this](qint64 number) {
    if (Panel16->CheckBox1->isChecked()) printRegisteredSheet(number);
  };
}

// The panels the key table asks about and the buttons it presses; the panels and buttons
// of later areas join these lists.
ScreenState TForm38::keyState() const {
  ScreenState s;
  const std::vector<QWidget*> panels = {
      Panel1,           Panel18,           Panel18->Panel46,  Panel22,           Panel22->Panel28, Panel59,
      Panel61,          search->Panel54,   DBGrid6,           DBGrid13,          DBGrid16,         Panel8,
      Panel8->DBGrid25, Panel8->DBGrid26,  Panel8->Panel40,   Panel38,           Panel41,          Panel41->Panel42,
      Panel41->Panel43, Panel41->Panel44,  Panel41->DBGrid19, Panel41->DBGrid21, Panel14,         Panel15,
      Panel16};
  for (QWidget* p : panels) {
    if (Shown(p)) s.open.insert(p->objectName());
    if (Enabled(p)) s.enabled.insert(p->objectName());
  }
  for (QAbstractButton* b : keyButtons()) {
    if (Shown(b)) s.visible.insert(b->objectName());
    if (Enabled(b)) s.enabled.insert(b->objectName());
  }
  return s;
}

std::vector<QAbstractButton*> TForm38::keyButtons() const {
  return {Button50, Button32, Button33, Button30, Button26, Button3, Button12, Button2, Button6, Button7, Button8,
          Button9, Button14, Button1, Button78, Button5, Button76, Button112, search->Button55, search->Button93,
          Panel18->Button34, Panel18->Button47,
          Panel18->Button31, Panel18->Button40, Panel18->Button37, Panel18->Button38, Panel18->Button41,
          Panel18->Button35, Panel18->Button39, Panel18->Button49, Panel18->Button71, Panel18->Button72,
          Panel18->Button73, Panel18->Button74,
          Panel8->Button10, Panel8->Button13, Panel8->Button15, Panel8->Button11, Panel8->Button18, Panel8->Button19,
          Panel8->Button44, Panel8->Button46, Panel8->Button56, Panel8->Button77, Panel8->Button79, Panel8->Button92,
          Panel38->Button54, Panel41->Button61, Panel41->Button59, Panel41->Button62, Panel41->Button63,
          Panel41->Button64, Panel41->Button65, Panel41->Button57, Panel41->Button60, Panel41->Button67,
          Panel41->Button66, Panel41->Button68, Panel14->Button75, Panel14->Button81, Panel14->Button80,
          Panel14->Button82, Panel14->Button83, Panel14->Button86, Panel14->Button87, Panel14->Button88,
          Panel14->Button85, Panel14->Button84, Panel14->Button89, Panel14->Button90, Panel14->Button91,
          Panel14->Button17, Panel15->Button20, Panel15->Button21, Panel16->Button23};
}

void TForm38::pressKey(ScreenKey key) {
  const QStringList names = ButtonsForKey(key, keyState());
  if (names.isEmpty()) {
    // Insert and Ctrl+Delete that press no button of the table stay the settings' lists'
    // own keys: a new row, a row deleted.
    if (key == ScreenKey::kIns) Panel22->listKey(Qt::Key_Insert);
    if (key == ScreenKey::kCtrlDel) Panel22->listKey(Qt::Key_Delete);
    return;
  }
  QHash<QString, QAbstractButton*> byName;
  for (QAbstractButton* b : keyButtons()) byName.insert(b->objectName(), b);
  for (const QString& name : names) {
    // A button of an area not built yet does nothing.  The press runs the button's action
    // also while it is hidden or disabled.
    if (QAbstractButton* b = byName.value(name)) emit b->clicked(false);
  }
}

}  // namespace hospital
