#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "common/db_controls.h"
#include "db/dataset.h"
#include "purchases/core/purchase_search.h"
#include "transfers/core/transfer_archive.h"
#include "transfers/core/transfer_sheet.h"

namespace common {
class FunctionKeys;
}
namespace db {
class Connection;
}
namespace printing {
class ReportViewer;
}

// The transfer screen: a sheet that moves goods from one stock location to another is
// entered line by line into the operator's work rows, registered, found again in the
// archive panel, reviewed, edited, deleted and printed.  Rules live in transfers/core; the
// screen keeps between two key presses only what it shows and the state below.
class TForm15 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm15(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm15() override;

  // The main window's F5: the screen opens on an empty sheet.
  void openFromMainWindow();
  // The viewer the prints go to (Form70).
  void setReportViewer(printing::ReportViewer* viewer) { viewer_ = viewer; }
  common::FunctionKeys* keys() const { return keys_; }

  // Header strip.
  QFrame* Panel2;
  QLineEdit* Edit10;  // manual sheet number
  QLineEdit* Edit18;  // computer sheet number (read-only)
  QLineEdit* Edit8;   // operator (read-only)
  QLineEdit* Edit11;  // clock
  QLineEdit* Edit12;  // today
  // A registered sheet's own header while it is edited or reviewed.
  QLineEdit* Edit26;  // manual number
  QLineEdit* Edit25;  // operator who registered it
  QLineEdit* Edit22;  // time
  QLineEdit* Edit16;  // date

  // Search row.
  QFrame* Panel1;
  QLineEdit* Edit7;  // COD2
  QLineEdit* Edit2;  // NAME1 (debounced)
  QLineEdit* Edit3;  // FORM
  QLineEdit* Edit4;  // DOZ
  QLineEdit* Edit1;  // COD1
  QLineEdit* Edit6;  // NAME3
  QLineEdit* Edit5;  // NAME2
  QLineEdit* Edit37;  // SALE1
  QLineEdit* Edit38;  // SALE
  QCheckBox* CheckBox1;  // start in the trade name
  QCheckBox* CheckBox2;  // start in the Persian name
  QPushButton* Button24;  // "F12 بارکد"
  QPushButton* Button31;  // "R"
  QPushButton* Button21;  // "ثبت رديف"
  QFrame* Panel18;        // barcode row
  QLineEdit* Edit35;      // scanned code
  QPushButton* Button23;  // "F12 بدون بارکد"
  QLabel* LabelStock;     // pharmacy and store stock of the current item
  QTimer* IdleTm;
  db::Dataset* ADOQuery1;  // goods found
  common::DBGrid* DBGrid1;

  // Line row.
  QFrame* Panel3;
  QLineEdit* MaskEdit2;  // count
  QComboBox* ComboBox1;  // source
  QComboBox* ComboBox2;  // destination
  common::DBEdit* DBEdit1;   // current item's code
  common::DBEdit* DBEdit2;   // trade name
  QLineEdit* DBEdit10;       // line number (deletion colours in line-deletion mode)

  // The operator's lines.
  db::Dataset* ADOQuery3;
  common::DBGrid* DBGrid2;

  // Remarks.
  QFrame* Panel4;
  QPlainTextEdit* Memo1;

  // Buttons.
  QFrame* Panel5;
  QPushButton* Button3;   // "F1 ثبت فاکتور"
  QPushButton* Button12;  // "F1 ثبت ويرايش فاکتور"
  QPushButton* Button7;   // "F1 ثبت حذف"
  QPushButton* Button6;   // "F3 حذف رديف"
  QPushButton* Button8;   // "F9 انصراف از حذف"
  QPushButton* Button2;   // "F9 انصراف"
  QPushButton* Button9;   // "F5 جستجو"
  QPushButton* Button14;  // "F9 بازگشت" (review, edit)
  QPushButton* Button1;   // "F2 چاپ فاکتور" (review)
  QPushButton* Button22;  // "F2 چاپ فاکتور" (entry)
  QPushButton* Button18;  // "F4" (review)
  QPushButton* Button19;  // "F4" (entry)
  // A blank cover in the place of the register, edit-register, back, cancel and search
  // keys while a line is being chosen for deletion.
  QFrame* Panel12;

  // Archive overlay.
  QFrame* Panel8;
  QLineEdit* Edit23;      // SHOMAR
  QLineEdit* Edit15;      // NUMFAM
  QLineEdit* Edit13;      // NUMEOP
  QLineEdit* MaskEdit9;   // SAAT
  QLineEdit* MaskEdit8;   // TARIKH
  QLineEdit* MaskEdit37;  // from date
  QLineEdit* MaskEdit38;  // to date
  QComboBox* ComboBox10;  // VRAISH
  QLineEdit* Edit32;      // rows listed
  // "S": the list sorted by the column below each (date, time, operator, manual number,
  // computer number) until the next filter change.
  QPushButton* Button29;
  QPushButton* Button25;
  QPushButton* Button26;
  QPushButton* Button27;
  QPushButton* Button28;
  db::Dataset* ADOQuery9;
  common::DBGrid* DBGrid3;
  QLineEdit* DBEdit75;    // the current sheet's number
  QPushButton* Button10;  // "F9 بازگشت"
  QPushButton* Button13;  // "F8 بازبيني فاکتور"
  QPushButton* Button15;  // "F7 ويرايش فاکتور"
  QPushButton* Button11;  // "F3 حذف فاکتور"
  QPushButton* Button4;   // "F2 گزارش"
  QPushButton* Button5;   // "F4"
  QPushButton* Button44;  // "F6 نام وتاريخ"
  QFrame* Panel40;        // who edited the sheet last
  QLabel* LabelEdited;

  // Print language panels.
  QFrame* Panel38;
  QRadioButton* RadioButton5;  // English sheet
  QRadioButton* RadioButton6;  // Persian sheet
  QPushButton* Button41;
  QFrame* Panel13;
  QRadioButton* RadioButton1;  // English list
  QRadioButton* RadioButton2;  // Persian list
  QPushButton* Button17;

  QLineEdit* Edit34;  // report code (hidden)

  // The cover laid over the whole screen while a sheet is registered, opened, reviewed
  // or deleted.
  QFrame* Panel17;
  QProgressBar* ProgressBar1;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  enum class Mode { kEntry, kArchive, kReview, kEdit };

  void buildHeader(QWidget* parent);
  void buildSearch(QWidget* parent);
  void buildLine(QWidget* parent);
  void buildButtons(QWidget* parent);
  void buildArchive();
  void buildLanguagePanels();
  void wireKeys();
  void placeOverlays();

  transfers::Operator op() const;
  void focusEntryStart();
  void setMode(Mode mode);
  void clearEntry();
  void reloadLines();
  purchases::PurchaseSearchFields searchFields() const;
  void runFieldSearch(purchases::ChangedField changed);
  void runTradeNameSearch();
  void runPriceSearch(bool free);
  void runBarcodeLookup();
  qint64 currentGoods();
  void showCurrentGoods();
  void pickerChanged(QComboBox* self, QComboBox* other);
  void expandList(bool on);
  void placeList();

  // Handlers named as the buttons they serve.
  void headerTabStops(bool on);
  void Edit10Enter();
  void ComboBox2KeyPress();
  void Button21Click();
  void addLine(bool firstLine);
  void Button6Click();
  void Button7Click();
  void Button8Click();
  void Button3Click();
  void Button12Click();
  void Button2Click();
  void Button9Click();
  void Button10Click();
  void showStored(const transfers::SheetRow& s);
  void Button13Click();
  void Button14Click();
  void Button15Click();
  void Button11Click();
  void Button4Click();
  void Button22Click();
  void Button1Click();
  void requery();
  void sortArchive(transfers::ArchiveOrder order);
  void showCover(int progress);
  void hideCover();
  void archiveButtonsEnabled();
  std::optional<transfers::SheetRow> currentSheet();
  std::optional<transfers::SheetRow> currentSheetNow();
  void printSheet(const QString& code, const QVariantMap& header);

  db::Connection* conn_;
  common::FunctionKeys* keys_ = nullptr;
  printing::ReportViewer* viewer_ = nullptr;
  Mode mode_ = Mode::kEntry;
  bool deleting_ = false;       // line-deletion mode
  bool barcodeMode_ = false;
  // The goods list keeps a few rows' place below the search row and, while the search
  // has the focus, spreads over the lines below it.
  QWidget* listSlot_ = nullptr;
  bool listExpanded_ = false;
  transfers::ArchiveOrder archiveOrder_ = transfers::ArchiveOrder::kDateAndTime;
  std::optional<transfers::SheetRef> editing_;  // the sheet being edited, as loaded
  std::optional<transfers::SheetRow> reviewed_;
};

namespace transfers {
// The transfer screen's window, created once at start.
void CreateTransferWindows(db::Connection* conn, printing::ReportViewer* viewer);
void DestroyTransferWindows();
}  // namespace transfers

extern TForm15* Form15;
