#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVariantMap>
#include <QWidget>
#include <array>
#include <functional>
#include <functional>

#include "common/db_controls.h"
#include "db/dataset.h"
#include "goods/core/goods_handback.h"
#include "goods/core/goods_item.h"
#include "goods/core/goods_search.h"

namespace common {
class FunctionKeys;
}
class GoodsUpkeepArea;
namespace db {
class Connection;
}

// The goods screen: the one place where goods rows are looked up, registered and
// edited.  Its upper panel's fields are search fields and the entry fields of a new
// item at once; below them the goods grid and the button row.  While a row is edited,
// data-aware fields lie over the search fields.  Other screens open it on one goods item
// (openForItem) and get the saved row back through GoodsScreenCaller.
class TForm2 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm2(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm2() override;

  // The goods dataset: closed until the first search; the grid, the edit fields and the
  // report viewer use it.
  db::Dataset* ADOQuery1;
  db::Connection* connection() const { return conn_; }

  // Upper panel: search and entry fields (in their Enter order).
  QFrame* Panel1;
  QLineEdit* Edit6;      // COD1
  QLineEdit* Edit7;      // COD2
  QLineEdit* Edit3;      // DOZ
  QComboBox* ComboBox7;  // FORM
  QLineEdit* Edit1;      // NAME1
  QLineEdit* Edit4;      // NAME2
  QLineEdit* Edit5;      // NAME3
  QComboBox* ComboBox1;  // GROHKA
  QComboBox* ComboBox2;  // ARTICL
  QLineEdit* Edit9;      // PRODUC
  QComboBox* ComboBox3;  // USABLE
  QLineEdit* Edit11;     // DIVIS
  QLineEdit* Edit12;     // CABIN (read-only)
  QLineEdit* Edit13;     // STAGE (read-only)
  QLineEdit* MaskEdit1;  // MINDUR
  QLineEdit* MaskEdit2;  // MINTOT
  QLineEdit* MaskEdit3;  // COD5
  QLineEdit* MaskEdit4;  // COD6
  QLineEdit* MaskEdit5;  // SALE
  QLineEdit* MaskEdit6;  // BUY
  QComboBox* ComboBox4;  // expiry year
  QComboBox* ComboBox5;  // expiry month
  QComboBox* ComboBox6;  // expiry day
  QLineEdit* MaskEdit7;  // SALE1
  QLineEdit* MaskEdit8;  // MASRAF
  QLineEdit* Edit17;     // barcode search
  QComboBox* ComboBox8;  // FORM1 (new item only)
  QLineEdit* Edit2;      // DOZ1 (read-only, never filled)
  QLineEdit* Edit20;     // the expiry's eight digits of a new item
  QLineEdit* Edit40;     // producer list filter
  QLineEdit* Edit41;     // return code: "1" dispensing, "2" purchase invoice, "0" otherwise
  QLineEdit* Edit8;      // report code of the stock lists (hidden)
  QLineEdit* Edit18;     // group text of the stock lists (hidden)

  // Edit fields over the search fields.
  common::DBEdit* DBEdit1;     // COD1 (read-only)
  QLineEdit* Edit22;           // COD2 (not bound; written by the save)
  common::DBEdit* DBEdit3;     // DOZ
  common::DBComboBox* DBComboBox7;     // FORM
  common::DBEdit* DBEdit25;    // DOZ1 (read-only)
  common::DBComboBox* DBComboBox4;     // FORM1 (read-only)
  common::DBEdit* DBEdit5;     // NAME1
  common::DBEdit* DBEdit6;     // NAME2
  common::DBEdit* DBEdit7;     // NAME3
  common::DBComboBox* DBComboBox1;     // GROHKA
  common::DBComboBox* DBComboBox2;     // ARTICL
  common::DBEdit* DBEdit9;     // PRODUC
  common::DBComboBox* DBComboBox3;     // USABLE
  common::DBEdit* DBEdit11;    // DIVIS
  common::DBEdit* DBEdit12;    // CABIN (read-only)
  common::DBEdit* DBEdit13;    // STAGE (read-only)
  common::DBEdit* DBEdit14;    // MINDUR
  common::DBEdit* DBEdit4;     // MINTOT
  common::DBEdit* DBEdit16;    // COD5
  common::DBEdit* DBEdit17;    // COD6
  common::DBEdit* DBEdit18;    // SALE
  common::DBEdit* DBEdit71;    // BUY
  common::DBEdit* DBEdit15;    // SALE1
  common::DBEdit* DBEdit24;    // MASRAF
  common::DBEdit* DBEdit72;    // DATAAN
  std::array<common::DBEdit*, 5> DBEdit97_101{};  // BARCOD1..BARCOD5 (barcode panel)

  // Grid and buttons.
  common::DBGrid* DBGrid1;
  QFrame* DBNavigator1;
  QPushButton* Button1;   // "F1 ثبت "
  QPushButton* Button2;   // "F5 حذف نوشته ها "
  QPushButton* Button3;   // "F3 حذف      " (disabled)
  QPushButton* Button4;   // "F6 ويرايش"
  QPushButton* Button11;  // "F4 موجودي"
  QPushButton* Button16;  // "F2 گزارش"
  QPushButton* Button12;  // "F9 بازگشت"
  QPushButton* Button22;  // "F7 كاردكس كالا براساس ميانگين موزون"
  QPushButton* Button27;  // "قيمت "
  QPushButton* Button28;  // "S"
  QPushButton* Button29;  // "چاپ باركد"
  QPushButton* Button30;  // " توليدكننده"
  QPushButton* Button31;  // "تنظيم سفارش خريد"
  QPushButton* Button34;  // " ثبت بارکد"
  QPushButton* Button41;  // "-"
  // Edit buttons.
  QPushButton* Button5;   // "F1 ثبت ويرايش"
  QPushButton* Button6;   // "سطراول"
  QPushButton* Button7;   // "F10 سطربعد "
  QPushButton* Button8;   // "F11 سطرقبل"
  QPushButton* Button9;   // "سطر آخر"
  QPushButton* Button10;  // "F9 انصراف"

  // Stock reports panel.
  QFrame* Panel4;
  QPushButton* Button21;  // "Y"
  QPushButton* Button18;  // "T"
  QPushButton* Button19;  // "K"
  QPushButton* Button20;  // "Z"
  QPushButton* Button17;  // "F9 بازگشت"
  QCheckBox* CheckBox1;
  QRadioButton* RadioButton1;  // "دارو"
  QRadioButton* RadioButton2;  // "تجهيزات"
  QRadioButton* RadioButton3;  // "لوازم آرايشي-بهداشتي"
  QRadioButton* RadioButton4;  // "همه"
  QRadioButton* RadioButton5;  // "انگليسي"
  QRadioButton* RadioButton6;  // "فارسي"

  // Details panel: the stock of every location of the current row (read-only here).
  QFrame* Panel2;
  // The details panel's fields: the stock of each location, the totals, the order count.
  common::DBEdit *DBEdit19, *DBEdit20, *DBEdit21, *DBEdit22, *DBEdit8, *DBEdit10, *DBEdit23;  // DR1 .. DR7
  common::DBEdit *DBEdit39, *DBEdit40, *DBEdit41, *DBEdit48;  // STO1 .. STO3, SUPDRU
  common::DBEdit *DBEdit46, *DBEdit47, *DBEdit49, *DBEdit50;  // DRTOTA, SUPSTO, STODRU, SUPPLY
  common::DBEdit* DBEdit94;                                    // SEFARESH
  QPushButton* Button13;  // "F9 بازگشت"
  QPushButton* Button14;  // "F10 سطربعد"
  QPushButton* Button15;  // "F11 سطرقبل"

  // Barcode panel: the current row's five barcodes and those of the next new item.
  QFrame* Panel9;
  std::array<QLabel*, 5> Label_BARCOD{};
  QLineEdit* Edit28;
  QLineEdit* Edit29;
  QLineEdit* Edit30;
  QLineEdit* Edit31;
  QLineEdit* Edit32;
  QPushButton* Button35;  // "بازگشت"

  // Producer list.
  common::DBGrid* DBGrid2;
  db::Dataset* ADOQuery5;

  // Stock corrections, order quantities, dosage texts, national list, stock-taking and
  // deletion (goods/tform2_upkeep.h).
  GoodsUpkeepArea* Upkeep = nullptr;

  // The panels that lie over the upper panel and the goods grid (the reports, the
  // barcodes, the order set-up, the dosage texts, the national list and its counts): one
  // at a time, each in the same place, so that the screen never grows when one opens.
  QList<QFrame*> overlayPanels() const;
  void showOverlay(QFrame* panel, QWidget* focus);
  // The panel shown over the screen closed by its own back button; false when none shows.
  bool closeOverlay();
  // Where the panels lie: from the upper panel's top to the goods grid's foot.
  QRect overlayRegion() const;

  // Opening.  From the main window (F10): empty the fields, focus the barcode search.
  void openFromMainWindow();
  // From a document screen on its current goods item: the item (matched exactly), among
  // the goods whose "USABLE" starts with usable; cod1 < 0 when the caller has none.
  void openForItem(goods::GoodsScreenCaller* caller, qint64 cod1, const QString& usable);

  // State.
  bool isEditing() const { return editing_; }
  // Mark mode (the dosage-instruction panel's box): a click on a grid row toggles its mark.
  void setMarkMode(bool on) { markMode_ = on; }

  // The fields of a new item as typed in the upper panel.
  goods::NewGoodsItem newItemFields() const;
  // The changes of the row being edited (column → text), against the row as it was when
  // editing began.
  QVariantMap pendingChanges() const;
  // Runs save at once, or after "بله" when it would replace a stored approved price with 0.
  void askBeforeZeroApprovedPrice(std::function<void()> save);
  void moveAfterSaving(int where);
  // The editable columns' texts as they were when editing began.
  const QVariantMap& editStart() const { return editStart_; }

  // Handlers (the buttons' clicks and the keys call these).
  void Button1Click();   // register a new item: checks, then the confirmation
  void Button2Click();   // empty the fields
  void Button4Click();   // edit the current row
  void Button5Click();   // save the edit
  void Button10Click();  // cancel the edit
  void Button12Click();  // back
  void Action13Execute();  // Ctrl+Z: back to the calling screen
  void Button17Click();  // hide the reports panel
  void StockReportClick(const QString& code);
  void Edit17Enter();    // barcode search
  void ConfirmRegistration();  // "بله" of the confirmation window
  void CancelRegistration();   // "خير"
  void moveWhileEditing(int where);  // 0 first, 1 next, -1 prior, 2 last

  // Runs a search into the goods dataset (errors show the standard error box).
  void runSearch(const goods::GoodsStatement& statement);
  // The goods in use, on the last of them (after a turnover); an edit in progress keeps
  // the grid as it is.
  void showUsableGoods();
  // Sends a function key (Qt::Key, with Qt::ControlModifier for Ctrl+letter).
  bool pressKey(int key);

  // Where a stock list goes: the report viewer, once it exists.
  using ReportViewer = std::function<void(TForm2* form, const QString& code)>;
  static void setReportViewer(ReportViewer viewer);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void wireSearches();
  void wireKeys();
  void wireEditFields();
  void setEditing(bool on);
  // Opens or closes the details panel Panel2 in place of the upper panel and the grid.
  void showDetails(bool on);
  void backToBrowsing(bool hideBarcodePanel);
  void clearUpperPanel();
  void searchCombined(bool withCod5);
  void showExpiryOf(const QString& dataan);
  void expiryChosen();
  void handBack();
  void openProducerList();
  void producerChosen();
  void gridClicked();
  QLineEdit* priceField(const QString& column) const;

  db::Connection* conn_;
  common::FunctionKeys* keys_ = nullptr;
  bool editing_ = false;
  bool markMode_ = false;
  bool clearing_ = false;
  QVariantMap editStart_;  // the row as it was when editing began
  goods::GoodsStatement lastStatement_;
  goods::GoodsScreenCaller* caller_ = nullptr;
  qint64 callerItem_ = -1;
  QList<QWidget*> searchWidgets_, editWidgets_, browseButtons_, editButtons_, toolButtons_;
  QSize sizeBeforeDetails_;  // the window's size when the details panel opened
  // The details panel's fields follow the goods row only while the panel is shown, so
  // browsing and searching do not refill them unseen.
  QList<common::DBEdit*> detailEdits_;
};

extern TForm2* Form2;
