#pragma once
#include <QFrame>
#include <QList>
#include <functional>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TForm2;
namespace common {
class FunctionKeys;
}
namespace db {
class Dataset;
}
namespace printing {
class ReportRequest;
class ReportViewer;
}

// The goods screen's overlay "Panel5": the stock card of the current goods item
// (Panel6, Shift+F1) and the goods turnover of a period (Panel7, Shift+F2).  Both fill
// the operator's own staging rows and hand them to the report viewer.
class StockCardPanel : public QFrame {
  Q_OBJECT
 public:
  explicit StockCardPanel(TForm2* form);

  QFrame* Panel6;
  QLineEdit* DBEdit26;       // COD1 of the goods screen's current row
  QLineEdit* MaskEdit9;      // from
  QLineEdit* MaskEdit10;     // to
  QRadioButton* RadioButton7;  // "انگليسي"
  QRadioButton* RadioButton8;  // "فارسي"
  QPushButton* Button24;     // "Shift+F1    کارتکس"
  QPushButton* Button23;     // "F9     بازگشت"
  QFrame* Panel7;
  QLineEdit* MaskEdit11;
  QLineEdit* MaskEdit12;
  QRadioButton* RadioButton9;
  QRadioButton* RadioButton10;
  QPushButton* Button25;     // "Shift+F2    گردش کالا"
  QPushButton* Button26;     // "F9     بازگشت"
  QProgressBar* ProgressBar1;
  QLineEdit* Edit16;         // report code of the card ("K" until the viewer takes it)
  QLineEdit* Edit19;         // report code of the turnover ("S")
  db::Dataset* ADOQuery4;    // the operator's card lines
  db::Dataset* ADOQuery12;   // the operator's turnover purchases, with their names and sales

  // The panel's keys (Shift+F1, Shift+F2, F9 over the goods screen's own), as if pressed.
  bool pressKey(int key);
  common::FunctionKeys* keys = nullptr;

  void showPanel();
  void hidePanel();
  void Button24Click();
  void Button25Click();

  // Where the requests go (the general viewer Form70).
  static void setViewer(std::function<void(StockCardPanel*, const printing::ReportRequest&)> viewer);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
  // The panels of the goods screen the card keeps clear of.
  QList<QWidget*> keptClear() const;
  void followCurrentItem();
  TForm2* form_;
};

// Adds the panel to the goods screen: enables "F7 كاردكس" and "چاپ باركد" and binds
// Shift+F1, Shift+F2 and F9 while the panel shows.
StockCardPanel* AttachGoodsReports(TForm2* form);
StockCardPanel* GoodsReportsPanel(TForm2* form);

// Sends the card and the turnover to a viewer.
void UseStockCardViewer(printing::ReportViewer* viewer);
