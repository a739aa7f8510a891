#pragma once
#include <QFrame>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "purchases/core/exchange_import.h"
#include "purchases/core/invoice_browser.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace db {
class Connection;
class Dataset;
}  // namespace db
namespace printing {
class MonthChart;
class ReportRequest;
}  // namespace printing

namespace purchases {

// The saved-invoice browser of the purchase screen ("Panel8"): the registered invoices
// narrowed by example while the operator types, the sum of those listed, the year's chart,
// one goods item's purchase history and the reading in of the exchange file.  Review,
// edit and deletion of the current invoice are the screen's: the panel hands them the
// invoice's number.  Control names are those the screen has always had.
class InvoiceBrowserPanel : public QFrame {
  Q_OBJECT
 public:
  InvoiceBrowserPanel(db::Connection* conn, QWidget* parent);

  // Shows the list with its filters emptied (F5) or as they were (back from a review).
  void open(bool emptyFilters);
  // Queries the list again, keeping the current invoice when it is still listed.
  void refresh();
  // The current invoice's number and date; std::nullopt when the list is empty.
  std::optional<qint64> currentNumber() const;
  // The current invoice's edition as listed ("EDITNO").
  std::optional<int> currentEditNo() const;
  QString currentDate() const;
  void setYear(const QString& year);

  // The function keys while the panel is shown; false when the key is not the panel's.
  bool pressKey(int key);

  // The exchange file "دريافت" reads: "factor.accdb" in the working folder unless set
  // (tests hand a stand-in reader).
  std::function<std::unique_ptr<ExchangeReader>()> ExchangeFile;

  std::function<void(qint64)> OnReview, OnEdit, OnDelete;
  std::function<void()> OnBack;
  // A report of the list: its code ("E" in the language of "Panel16", "E1") and the
  // request with the listed invoices as its data; the screen stages and shows it.
  std::function<void(const QString& code, printing::ReportRequest& request)> OnReport;

  // Filter row, over the list's columns.
  QLineEdit *Edit24, *MaskEdit8, *MaskEdit9, *Edit13, *Edit14, *Edit15, *Edit23;
  QTableWidget* DBGrid3;
  QLineEdit* DBEdit75;  // the current invoice's number (hidden)
  // Range, edit state, counts.
  QFrame* Panel19;
  QLineEdit *MaskEdit37, *MaskEdit38;
  QComboBox* ComboBox10;
  QLineEdit *Edit51, *Edit56, *Edit63, *Edit28;
  QPushButton *Button27, *Button36, *Button19, *Button45;
  // Keys.
  QPushButton *Button13, *Button15, *Button11, *Button10;
  // Reports of the list: "F2 گزارش", its language "F4" ("Panel16"), and "گزارش" by supplier.
  QPushButton *Button4, *Button25, *Button39;
  QFrame* Panel16;
  QRadioButton *RadioButton1, *RadioButton2;  // "انگليسي", "فارسي"
  QPushButton* Button26;                      // "F9 بازگشت"
  // The current invoice's last re-registration: who, on which date and at what time.
  QPushButton* Button44;  // "F6 نام وتاريخ"
  QFrame* Panel40;
  QLabel* StampText;
  db::Dataset* ADOQuery9;                     // the listed invoices' headers, for the reports
  QPushButton *Button28, *Button29, *Button30, *Button31, *Button32, *Button33, *Button34;  // "S": sort by column
  // Chart.
  QFrame* Panel15;
  printing::MonthChart* DBChart1;
  QPushButton *Button21, *Button20;
  // History.
  QFrame* Panel14;
  QLineEdit *MaskEdit14, *MaskEdit11, *Edit60, *Edit61, *DBEdit20, *DBEdit37, *DBEdit35;
  QTableWidget* DBGrid4;
  QPlainTextEdit* DBMemo2;
  QPushButton *Button43, *Button37;
  // The exchange file's invoices after "دريافت".
  QTableWidget* DBGrid6;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  InvoiceFilter filter() const;
  void runFilter();
  void showRows(std::optional<qint64> keep);
  void sortRows(InvoiceOrder order);
  void currentChanged();
  void sumListed();
  void showChart();
  void closeChart();
  void printChart();
  void searchHistory(bool byCode);
  void countHistory();
  void historyRowChanged();
  void importFile();
  void showEditStamp();
  void listReport();
  void report(const QString& code);
  void placeOverlays();

  db::Connection* conn_;
  std::vector<InvoiceRow> rows_;
  History history_;
  std::optional<QString> refusedRange_;  // the date range last refused in a message
  bool filling_ = false;
};

}  // namespace purchases
