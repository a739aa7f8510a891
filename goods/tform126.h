#pragma once
#include <QWidget>
#include <functional>

#include "goods/core/stock_control.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
namespace db {
class Connection;
}

// The calculations window "کنترل": technical fees of a period (Panel2), best and worst
// sellers (Panel4) and the stock-control report (Panel5), one panel at a time.
class TForm126 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm126(db::Connection* conn, QWidget* parent = nullptr);

  // Shows the window with today's date in the end dates.
  void open(const QString& today);

  // The button bar.
  QFrame* Panel1;
  QPushButton* Button1;  // "محاسبه حق فني"
  QPushButton* Button2;  // "کالاهاي پرمصرف و کم مصرف"
  QPushButton* Button4;  // "کنترل موجودي"
  QPushButton* Button5;  // "بازگشت"

  // Technical fees.
  QFrame* Panel2;
  QLineEdit* MaskEdit1;  // from
  QLineEdit* MaskEdit2;  // to
  QPushButton* Button6;  // "انجام محاسبه حق فني"
  QLineEdit* DBEdit1;    // the sum

  // Best and worst sellers.
  QFrame* Panel4;
  QLineEdit* Edit1;      // number of goods
  QLineEdit* MaskEdit3;
  QLineEdit* MaskEdit4;
  QComboBox* ComboBox1;  // goods group
  QPushButton* Button7;  // "کالاهاي پرفروش"
  QPushButton* Button8;  // "کالا هاي کم فروش"
  QPushButton* Button17; // "Excel"
  QTableWidget* DBGrid1;

  // Stock control.
  QFrame* Panel5;
  QLineEdit* MaskEdit7;  // from (the first stock-taking)
  QLineEdit* MaskEdit8;  // to
  QLineEdit* Edit4;      // one goods item's code
  QComboBox* ComboBox3;  // goods group
  QComboBox* ComboBox4;  // usable
  QLineEdit* Edit2;      // stock from
  QLineEdit* Edit3;      // stock to
  QCheckBox* CheckBox1;  // "با جزييات"
  QCheckBox* CheckBox2;  // "اصلاح موجودي"
  QPushButton* Button11; // "محاسبه کنترل موجودي"
  QPushButton* Button16; // "Excel"
  QPushButton* Button18; // "قيمت آرايشي ازآخرين فاکتور"
  QLineEdit* Edit6;      // code search in the result
  QProgressBar* ProgressBar1;
  QTableWidget* DBGrid3;
  QLabel* Label19;
  QLabel* Label20;
  QLabel* Label21;
  QLabel* Label25;

  // Picks the folder of an export (a dialog; tests replace it).  Empty: cancelled.
  static std::function<QString(QWidget*)> chooseFolder;
  // Asks before the stock is written back (the program's question; tests replace it):
  // go runs on "بله".
  static std::function<void(QWidget*, std::function<void()> go)> confirmWriteBack;

  bool stockControlRunning() const { return running_; }

 signals:
  void stockControlFinished();

 private:
  void showPanel(QFrame* panel);
  void computeFees();
  void listSellers(bool best);
  void exportSellers();
  void runStockControl();
  void startStockControl(const goods::StockControlParams& p, bool writeBack);
  void showStockControl(const goods::StockControlResult& result, const QString& error);
  void exportStockControl();
  void copyCosmeticPrices();
  void findCode(const QString& text);

  db::Connection* conn_;
  goods::StockControlResult last_;
  goods::StockControlParams lastParams_;
  bool running_ = false;
  bool sortDescending_ = true;  // one toggle for every column: the first click sorts ascending
};

extern TForm126* Form126;
