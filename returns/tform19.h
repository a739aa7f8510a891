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
#include <optional>

#include "common/db_controls.h"
#include "db/dataset.h"
#include "returns/core/return_archive.h"
#include "returns/core/return_document.h"

class QTableWidget;
namespace accounts {
class SupplierList;
}
namespace printing {
class MonthChart;
}
namespace common {
class FunctionKeys;
}
namespace db {
class Connection;
}
namespace printing {
class ReportViewer;
}

// The purchase-return screen: goods sent back to a supplier are entered line by line into
// the operator's work rows, registered with their stock and ledger effect, found again in
// the archive panel, reviewed, edited, deleted, printed and charted by month.  Rules live
// in returns/core; the screen keeps between two key presses only what it shows and the
// state below.
class TForm19 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm19(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm19() override;

  // The main window's F4: the screen opens on an empty return.
  void openFromMainWindow();
  void setReportViewer(printing::ReportViewer* viewer) { viewer_ = viewer; }
  common::FunctionKeys* keys() const { return keys_; }

  // Header strip.
  QFrame* Panel2;
  QLineEdit* Edit10;     // reference purchase invoice number
  QLineEdit* MaskEdit4;  // reference invoice date
  QLineEdit* Edit57;     // supplier code
  QLineEdit* Edit9;      // supplier name
  QPushButton* Button22; // ":نام فروشنده": the supplier list
  QLineEdit* Edit18;     // return number (read-only)
  QLineEdit* Edit8;      // operator (read-only)
  QLineEdit* Edit11;     // clock
  QLineEdit* Edit12;     // today
  // A registered return's own header while it is edited or reviewed.
  QLineEdit* Edit26;  // reference number
  QLineEdit* Edit27;  // supplier
  QLineEdit* Edit25;  // operator who registered it
  QLineEdit* Edit22;  // time
  QLineEdit* Edit16;  // date
  QTableWidget* DBGrid5;  // the supplier list
  QFrame* DBNavigator2;   // its navigator

  // Reference purchase invoice.
  QFrame* Panel14;
  db::Dataset* ADOQuery20;  // its lines
  common::DBGrid* DBGrid4;
  QLineEdit* DBEdit36;      // its total
  QPushButton* Button28;    // without a reference invoice

  // Goods search.
  QFrame* Panel1;
  QLineEdit* Edit7;  // COD2
  QLineEdit* Edit2;  // NAME1 (debounced)
  QLineEdit* Edit3;  // FORM
  QLineEdit* Edit4;  // DOZ
  QLineEdit* Edit1;  // COD1
  QLineEdit* Edit6;  // NAME3
  QLineEdit* Edit5;  // NAME2
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  QPushButton* Button5;   // "F12 بارکد"
  QPushButton* Button29;  // with a reference invoice
  QLabel* LabelStock;
  QFrame* Panel13;        // barcode row
  QLineEdit* Edit55;
  QPushButton* Button17;  // "F12 بدون بارکد"
  QTimer* IdleTm;
  db::Dataset* ADOQuery1;  // goods found
  common::DBGrid* DBGrid1;

  // Line row.
  QFrame* Panel3;
  QLineEdit* MaskEdit2;  // count
  QLineEdit* MaskEdit3;  // unit price
  QLineEdit* Edit19;     // line amount
  QComboBox* ComboBox1;  // location
  QLineEdit* DBEdit10;   // line number (deletion colours)

  // The operator's lines.
  db::Dataset* ADOQuery3;
  common::DBGrid* DBGrid2;

  // Amounts.
  QFrame* Panel4;
  QLineEdit* DBEdit9;    // goods total
  QLineEdit* MaskEdit1;  // discount percentage
  QLineEdit* MaskEdit7;  // discount
  QLineEdit* MaskEdit6;  // levy
  QLineEdit* MaskEdit5;  // services
  QLineEdit* Edit17;     // grand total
  QPlainTextEdit* Memo1;

  // Buttons.
  QFrame* Panel5;
  QPushButton* Button3;   // "F1 ثبت فاکتور"
  QPushButton* Button12;  // "F1 ثبت ويرايش فاکتور"
  QPushButton* Button7;   // "F1 ثبت حذف"
  QPushButton* Button6;   // "F3 حذف رديف"
  QPushButton* Button8;   // "F9 انصراف از خذف"
  QPushButton* Button2;   // "F9 انصراف"
  QPushButton* Button14;  // "F9 بازگشت"
  QPushButton* Button9;   // "F5 جستجو"
  QPushButton* Button1;   // "F2 چاپ فاکتور" (entry)
  QPushButton* Button23;  // "F2 چاپ فاکتور" (review)
  QPushButton* Button24;  // "F4" (entry)
  QPushButton* Button4;   // "F4" (review)

  // Archive overlay.
  QFrame* Panel8;
  QLineEdit* Edit24;      // JAMTOT
  QLineEdit* MaskEdit8;   // TARIKH
  QLineEdit* MaskEdit9;   // SAAT
  QLineEdit* Edit13;      // NUMEOP
  QLineEdit* Edit14;      // NUMEFR
  QLineEdit* Edit15;      // NUMFAM
  QLineEdit* Edit23;      // SHOMAR
  QLineEdit* MaskEdit37;  // from date
  QLineEdit* MaskEdit38;  // to date
  QComboBox* ComboBox10;  // VRAISH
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
  db::Dataset* ADOQuery9;
  common::DBGrid* DBGrid3;
  QPushButton* Button10;  // "F9 بازگشت"
  QPushButton* Button13;  // "F8 بازبيني فاکتور"
  QPushButton* Button15;  // "F7 ويرايش فاکتور"
  QPushButton* Button11;  // "F3 حذف فاکتور"
  QPushButton* Button18;  // "F2 گزارش"
  QPushButton* Button25;  // "F4"
  QPushButton* Button44;  // "F6 نام وتاريخ"
  QPushButton* Button19;  // "F10 :نمودارسال"
  QPushButton* Button27;  // "F11 جمع مبلغ فاکتورها"
  QFrame* Panel40;
  QLabel* LabelEdited;

  // Chart overlay.
  QFrame* Panel15;
  printing::MonthChart* DBChart1;
  QPushButton* Button20;  // "F9 بازگشت"
  QPushButton* Button21;  // "F2 چاپ نمودار"

  // Print language panels.
  QFrame* Panel38;
  QRadioButton* RadioButton5;
  QRadioButton* RadioButton6;
  QPushButton* Button41;
  QFrame* Panel16;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QPushButton* Button26;

  QLineEdit* Edit53;  // report code (hidden)

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  enum class Mode { kEntry, kArchive, kReview, kEdit };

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
  void focusEntryStart();
  void setMode(Mode mode);
  void clearEntry();
  void reloadLines();
  void lookUpReference(bool supplierExact, bool writeBack);
  bool headerOpen() const;
  void referenceEntered();
  void headerConfirmed();
  void useReference(bool on);
  void referenceLineChanged();
  void runFieldSearch();
  void runTradeNameSearch();
  void runBarcodeLookup();
  qint64 currentGoods();
  void showCurrentGoods();
  bool priceFromCountAndPrice();
  bool priceFromAmount();
  bool priceLine(QLineEdit* given);
  void recomputeTotal();
  bool discountEntered();
  void discountFromPercent();
  void addLine();
  std::optional<returns::ReturnHeader> screenHeader(bool edited);
  void showProblem(const QString& message, QWidget* back);

  void Button6Click();
  void Button7Click();
  void Button8Click();
  void Button3Click();
  void Button12Click();
  void Button2Click();
  void Button9Click();
  void Button10Click();
  void showStored(const returns::ReturnRow& s);
  void showStoredAmounts(const returns::ReturnRow& s);
  void Button13Click();
  void Button14Click();
  void Button15Click();
  void Button11Click();
  void Button27Click();
  void Button19Click();
  void Button1Click();
  void Button23Click();
  void Button18Click();
  returns::ArchiveFilter archiveFilter() const;
  void requery();
  void listAfresh();
  void archiveButtonsEnabled();
  std::optional<returns::ReturnRow> currentReturn();
  void printInvoice(const QVariantMap& header);

  db::Connection* conn_;
  common::FunctionKeys* keys_ = nullptr;
  printing::ReportViewer* viewer_ = nullptr;
  accounts::SupplierList* suppliers_ = nullptr;
  Mode mode_ = Mode::kEntry;
  QString sortColumn_;  // the archive list's "S" column; empty: date and time
  bool deleting_ = false;       // line-deletion mode
  bool barcodeMode_ = false;
  bool referenceMode_ = true;   // lines come from the reference invoice
  std::optional<returns::ReturnRef> editing_;  // the return being edited, as loaded
  std::optional<returns::ReturnRow> shown_;    // the return reviewed or edited
};

namespace returns {
// The return screen's window, created once at start.
void CreateReturnWindows(db::Connection* conn, printing::ReportViewer* viewer);
void DestroyReturnWindows();
}  // namespace returns

extern TForm19* Form19;
