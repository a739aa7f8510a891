#pragma once
#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "hospital/sheet/core/line_entry.h"
#include "hospital/sheet/core/locations.h"
#include "hospital/sheet/core/screen_keys.h"
#include "hospital/sheet/core/sheet_edit.h"
#include "hospital/sheet/screen_context.h"
#include "hospital/sheet/sheet_state.h"

namespace common {
class DBGrid;
class FunctionKeys;
}  // namespace common
namespace db {
class Connection;
class Dataset;
}  // namespace db

namespace hospital {

class AdmissionPanel;
class ArchivePanel;
class CoveragePanel;
class PrintOptionsPanel;
class ReportsPanel;
class YearChartPanel;
class DrugUsagePanel;
class GoodsSearchArea;
class LinePanel;
class PatientStrip;
class QuantityPanel;
class SettingsPanel;
class TemplatesPanel;
class TotalsPanel;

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

  // The way in from the main window: the screen shown maximised over it, none of its
  // overlays open.
  void openFromMainWindow();
  // Every overlay left open closes as its own F9 closes it, innermost first, and the goods
  // search's barcode strip as its own button closes it; a question one of them asks (a row
  // typed in the settings' lists) stops there.
  void closeOverlays();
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

  // The screen's mode and the sheet being entered.
  SheetMode mode() const { return mode_; }
  // The one place the mode shows, hides and enables the lifecycle buttons and the areas.
  void setMode(SheetMode mode);
  const SheetInProgress& sheet() const { return sheet_; }
  // Lines are taken: a sheet being entered, or a registered sheet under edit.
  bool takesLines() const { return mode_ == SheetMode::kEntering || mode_ == SheetMode::kEditing; }
  // The registered sheet reviewed or under edit, as it was read.
  const std::optional<StoredSheet>& storedSheet() const { return stored_; }

  // The archive's road: "F5 جستجو" opens the archive (the sheet being entered goes without
  // a question), its "F9 بازگشت" returns to an empty sheet; "F8" reviews the selected
  // sheet, "F7" loads it for an edit, "F1 ثبت ويرايش فاکتور" registers the edit again
  // under its number, "F9 بازگشت" of the review or the edit returns to the archive, and
  // "F3 حذف نسخه" deletes the selected sheet after a question.
  void Button9Click();
  void Button10Click();
  void Button13Click();
  void Button15Click();
  void Button12Click();
  void Button14Click();
  void Button11Click();

  // The sheet kinds: "Button50" ("C"), "Button32" ("B"), "Button33" ("A").
  void startSheet(const QString& kind);
  // A list grid losing the focus takes its current row as the target; picked: Enter or a
  // double-click, which goes on as Enter in "Edit29".
  void takeTarget(const QString& kind, bool picked);
  void Edit29Enter();
  // The patient strip confirmed an admission.
  void patientConfirmed(bool fromGrid);
  // The sheet's target and patient are taken: line entry opens on the sheet (the mode
  // "entering lines", the focus in the entry field).  The kind strip's and the patient
  // strip's confirmations end here.
  void beginLines(const SheetInProgress& sheet);

  // The sheet as a line is written to it (kind, target, stay, location, boxes, stock
  // keeping, deletion mode).
  SheetLineContext lineContext() const;
  // After a line was written or rewritten: the totals, the boxes fixed, the lifecycle
  // buttons, the lines grid at its last line.
  void lineWritten();
  // After every press of "ثبت ", written or not: the closing steps (the lines renumbered,
  // the line fields emptied, the goods list closed, the focus in the entry field).
  void lineClosed();
  // The totals of the operator's lines, computed and shown.
  void showTotals();
  // The lines grid "DBGrid2" read again, its last line current.
  void showLines();
  // "F1 ثبت فاکتور": the sheet registered.
  void Button3Click();
  // "F3 حذف رديف", "F1 ثبت حذف", "F9 انصراف از حذف".
  void Button6Click();
  void Button7Click();
  void Button8Click();
  // The fields of a sheet emptied, in one place, for the start of a sheet, the
  // registration and the cancel.
  void clearSheetFields();
  // The entry field of line entry (the search area decides which).
  void focusEntryField();
  // Runs after a registration's commit while the screen still shows the sheet: the
  // automatic print ("چاپ اتوماتيك") of the reports.
  std::function<void(qint64 number)> printAfterRegistration;

  // Panel45/Panel2: the sheet-kind strip.
  QFrame *Panel45 = nullptr, *Panel2 = nullptr;
  QPushButton *Button50 = nullptr, *Button32 = nullptr, *Button33 = nullptr, *Button30 = nullptr,
              *Button26 = nullptr;
  QLineEdit* Edit8 = nullptr;    // the operator key (read-only)
  QLineEdit* Edit11 = nullptr;   // the clock, the sheet's time
  QLineEdit* Edit12 = nullptr;   // the sheet date "yyyy/mm/dd"
  QLineEdit* Edit29 = nullptr;   // the sheet's target: ward, operating room or consumables list
  QLineEdit* Edit154 = nullptr;  // the sheet date's eight digits (hidden)
  QLineEdit* Edit28 = nullptr;   // the sheet date's year: the archive's chart year
  QLineEdit* Edit178 = nullptr;  // the number of the last registered sheet
  // The stock-keeping option "CANBAR.ANBAR" ("خير", "بلي") on the lifecycle row.
  QFrame* Panel29 = nullptr;
  QComboBox* DBComboBox2 = nullptr;
  // The stored option shown in "DBComboBox2".
  void showStockOption();
  // A registered sheet's header on the kind strip: its date, time and operator over
  // "Edit12", "Edit11" and "Edit8" (editable during an edit), its number "DBEdit322" (the
  // review) or "Edit163" (the edit), its target over "Edit29" (the review).
  QLineEdit *DBEdit68 = nullptr, *DBEdit67 = nullptr, *DBEdit66 = nullptr, *DBEdit322 = nullptr,
            *DBEdit183 = nullptr, *Edit163 = nullptr;
  // The target lists: wards, operating rooms, consumables lists (hidden until a kind key).
  common::DBGrid *DBGrid6 = nullptr, *DBGrid13 = nullptr, *DBGrid16 = nullptr;
  db::Dataset *ADOQuery22 = nullptr, *ADOQuery21 = nullptr, *ADOQuery20 = nullptr;
  // Panel45/Panel17: the patient strip.
  PatientStrip* Panel17 = nullptr;
  // Panel45/Panel1: line entry: the search row with its goods grid, the flags row and the
  // line row Panel3.
  QFrame* Panel1 = nullptr;
  GoodsSearchArea* search = nullptr;
  QFrame* flagsRow = nullptr;  // the areas add their boxes and keys to its layout
  LinePanel* Panel3 = nullptr;
  QPushButton* Button112 = nullptr;  // "F6": the templates
  // The line row's controls others read (the line panel's own).
  QPushButton* Button4 = nullptr;  // "ثبت "
  QLineEdit* MaskEdit3 = nullptr;  // the count
  QComboBox* ComboBox8 = nullptr;  // the dispensing location
  // The sheet's lines "DBGrid2" over the operator's rows of "AA".
  common::DBGrid* DBGrid2 = nullptr;
  db::Dataset* ADOQuery28 = nullptr;
  // Panel45/Panel4: totals and remarks.
  TotalsPanel* Panel4 = nullptr;
  // Panel45/Panel5: the lifecycle buttons, with the blank cover Panel12.
  QFrame *Panel5 = nullptr, *Panel12 = nullptr;
  QPushButton *Button3 = nullptr, *Button12 = nullptr, *Button2 = nullptr, *Button6 = nullptr, *Button7 = nullptr,
              *Button8 = nullptr, *Button9 = nullptr, *Button14 = nullptr, *Button1 = nullptr, *Button78 = nullptr,
              *Button5 = nullptr, *Button76 = nullptr;
  // The overlays.
  AdmissionPanel* Panel18 = nullptr;
  SettingsPanel* Panel22 = nullptr;
  QuantityPanel* Panel61 = nullptr;
  TemplatesPanel* Panel59 = nullptr;
  // The archive of registered sheets, with the drug-usage lookup and the coverage lists
  // over it.
  ArchivePanel* Panel8 = nullptr;
  DrugUsagePanel* Panel38 = nullptr;
  CoveragePanel* Panel41 = nullptr;
  ReportsPanel* Panel14 = nullptr;       // the reports, over the archive
  YearChartPanel* Panel15 = nullptr;     // the year's chart, over the archive
  PrintOptionsPanel* Panel16 = nullptr;  // how the sheet is printed
  QFrame* Panel30 = nullptr;  // the busy cover
  QProgressBar* ProgressBar1 = nullptr;

  db::Connection* connection() const { return conn_; }
  // The owner of the work rows: the operator's user id ("OPRUID") and display name
  // ("OPRATO", "Edit8").
  goods::WorkOwner workOwner() const;
  ScreenContext context();
  void progress(int value);

 protected:
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildKindStrip(QFrame* base);
  void buildStockOption(QFrame* strip);
  void stockOptionLeft();
  // The kind strip's shown fields kept wide enough for their texts after scaling.
  void fitShownFields();
  void buildTargetLists();
  // The target lists hidden and closed without taking a target (a new kind, the archive).
  void putTargetListsAway();
  void buildLineEntry(QFrame* base);
  void buildLinesGrid(QFrame* base);
  void buildLifecycle(QFrame* base);
  void buildOverlays();
  void wireKinds();
  void wireLineEntry();
  void wireLifecycle();
  void wireKeys();
  // The archive's road: the stored header's fields and the archive's buttons.
  void buildStoredFields();
  void wireArchive();
  void orderTabs();
  // "F2 چاپ فاکتور": the sheet on the screen ("Button1") or the reviewed stored sheet
  // ("Button78") printed or previewed as "Panel16" says.
  void Button1Click();
  void Button78Click();
  // The automatic print ("چاپ اتوماتيك") of a sheet just registered, as stored.
  void printRegisteredSheet(qint64 number);
  // The stored header written into the fields that show it.
  void fillStoredFields(const StoredSheet& stored);
  // A review or an edit ended, or the archive opened or left: the sheet's fields emptied,
  // no sheet and no stored sheet kept.
  void emptySheet();
  // The mode lines return to after a line or the deletion mode.
  SheetMode entryMode() const { return stored_ ? SheetMode::kEditing : SheetMode::kEntering; }
  std::vector<QAbstractButton*> keyButtons() const;
  void placeOverlays();
  // The operator key from the session (the main window re-reads the user's row).
  void showOperator();

  db::Connection* conn_;
  SheetMode mode_ = SheetMode::kIdle;
  SheetInProgress sheet_;
  std::optional<StoredSheet> stored_;
  // Keeps a registered sheet to this editor while it is edited or deleted here.
  std::unique_ptr<goods::DocumentEditHold> hold_;
  common::FunctionKeys* keys_ = nullptr;
  QString dayTaken_;  // the main window's date the sheet date last followed
};

}  // namespace hospital

extern hospital::TForm38* Form38;
