#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "goods/core/goods_handback.h"
#include "goods/core/goods_item.h"
#include "purchases/core/invoice_edit.h"
#include "purchases/core/purchase_lines.h"
#include "till/accounts/core/ledger.h"

namespace accounts {
class SupplierList;
}

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;

namespace common {
class DBGrid;
class FunctionKeys;
}  // namespace common
namespace db {
class Connection;
class Dataset;
}  // namespace db
namespace printing {
class ReportRequest;
class ReportViewer;
}  // namespace printing
namespace purchases {
class InvoiceBrowserPanel;
struct PrintedInvoice;
struct PrintStamp;
}  // namespace purchases

// The purchase invoice screen: a supplier's invoice is entered line by line (goods found
// by name, code, barcode or price; count, prices, expiry and destination typed) and
// registered into the main pharmacy or one of the three stores.  The rules live in
// purchases/core; this window parses its fields, calls them and shows the results.
// Control names are those the screen has always had ("Edit10", "MaskEdit2", "Panel61").
class TForm5 : public QWidget, public goods::GoodsScreenCaller {
  Q_OBJECT
 public:
  explicit TForm5(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm5() override;

  // F3 of the main window: an empty invoice of today, the operator's earlier work rows
  // gone, the focus in the reference number.
  void openFromMainWindow();
  // Runs a function key as if pressed (Ctrl+Z as Qt::ControlModifier | Qt::Key_Z).
  bool pressKey(int key);
  // Where F5 goes after the invoice is discarded (the saved-invoice browser).
  std::function<void()> OnOpenBrowser;
  // Shows the main window again (F9).
  std::function<void()> OnBackToMain;
  // The viewer the prints show their reports in (Form70).
  void setReportViewer(printing::ReportViewer* viewer) { viewer_ = viewer; }

  // goods::GoodsScreenCaller (Ctrl+Z).
  QString goodsReturnCode() const override { return goods::kReturnToPurchase; }
  bool hasCurrentGoods() const override { return current_.has_value(); }
  void goodsReturned(const goods::GoodsRecord& row) override;
  void showCaller() override;

  // Header strip.
  QFrame* Panel2;
  QLineEdit* Edit10;   // reference number (the supplier's own)
  QLineEdit* Edit58;   // supplier code
  QPushButton* Button22;  // ":نام فروشنده"
  QLineEdit* Edit9;    // supplier name
  QLineEdit* Edit18;   // invoice number, filled by the registration
  QLineEdit* Edit8;    // operator
  QLineEdit* Edit11;   // time
  QLineEdit* Edit12;   // invoice date "yyyy/mm/dd"
  QPushButton* Button42;  // "-": minimises the program
  // A stored invoice under review or edit: reference, supplier, registering operator,
  // time and date, in place of the new invoice's fields.
  QLineEdit *Edit26, *Edit27, *Edit25, *Edit22, *Edit16;
  QTableWidget* DBGrid5;  // supplier list
  QFrame* DBNavigator2;   // its navigator

  // Goods search.
  QFrame* Panel1;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7;
  QLineEdit *Edit69, *Edit70;  // goods by approved / second sale price
  QLineEdit* Edit21;           // in-use filter ("دارد"), read-only
  QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5;
  QLineEdit* Edit67;   // percent for "محاسبه خريدازفروش"
  QLineEdit* Edit65;   // bonus count
  QLineEdit* MaskEdit12;  // sale coefficient
  QLineEdit *DBEdit23, *DBEdit24;  // the goods item's "SALE" and "SALE1", changed in place
  QLineEdit *DBEdit5, *DBEdit6, *DBEdit7, *DBEdit8;  // BUY, SUPDRU, STO1, DATAAN
  QLineEdit* DBEdit26;  // "COD5", coloured by the insurance condition
  QPushButton *Button5, *Button17, *Button38, *Button35;
  QFrame* Panel13;      // barcode strip
  QLineEdit* Edit55;    // barcode
  common::DBGrid* DBGrid1;
  db::Dataset* ADOQuery1;  // goods
  QTimer* IdleTm;

  // Entry row.
  QFrame* Panel3;
  QLineEdit *MaskEdit2, *MaskEdit3, *Edit19, *MaskEdit4;
  QComboBox *ComboBox2, *ComboBox3, *ComboBox4;  // expiry year, month, day (Solar Hijri)
  QComboBox *ComboBox5, *ComboBox6, *ComboBox7;  // the Gregorian twins
  QLineEdit* MaskEdit1;  // joined expiry "yyyymmdd"
  QComboBox* ComboBox1;  // destination
  QLineEdit *DBEdit1, *DBEdit2, *DBEdit12, *DBEdit3, *DBEdit4, *DBEdit13, *DBEdit10;
  QFrame* Panel18;       // pack panel
  QLineEdit *Edit64, *DBEdit49;
  QPushButton* Button46;

  // Lines and totals.
  common::DBGrid* DBGrid2 = nullptr;
  db::Dataset* ADOQuery3;  // the operator's work rows
  QFrame* Panel4;
  QLineEdit *DBEdit9, *MaskEdit7, *MaskEdit13, *MaskEdit6, *MaskEdit5, *Edit17;
  QPlainTextEdit* Memo1;
  QPushButton* Button40;  // "F11 ويرايش"

  // Count edit and line move.
  QFrame* Panel61;
  QLabel* Label286;       // the registered count
  QLabel* Label287;       // the selected line: number and name
  QLabel* Label301;       // the last line's note: its typed sale price gave way to the approved price
  QLineEdit* Edit286;     // the new count
  QPushButton *Button105, *Button114, *Button107;

  // Buttons.
  QFrame* Panel5;
  QPushButton *Button3, *Button7, *Button6, *Button8, *Button2, *Button9;
  QPushButton* Button12;  // "F1 ثبت ويرايش فاکتور"
  QPushButton* Button14;  // "F9 بازگشت" of a review or an edit

  // Printing the invoice on the screen: at one place, "F2 چاپ فاکتور" of the invoice being
  // entered (Button24) or of the one under review (Button1), and beside it their "F4"
  // (Button23, Button18), which shows the print's language on Panel38.
  QPushButton *Button24, *Button1, *Button23, *Button18;
  QFrame* Panel38;
  QRadioButton *RadioButton5, *RadioButton6;  // "انگليسي", "فارسي"
  QPushButton* Button41;                      // "F9 بازگشت"
  QLineEdit* Edit54;  // the report code from a print to the viewer's show (hidden)

  // The saved-invoice browser, over the whole window while open.
  purchases::InvoiceBrowserPanel* Panel8 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void buildHeader(QWidget* parent);
  void buildSearch(QWidget* parent);
  void buildEntryRow(QWidget* parent);
  void buildTotals(QWidget* parent);
  void buildOverlays();
  void wireKeys();
  void wireHeader();
  void wireSearch();
  void wireEntryRow();
  void wireTotals();

  // Header.
  void headerEntered();
  void supplierEntered();
  void showSupplierList();

  // Goods.
  QWidget* firstSearchField() const;
  void runFieldSearch(int changed);
  void runNameSearch();
  void runPriceSearch(bool approved);
  void goodsRowChanged();
  void reviewedLineChanged();
  void collapseGoodsList(bool collapse);
  void clearSearchFields();
  void toggleBarcodeStrip();
  void barcodeEntered();

  // Entry row.
  void countLeft();
  void unitPriceLeft();
  void lineTotalLeft();
  void salePriceLeft();
  void unitPriceEnter();
  void countEnter();
  void expiryEntered();
  void gregorianEntered();
  void destinationEdited(const QString& text);
  qint64 amountBound(const QLineEdit* field) const;
  void packEntered();
  void directPriceLeft(QLineEdit* field, bool approved);
  // The caption a refusal names a numeric field by.
  QString numericCaption(const QWidget* w) const;
  // A key typed into a numeric field that the field refuses with a message (a minus, or
  // a digit taking a price beyond kMaxLineAmount); true when refused.
  bool refusesTypedKey(QLineEdit* field, const QKeyEvent* k);
  void clearComputedCoefficient();
  void coefficientLeft(Qt::FocusReason reason);
  void recomputeSalePrice();

  // Lines.
  // zeroSaleAgreed: the operator agreed to an insured item's approved price of 0.
  void addLine(std::optional<qint64> replacing = std::nullopt, bool zeroSaleAgreed = false);
  void reloadLines();
  void resetLineFields();
  void afterLineAdded();
  void startRemoval();
  void removeLine();
  void leaveRemoval();
  void showSelectedLine();
  void showCountEdit();
  // The count panel's new count stored on its line ("ثبت ويرايش تعداد", Enter in it);
  // false when it was refused, with its message.
  bool countEdit();
  // The line typed and not entered (common::TypedLine): entered at F1 as Enter in the
  // destination enters it, or refused with the field that stops it.
  bool lineTyped() const;
  bool enterTypedLine();
  void replaceSelected();

  // Totals.
  void refreshTotals();
  void totalsLeft(QLineEdit* field);
  void percentLeft();

  // Invoice.
  void registerInvoice(bool addSupplier = false);
  void discardThen(const std::function<void()>& then);
  void clearInvoice(bool keepChoices);
  void cancelInvoice();
  void searchInvoices();
  void setLinesMode(bool on);
  bool hasLines();

  // Prints (tform5_print.cpp).
  void buildPrints();
  void placePrintPanel();
  void printEntered();
  void printReviewed();
  purchases::PrintStamp printStamp() const;
  void printInvoice(const purchases::PrintedInvoice& invoice);
  void listReport(const QString& code, printing::ReportRequest& request);
  void showReport(const QString& code, printing::ReportRequest& request);
  void setPrintButtons(bool entry, bool review);

  // Stored invoices (tform5_stored.cpp).
  enum class StoredMode { kNone, kReview, kEdit };
  void buildStored();
  void openBrowser(bool emptyFilters);
  void leaveBrowser();
  // The browser closed without a word, its caption back to a new invoice's (the screen
  // opened again after it was left with the browser open).
  void closeBrowser();
  void openStored(qint64 number, purchases::LoadMode mode);
  void showStoredHeader(const purchases::StoredInvoice& s);
  void backToBrowser();
  bool correctionPending() const;
  void reRegisterInvoice(bool addSupplier = false);
  void askDeleteInvoice(qint64 number);
  void deleteInvoice(qint64 number, int editNo);
  QString storedRefusal(const QString& invoiceDate) const;
  QLineEdit* supplierField() const { return storedMode_ == StoredMode::kNone ? Edit9 : Edit27; }
  QLineEdit* referenceField() const { return storedMode_ == StoredMode::kNone ? Edit10 : Edit26; }
  bool storedKey(int key);

  db::Connection* conn_;
  common::FunctionKeys* keys_ = nullptr;
  // The goods item of the entry row, read when the goods dataset's row changes.
  std::optional<goods::GoodsRecord> current_;
  bool coefficientComputed_ = false;
  bool removing_ = false;
  accounts::SupplierList* suppliers_ = nullptr;
  QString priceOnEntry_;  // the direct price field's text when it got the focus
  purchases::LinesSummary shown_;
  int emptyingFields_ = 0;  // fields emptied by the screen run no search
  StoredMode storedMode_ = StoredMode::kNone;
  purchases::StoredInvoice stored_;  // the invoice under review or edit, as loaded
  bool linesCorrected_ = false;      // its lines changed since it was loaded
  std::unique_ptr<purchases::PurchaseEditLock> editLock_;
  printing::ReportViewer* viewer_ = nullptr;
  QPointer<QWidget> focusBeforeLanguage_;  // where Panel38's "F9 بازگشت" puts the focus back
};

extern TForm5* Form5;
