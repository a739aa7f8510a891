#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "common/db_controls.h"
#include "db/dataset.h"
#include "dispensing/claims/core/coverage_lists.h"
#include "goods/core/goods_search.h"

namespace db {
class Connection;
}

// The coverage lists over the archive ("Panel49"): a menu with the registration panel
// ("Panel47": goods out of coverage or under a commitment, for one insurer or the ticked
// insurers of the group panel "Panel64") and the review panel ("Panel48": an insurer's
// list, its deletions).  Every action is stored at once, in one transaction.
class CoverageListsPanel : public QFrame {
  Q_OBJECT
 public:
  explicit CoverageListsPanel(db::Connection* conn, QWidget* parent = nullptr);

  void open();

  QPushButton *Button59, *Button62, *Button63;  // review, register, back
  // Registration.
  QFrame* Panel47;
  // The goods search: trade name, form, dose, generic name, Persian name, computer code,
  // optional code (Enter moves in this order), the hidden usability filter ("دارد") and
  // the five-digit generic code, which alone chooses the goods while it holds text.
  QLineEdit *Edit225, *Edit226, *Edit227, *Edit228, *Edit229, *Edit224, *Edit231, *Edit230, *Edit262;
  db::Dataset* ADOQuery1;        // the goods found
  common::DBGrid* DBGrid14;
  QLineEdit* Edit232;            // the insurer
  QPushButton* Button65;         // " انتخاب بيمه"
  common::DBGrid* DBGrid19;
  QLineEdit* Edit259;            // approved price
  QComboBox* ComboBox16;         // condition
  QPushButton *Button57, *Button74, *Button60;  // out of coverage, commitment, back
  QCheckBox* CheckBox25;         // "ثبت گروهي"
  // Review.
  QFrame* Panel48;
  QLineEdit* Edit233;
  QPushButton* Button67;
  common::DBGrid* DBGrid21;
  db::Dataset* ADOQuery48;       // the insurer's list
  common::DBGrid* DBGrid20;
  QPushButton *Button75, *Button76, *Button68, *Button85, *Button66;
  // The current row's approved price, organisation share and condition: leaving one after
  // a change stores the row (while the group panel is shown, the goods' row of every
  // ticked insurer).  DBEdit356 holds the row's goods code.
  common::DBEdit *DBEdit72, *DBEdit282, *DBEdit356;
  common::DBComboBox* DBComboBox5;
  QLineEdit* Edit384;
  QPushButton* Button158;        // the whole list's deletion, management only
  QCheckBox* CheckBox31;
  // The group panel.
  QFrame* Panel64;
  QCheckBox *CheckBox26, *CheckBox27, *CheckBox28, *CheckBox29, *CheckBox30;
  db::Dataset* ADOQuery14;       // the insurers to choose from

  void Button57Click() { registerGoods(false); }
  void Button74Click() { registerGoods(true); }
  void Button68Click();
  void Button158Click();
  void Button85Click() { loadList(listKind_, true); }

  // Tells that the goods is in the insurer's list already ("Form81"), set by the screen.
  std::function<void(QWidget* caller)> showDuplicate;
  // Asked before a deletion: runs the action when the user confirms.  Tests replace it.
  std::function<void(const QString& question, std::function<void()> action)> confirm;

 signals:
  void closed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void searchGoods();
  void searchGenericCode();
  void showGoods(const goods::GoodsStatement& statement);
  void chooseInsurer(common::DBGrid* grid, QLineEdit* field);
  void insurerChosen(common::DBGrid* grid, QLineEdit* field);
  void loadList(const QString& kind, bool byCode = false);
  void rowFieldEntered();
  void rowFieldLeft();
  bool isRowField(QObject* o) const;
  void registerGoods(bool commitment);
  QStringList insurersOf(QLineEdit* field) const;
  QStringList ticked() const;
  db::Connection* conn_;
  QString listKind_;          // the kind the list shows ("" every row)
  bool listByCode_ = false;   // ordered by goods code ("S") rather than by name
  // The row whose values are being edited, as the list showed it when a field was entered.
  qint64 editingKey_ = -1, editingGoods_ = 0;
  dispensing::claims::CoverageValues editingLoaded_;
  bool refusing_ = false;     // a refusal's message is up: focus changes store nothing
};
