#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QProgressBar>
#include <QPushButton>
#include <array>
#include <optional>

#include "common/db_controls.h"
#include "db/dataset.h"

class TForm2;
namespace db {
class Connection;
}

// The maintenance area of the goods screen: hand corrections on the stock panel
// (Panel2), the order quantities (Panel8), the dosage texts and control codes (Panel10),
// the national drug list (Panel13, with the goods counts of Panel14), the stock-taking
// buttons of the reports panel (Panel4) and the deletion of the current goods item.
// Every run goes through goods/core and leaves the goods grid on what it selected.
class GoodsUpkeepArea : public QObject {
  Q_OBJECT
 public:
  GoodsUpkeepArea(TForm2* form, db::Connection* conn);

  // Stock panel: the access code and the sixteen lockable fields (the eleven locations,
  // then the four totals, which never unlock, then "SEFARESH").
  QLineEdit* Edit24;
  std::array<common::DBEdit*, 11> locationFields{};
  common::DBEdit* DBEdit94 = nullptr;  // SEFARESH

  // Order quantities.
  QFrame* Panel8;
  QLineEdit* MaskEdit13;  // from
  QLineEdit* MaskEdit14;  // to
  QLineEdit* Edit25;      // order coefficient
  QComboBox* ComboBox9;   // "ضرب" / "تقسيم"
  QLineEdit* Edit27;      // minimum-stock coefficient
  QComboBox* ComboBox10;
  QPushButton* Button32;  // "محاسبات"
  QPushButton* Button33;  // "بازگشت"

  // Dosage texts and control codes.
  common::DBEdit* DBEdit77;  // generic code of the current row (double click opens Panel10)
  QFrame* Panel10;
  QLineEdit* Edit42;  // hours
  QLineEdit* Edit43;  // amount
  QCheckBox* CheckBox2;  // marked goods
  QPushButton *Button44, *Button45, *Button47, *Button48, *Button49;  // units
  QPushButton* Button46;  // reset (hidden; double click on Edit43 shows it)
  common::DBEdit* DBEdit108;  // control code
  QLineEdit* Edit45;          // control-code search
  QPushButton *Button50, *Button51, *Button52, *Button53, *Button61, *Button42;
  QLineEdit* Edit48;  // count

  // National list.
  QFrame* Panel13;
  common::DBGrid* DBGrid3;
  common::DBGrid* DBGrid4;
  db::Dataset* ADOQuery23;
  QLineEdit *Edit35, *Edit36, *Edit37, *Edit39, *Edit49;
  QPushButton *Button54, *Button55, *Button56, *Button57, *Button58, *Button59, *Button62, *Button63, *Button65,
      *Button72, *Button60;
  QFrame* Panel14;
  common::DBGrid* DBGrid5;
  QLineEdit* Edit50;
  QPushButton *Button66, *Button67, *Button68, *Button69, *Button70, *Button71;

  // Stock-taking (on the reports panel).
  QPushButton *Button38, *Button36, *Button37, *Button39;
  QLabel* Label94;
  QProgressBar* ProgressBar2;
  // The stock lists' header row of the operator ("DPRIN1"), opened afresh.
  db::Dataset* ADOQuery2;
  db::Dataset* stockListHeader();

  // The deletion window's "بله" (Form3): deletes the current goods item when nothing
  // holds it.
  void deleteCurrentItem();
  void askDeletion();  // "F3 حذف": the confirmation window

  void Button32Click();  // order quantities
  void unitClicked(int unit);
  void Button55Click();  // matching (asks first)
  void Button54Click();  // reset (asks first)

 private:
  void buildStockPanel();
  void buildOrderPanel();
  void buildDosagePanel();
  void buildNationalPanels();
  void buildStockTaking();
  void setUnlocked(bool on);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void show(QFrame* panel, QWidget* focus);
  void countInto(QLineEdit* field);

  TForm2* form_;
  db::Connection* conn_;
  bool correctable(QObject* o) const;
  void startCorrection(common::DBEdit* f);
  void applyCorrection();

  bool unlocked_ = false;
  // The correction being typed: its field, the row it belongs to, the figure the field
  // showed when it began and the figure typed so far (empty until a key changes it).
  common::DBEdit* correcting_ = nullptr;
  qint64 correctingCod1_ = -1;
  QString shownAtEntry_;
  std::optional<QString> typed_;
};
