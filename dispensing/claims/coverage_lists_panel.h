#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "common/db_controls.h"
#include "db/dataset.h"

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
  QLineEdit *Edit225, *Edit224;  // trade name, computer code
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
  void chooseInsurer(common::DBGrid* grid, QLineEdit* field);
  void insurerChosen(common::DBGrid* grid, QLineEdit* field);
  void loadList(const QString& kind);
  void registerGoods(bool commitment);
  QStringList insurersOf(QLineEdit* field) const;
  QStringList ticked() const;
  db::Connection* conn_;
};
