#pragma once
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "hospital/sheet/screen_context.h"

namespace common {
class DBGrid;
}
namespace db {
class Dataset;
}

// "Panel41": the contracted insurers ("ABEMEH") and, for each, the goods out of or within
// its coverage with its own price ("AKHARG"), over the archive.  A menu of four keys with
// the insurer register "Panel43", the entry "Panel42" and the review "Panel44".
namespace hospital {

class CoveragePanel : public QFrame {
  Q_OBJECT
 public:
  CoveragePanel(ScreenContext context, QWidget* parent);

  // "Button56" (Ins on the archive): the menu shown.
  void open();
  // Called when "Button63" closed the menu (the archive focuses its "Button10").
  std::function<void()> closed;

  // The menu.
  QPushButton *Button61 = nullptr, *Button59 = nullptr, *Button62 = nullptr, *Button63 = nullptr;
  // The insurer register.
  QFrame* Panel43 = nullptr;
  common::DBGrid* DBGrid17 = nullptr;
  QPushButton* Button64 = nullptr;
  // The entry panel with its insurer picker and goods list.
  QFrame* Panel42 = nullptr;
  common::DBGrid *DBGrid19 = nullptr, *DBGrid14 = nullptr;
  QLineEdit *Edit99 = nullptr, *Edit100 = nullptr, *Edit101 = nullptr, *Edit102 = nullptr, *Edit103 = nullptr,
            *Edit104 = nullptr, *Edit105 = nullptr, *Edit106 = nullptr, *Edit107 = nullptr, *Edit177 = nullptr;
  QPushButton *Button65 = nullptr, *Button57 = nullptr, *Button105 = nullptr, *Button60 = nullptr;
  // The review panel with its insurer picker and the insurer's rows.
  QFrame* Panel44 = nullptr;
  common::DBGrid *DBGrid21 = nullptr, *DBGrid20 = nullptr;
  QLineEdit *Edit108 = nullptr, *DBEdit349 = nullptr;
  QPushButton *Button67 = nullptr, *Button66 = nullptr, *Button68 = nullptr;
  // The insurers ("ABEMEH", shared with the admission's insurer picker) and their rows.
  db::Dataset *ADOQuery25 = nullptr, *ADOQuery26 = nullptr;

  // The register's navigator (enabled only on an insurer without coverage rows) and its
  // keys to the previous and next insurer.
  QFrame* DBNavigator8 = nullptr;
  QPushButton *Button94 = nullptr, *Button95 = nullptr;
  // The entry panel's goods list ("D") and its navigator.
  db::Dataset* goodsList = nullptr;
  QFrame* DBNavigator9 = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildRegister();
  void buildEntry();
  void buildReview();
  // A sub-panel shown over the menu.
  void showOver(QFrame* panel);

  // "Button61": the register over every insurer.
  void openRegister();
  // "Button64".
  void closeRegister();
  // The current insurer changed (or the list closed): the chosen insurer's fields follow,
  // and the register may change the insurer only while it has no coverage rows.
  void insurerRowChanged();
  // A new insurer row in the register, when its rule allows (its navigator's "+", Ins).
  void insertInsurer();

  // "Button62": the entry panel with no insurer chosen and the goods in use.
  void openEntry();
  // "Button65": the insurer picker of the entry panel.
  void pickEntryInsurer();
  // The goods list read again for the search fields.
  void searchGoods();
  // "Button57" (out of coverage) and "Button105" (within).
  void registerItem(bool outOfCoverage);
  // "Button60".
  void closeEntry();

  // "Button59": the review panel with no insurer chosen.
  void openReview();
  // "Button67": the insurer picker of the review.
  void pickReviewInsurer();
  // The chosen insurer's rows, ordered by trade name.
  void listRows();
  // "DBEdit349" left: its price stored into the row it was entered on.
  void storePrice();
  // "Button68": the current row deleted after the question.
  void deleteRow();
  // "Button66".
  void closeReview();

  // A picker grid: Enter, a double-click or the focus leaving it takes its row.
  void wirePicker(common::DBGrid* grid, std::function<void()> picked);
  // Opens the insurers, all of them, in the order of their keys.
  bool loadInsurers();

  ScreenContext ctx_;
  // The row of "AKHARG" whose price "DBEdit349" was entered on (0: none).
  qint64 priceRow_ = 0;
  bool storingPrice_ = false;
};

}  // namespace hospital
