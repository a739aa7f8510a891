#pragma once
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <array>
#include <functional>
#include <optional>

#include "hospital/sheet/core/goods_search.h"

namespace common {
class DBGrid;
class DBEdit;
class MessageWindow;
}  // namespace common
namespace db {
class Dataset;
}

namespace hospital {

class AreaOverlay;
class TForm38;

// The goods row current in the search, as line entry reads it: the stored texts of "D".
struct CurrentGoods {
  qint64 cod1 = 0;                                  // "COD1"
  QString name1, form, doz, name3, name2, cod2;    // "NAME1", "FORM", "DOZ", "NAME3", "NAME2", "COD2"
  QString group, article;                           // "GROHKA", "ARTICL"
  QString approved, sale;                           // "SALE1", "SALE"
  QString ceiling, mindur, mintot;                  // "MASRAF", "MINDUR", "MINTOT"
  QString supsto, supdru, stodru, drtota, supply;   // stock
  std::array<QString, 7> dr;                        // "DR1" .. "DR7"
};

// The search row of the sheet's line entry with its goods grid "DBGrid1", the barcode
// strip "Panel54", the first-field boxes, the reset "R", the stock figures beside the flags
// row with the editable sale price, and the optional-code change ("V" by "Edit7").
class GoodsSearchArea : public QFrame {
  Q_OBJECT
 public:
  GoodsSearchArea(TForm38* screen, QWidget* parent);

  // The goods row current in the grid; none while the goods list is closed or empty.
  std::optional<CurrentGoods> current() const;
  // The entry field where a line starts: "Edit161" while the barcode strip is shown, else
  // "Edit2" when "CheckBox2" is ticked, else "Edit6" when "CheckBox3" is, else "Edit7".
  QWidget* entryField() const;
  void focusEntryField();
  // "R": the goods list closed, the searches, amount, price and count emptied, the grid
  // collapsed.  The barcode field and the first-field boxes keep their state.
  void reset();
  // After a line (written or refused): the barcode field and the searches emptied, the
  // goods list closed, the grid collapsed.
  void clearAfterLine();
  // The code search "Edit1" takes the code (the search runs, the code matched whole), as
  // the quantity edit and the templates make a goods item current.
  void showCode(qint64 cod1);
  void collapseGrid();
  // The goods grid laid over the panels below it while a goods row is current.
  void expandGrid();
  bool gridExpanded() const;

  // Set by the screen.
  std::function<void()> currentChanged;   // the current goods row changed, or there is none now
  std::function<void()> toCount;          // Enter led on to the count field
  std::function<void()> escFromCode;      // Esc in "Edit7": the first shown lifecycle button
  std::function<void()> clearLineFields;  // the reset empties the amount, price and count too

  // The search row, in the order of the grid's columns.
  QLineEdit *Edit7 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr,
            *Edit6 = nullptr, *Edit1 = nullptr, *Edit21 = nullptr;
  QCheckBox *CheckBox2 = nullptr, *CheckBox3 = nullptr;
  common::DBGrid* DBGrid1 = nullptr;
  db::Dataset* ADOQuery1 = nullptr;
  // The barcode strip.
  QFrame* Panel54 = nullptr;
  QLineEdit* Edit161 = nullptr;
  QPushButton *Button55 = nullptr, *Button93 = nullptr;
  // On the flags row: the reset, the stock figures and the sale price.
  QPushButton* Button106 = nullptr;
  QLabel *DBText1 = nullptr, *DBText3 = nullptr;
  QFrame* Panel37 = nullptr;
  common::DBEdit* DBEdit344 = nullptr;
  // The optional-code change.
  QPushButton* Button103 = nullptr;
  QLineEdit* Edit168 = nullptr;
  // The sub-pharmacies' stock: "Button53" shows the box "Panel37", its "Button52" hides it.
  QPushButton *Button53 = nullptr, *Button52 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void build();
  void buildFlags();
  void wire();
  // The name search after a change of one field, the barcode search after a change of the
  // barcode field.
  void searchByName(SheetSearchField changed);
  void searchByBarcode();
  void openGoods(const goods::GoodsStatement& statement);
  void closeGoods();
  // The current goods row changed (or there is none now): the stock figures, the row
  // deletion key and the line row follow.
  void goodsChanged();
  bool searchKey(QLineEdit* field, QKeyEvent* k);
  void toCountField();
  void BarcodeOpen();
  void BarcodeClose();
  // The optional-code change's question "Form89" and its answers.
  void askCodeChange();
  void codeAnswered(bool yes);
  void salePriceEntered(Qt::FocusReason reason);
  void salePriceLeft();

  TForm38* screen_;
  AreaOverlay* gridOverlay_ = nullptr;
  QPointer<common::MessageWindow> codeQuestion_;
  std::array<QLabel*, 8> subStock_{};  // DR1..DR7, SUPPLY
  bool searching_ = false;             // one search runs: the goods row is told once, after it
  bool codeClosing_ = false;           // the code field is being put away after an answer
};

}  // namespace hospital
