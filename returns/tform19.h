#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "common/db_controls.h"
#include "db/dataset.h"
#include "goods/stock_document_screen.h"
#include "returns/core/return_archive.h"
#include "returns/core/return_document.h"

class QTableWidget;
namespace accounts {
class SupplierList;
}
namespace printing {
class MonthChart;
}

// The purchase-return screen: goods sent back to a supplier are entered line by line into
// the operator's work rows, registered with their stock and ledger effect, found again in
// the archive panel, reviewed, edited, deleted, printed and charted by month.  Rules live
// in returns/core; the screen keeps between two key presses only what it shows and the
// state below.
// The shared controls (goods::parts::StockDocumentScreen) hold the header's reference
// number Edit10, the return's number Edit18 and, while a return is edited or reviewed, its
// own reference Edit26.
class TForm19 : public QWidget, public goods::parts::StockDocumentScreen {
  Q_OBJECT
 public:
  explicit TForm19(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm19() override;

  // The main window's F4: the screen opens on an empty return.
  void openFromMainWindow();

  // Header strip.
  QLineEdit* MaskEdit4;  // reference invoice date
  QLineEdit* Edit57;     // supplier code
  QLineEdit* Edit9;      // supplier name
  QPushButton* Button22; // ":نام فروشنده": the supplier list
  QLineEdit* Edit27;     // a registered return's supplier while it is edited or reviewed
  QTableWidget* DBGrid5;  // the supplier list
  QFrame* DBNavigator2;   // its navigator

  // Reference purchase invoice.
  QFrame* Panel14;
  db::Dataset* ADOQuery20;  // its lines
  common::DBGrid* DBGrid4;
  QLineEdit* DBEdit36;      // its total
  QPushButton* Button28;    // without a reference invoice

  // Goods search.
  QPushButton* Button5;   // "F12 بارکد"
  QPushButton* Button29;  // with a reference invoice
  QFrame* Panel13;        // barcode row
  QLineEdit* Edit55;
  QPushButton* Button17;  // "F12 بدون بارکد"

  // Line row (ComboBox1: the location).
  QLineEdit* MaskEdit3;  // unit price
  QLineEdit* Edit19;     // line amount

  // Amounts (Panel4, with the remarks).
  QLineEdit* DBEdit9;    // goods total
  QLineEdit* MaskEdit1;  // discount percentage
  QLineEdit* MaskEdit7;  // discount
  QLineEdit* MaskEdit6;  // levy
  QLineEdit* MaskEdit5;  // services
  QLineEdit* Edit17;     // grand total

  // Buttons.
  QPushButton* Button1;   // "F2 چاپ فاکتور" (entry)
  QPushButton* Button23;  // "F2 چاپ فاکتور" (review)
  QPushButton* Button24;  // "F4" (entry)
  QPushButton* Button4;   // "F4" (review)

  // Archive overlay.
  QLineEdit* Edit24;      // JAMTOT
  QLineEdit* Edit14;      // NUMEFR
  QLineEdit* Edit51;      // returns listed
  QLineEdit* Edit56;      // sum of their totals
  QLineEdit* Edit28;      // the chart's year
  // "S": the list sorted by the column below each (total, date, time, operator, supplier,
  // reference, number) until it is next queried.
  QPushButton* Button30;
  QPushButton* Button31;
  QPushButton* Button32;
  QPushButton* Button33;
  QPushButton* Button34;
  QPushButton* Button35;
  QPushButton* Button36;
  QPushButton* Button18;  // "F2 گزارش"
  QPushButton* Button25;  // "F4"
  QPushButton* Button19;  // "F10 :نمودارسال"
  QPushButton* Button27;  // "F11 جمع مبلغ فاکتورها"

  // Chart overlay.
  QFrame* Panel15;
  printing::MonthChart* DBChart1;
  QPushButton* Button20;  // "F9 بازگشت"
  QPushButton* Button21;  // "F2 چاپ نمودار"

  // The list's print language.
  QFrame* Panel16;
  QPushButton* Button26;

  QLineEdit* Edit53;  // report code (hidden)

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildHeader();
  void buildReference();
  void buildSearch();
  void buildLine();
  void buildAmounts();
  void buildButtons();
  void buildArchive();
  void buildOverlays();
  void wireKeys();
  void placeOverlays();

  returns::Operator op() const;
  void clearWork();
  void focusEntryStart() override;
  void setMode(Mode mode);
  void clearEntry();
  void clearHeader();
  void reloadLines() override;
  void lookUpReference(bool supplierExact, bool writeBack);
  bool headerOpen() const;
  void referenceEntered();
  void headerConfirmed();
  void useReference(bool on);
  void referenceLineChanged();
  void runFieldSearch();
  void runTradeNameSearch() override;
  void runBarcodeLookup();
  void showCurrentGoods() override;
  bool priceFromCountAndPrice();
  bool priceFromAmount();
  bool priceLine(QLineEdit* given);
  void recomputeTotal();
  bool discountEntered();
  void discountFromPercent();
  void addLine();
  // The line typed and not entered (common::TypedLine): entered at F1 as its Enter enters
  // it, or refused with the field that stops it.
  bool lineTyped() const;
  bool enterTypedLine();
  std::optional<returns::ReturnHeader> screenHeader(bool edited);
  void registerReturn(bool addSupplier);
  void reRegisterReturn(bool addSupplier);
  void refused(const returns::ReturnResult& r, QLineEdit* supplierField, std::function<void()> addAndRegister);
  void showProblem(const QString& message, QWidget* back);

  // Lines: choose one to delete, delete it, give the deletion up.
  void Button6Click() override;
  void Button7Click() override;
  void Button8Click() override;
  // The return: register it, register its edit, cancel it, open the archive.
  void Button3Click() override;
  void Button12Click() override;
  void Button2Click() override;
  void Button9Click() override;
  // The archive: back, review, back from the review, edit, delete, the sum and the chart.
  void Button10Click() override;
  void showStored(const returns::ReturnRow& s);
  void showStoredAmounts(const returns::ReturnRow& s);
  void Button13Click() override;
  void Button14Click() override;
  void Button15Click() override;
  void Button11Click() override;
  void Button27Click();
  void Button19Click();
  // Prints: the return being entered, the one reviewed.
  void Button1Click();
  void Button23Click();
  returns::ArchiveFilter archiveFilter() const;
  void requery();
  void listAfresh();
  void archiveButtonsEnabled() override;
  std::optional<returns::ReturnRow> currentReturn();

  accounts::SupplierList* suppliers_ = nullptr;
  QString sortColumn_;  // the archive list's "S" column; empty: date and time
  bool referenceMode_ = true;   // lines come from the reference invoice
  QString filledPrice_;         // the unit price the goods item or the reference line filled in
  std::optional<returns::ReturnRef> editing_;  // the return being edited, as loaded
  std::optional<returns::ReturnRow> shown_;    // the return reviewed or edited
};

namespace returns {
// The return screen's window, created once at start.
void CreateReturnWindows(db::Connection* conn, printing::ReportViewer* viewer);
void DestroyReturnWindows();
}  // namespace returns

extern TForm19* Form19;
