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
#include "goods/stock_document_screen.h"
#include "purchases/core/purchase_search.h"
#include "transfers/core/transfer_archive.h"
#include "transfers/core/transfer_sheet.h"

// The transfer screen: a sheet that moves goods from one stock location to another is
// entered line by line into the operator's work rows, registered, found again in the
// archive panel, reviewed, edited, deleted and printed.  Rules live in transfers/core; the
// screen keeps between two key presses only what it shows and the state below.  The
// shared controls (goods::parts::StockDocumentScreen) hold the header's manual number
// Edit10 and the computer number Edit18; the prints go to the viewer set (Form70).
class TForm15 : public QWidget, public goods::parts::StockDocumentScreen {
  Q_OBJECT
 public:
  explicit TForm15(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm15() override;

  // The main window's F5: the screen opens on an empty sheet.
  void openFromMainWindow();

  // Search row: the prices searched, besides the shared fields.
  QLineEdit* Edit37;  // SALE1
  QLineEdit* Edit38;  // SALE
  QPushButton* Button24;  // "F12 بارکد"
  QPushButton* Button31;  // "R"
  QPushButton* Button21;  // "ثبت رديف"
  QFrame* Panel18;        // barcode row
  QLineEdit* Edit35;      // scanned code
  QPushButton* Button23;  // "F12 بدون بارکد"

  // Line row (ComboBox1: the source).
  QComboBox* ComboBox2;  // destination
  common::DBEdit* DBEdit1;   // current item's code
  common::DBEdit* DBEdit2;   // trade name

  // Buttons.
  QPushButton* Button1;   // "F2 چاپ فاکتور" (review)
  QPushButton* Button22;  // "F2 چاپ فاکتور" (entry)
  QPushButton* Button18;  // "F4" (review)
  QPushButton* Button19;  // "F4" (entry)
  // A blank cover in the place of the register, edit-register, back, cancel and search
  // keys while a line is being chosen for deletion.
  QFrame* Panel12;

  // Archive overlay.
  QLineEdit* Edit32;      // rows listed
  // "S": the list sorted by the column below each (date, time, operator, manual number,
  // computer number) until the next filter change.
  QPushButton* Button29;
  QPushButton* Button25;
  QPushButton* Button26;
  QPushButton* Button27;
  QPushButton* Button28;
  QLineEdit* DBEdit75;    // the current sheet's number
  QPushButton* Button4;   // "F2 گزارش"
  QPushButton* Button5;   // "F4"

  // The list's print language.
  QFrame* Panel13;
  QPushButton* Button17;

  QLineEdit* Edit34;  // report code (hidden)

  // The cover laid over the whole screen while a sheet is registered, opened, reviewed
  // or deleted.
  QFrame* Panel17;
  QProgressBar* ProgressBar1;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildHeader();
  void buildSearch();
  void buildLine();
  void buildButtons();
  void buildArchive();
  void buildLanguagePanels();
  void wireKeys();
  void placeOverlays();

  transfers::Operator op() const;
  void clearWork();
  void focusEntryStart() override;
  void setMode(Mode mode);
  void clearEntry();
  void reloadLines() override;
  void runFieldSearch(purchases::ChangedField changed);
  void runTradeNameSearch() override;
  void runPriceSearch(bool free);
  void runBarcodeLookup();
  void showCurrentGoods() override;
  void pickerChanged(QComboBox* self, QComboBox* other);
  void expandList(bool on);
  void placeList();

  // Handlers named as the buttons they serve.  The header and the lines:
  void headerTabStops(bool on);
  void Edit10Enter();
  void ComboBox2KeyPress();
  void Button21Click();
  void addLine(bool firstLine);
  // The line typed and not entered (common::TypedLine): entered at F1 as its Enter enters
  // it, or refused with the field that stops it.
  bool lineTyped() const;
  bool enterTypedLine();
  void Button6Click() override;
  void Button7Click() override;
  void Button8Click() override;
  // The sheet: register it, register its edit, cancel it, open the archive.
  void Button3Click() override;
  void Button12Click() override;
  void Button2Click() override;
  void Button9Click() override;
  // The archive: back, review, back from the review, edit, delete.
  void Button10Click() override;
  void showStored(const transfers::SheetRow& s);
  void Button13Click() override;
  void Button14Click() override;
  void Button15Click() override;
  void Button11Click() override;
  // Prints: the sheet being entered, the one reviewed.
  void Button22Click();
  void Button1Click();
  void requery();
  void sortArchive(transfers::ArchiveOrder order);
  void showCover(int progress);
  void hideCover();
  void archiveButtonsEnabled() override;
  std::optional<transfers::SheetRow> currentSheet();
  std::optional<transfers::SheetRow> currentSheetNow();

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
