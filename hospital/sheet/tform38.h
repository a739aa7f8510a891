#pragma once
#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <vector>

#include "hospital/sheet/core/locations.h"
#include "hospital/sheet/core/screen_keys.h"
#include "hospital/sheet/screen_context.h"

namespace common {
class FunctionKeys;
}
namespace db {
class Connection;
}

namespace hospital {

class AdmissionPanel;
class SettingsPanel;

// "Form38": the hospital pharmacy's one screen.  Its base is the dispensing sheet
// "Panel45" (the sheet-kind strip "Panel2", the patient strip "Panel17", line entry
// "Panel1", the totals "Panel4" and the lifecycle buttons "Panel5"); every other function
// is an overlay panel laid over the whole window and hidden again (the admission "Panel18",
// the settings "Panel22", the busy cover "Panel30").  One key table (ButtonsForKey) decides
// which button of the open panels a function key presses.
class TForm38 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm38(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm38() override;

  // The way in from the main window: the screen shown maximised over it.
  void openFromMainWindow();
  // The main window's clock: after midnight an open screen moves its sheet date to the
  // main window's new day.
  void followMainWindowDate();
  // Called when the screen gives the main window back ("F9 انصراف").
  std::function<void()> onBack;

  // The screen as the key table reads it, and what a key presses on it now.
  ScreenState keyState() const;
  void pressKey(ScreenKey key);

  // The cancel "F9 انصراف": the sheet abandoned, the main window shown, this one hidden.
  void Button2Click();
  // The sheet abandoned as the cancel does, the screen kept; false (after the error box)
  // when the database refused and nothing changed.
  bool abandonSheet();
  // The date fields "Edit12", "Edit154" and "Edit28" written from one date.
  void setSheetDate(const ScreenDate& date);

  // Panel45/Panel2: the sheet-kind strip.
  QFrame *Panel45 = nullptr, *Panel2 = nullptr;
  QPushButton *Button50 = nullptr, *Button32 = nullptr, *Button33 = nullptr, *Button30 = nullptr,
              *Button26 = nullptr;
  QLineEdit* Edit8 = nullptr;    // the operator key (read-only)
  QLineEdit* Edit11 = nullptr;   // the clock, the sheet's time
  QLineEdit* Edit12 = nullptr;   // the sheet date "yyyy/mm/dd"
  QLineEdit* Edit29 = nullptr;   // the sheet's target: ward, operating room or consumables list
  QLineEdit* Edit154 = nullptr;  // the sheet date's eight digits (hidden)
  QLineEdit* Edit28 = nullptr;   // the sheet date's year (hidden)
  // Panel45/Panel17: the patient strip.
  QFrame* Panel17 = nullptr;
  // Panel45/Panel1: line entry, with the line row Panel3.
  QFrame *Panel1 = nullptr, *Panel3 = nullptr;
  QPushButton* Button4 = nullptr;  // "ثبت "
  QLineEdit* MaskEdit3 = nullptr;  // the count
  QComboBox* ComboBox8 = nullptr;  // the dispensing location
  // Panel45/Panel4: totals and remarks.
  QFrame* Panel4 = nullptr;
  // Panel45/Panel5: the lifecycle buttons, with the blank cover Panel12.
  QFrame *Panel5 = nullptr, *Panel12 = nullptr;
  QPushButton *Button3 = nullptr, *Button12 = nullptr, *Button2 = nullptr, *Button6 = nullptr, *Button7 = nullptr,
              *Button8 = nullptr, *Button9 = nullptr, *Button14 = nullptr, *Button1 = nullptr, *Button78 = nullptr,
              *Button5 = nullptr, *Button76 = nullptr;
  // The overlays.
  AdmissionPanel* Panel18 = nullptr;
  SettingsPanel* Panel22 = nullptr;
  QFrame* Panel30 = nullptr;  // the busy cover
  QProgressBar* ProgressBar1 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildKindStrip(QFrame* base);
  void buildLineEntry(QFrame* base);
  void buildLifecycle(QFrame* base);
  void buildOverlays();
  void wireLocationBox();
  void wireKeys();
  std::vector<QAbstractButton*> keyButtons() const;
  void placeOverlays();
  ScreenContext context();
  // The operator key from the session (the main window re-reads the user's row).
  void showOperator();
  void progress(int value);

  db::Connection* conn_;
  common::FunctionKeys* keys_ = nullptr;
  QString dayTaken_;  // the main window's date the sheet date last followed
};

}  // namespace hospital

extern hospital::TForm38* Form38;
