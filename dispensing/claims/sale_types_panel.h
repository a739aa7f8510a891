#pragma once
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <functional>

#include "common/db_controls.h"
#include "db/dataset.h"
#include "dispensing/claims/core/contracts.h"

namespace db {
class Connection;
}

// The sale-type panel ("Panel22", opened by "#" on the header): the sale types and
// insurer contracts with their registration, correction and deletion.  The access code
// unlocks deletion, correction and the technical fees; an empty stored code unlocks
// nothing.  Every action is checked and stored by the contracts' rules at once.
class SaleTypesPanel : public QFrame {
  Q_OBJECT
 public:
  explicit SaleTypesPanel(db::Connection* conn, QWidget* parent = nullptr);

  void open();
  void close();

  db::Dataset* ADOQuery14;
  common::DBGrid* DBGrid5;
  QLineEdit *Edit50, *MaskEdit4, *Edit49, *Edit51, *Edit239, *Edit52, *Edit184;
  QComboBox* ComboBox1;
  std::array<QLineEdit*, 4> Ceilings;  // MaskEdit14 .. MaskEdit17
  QLineEdit* Edit53;  // the access code
  // The correction's twins, over the entry fields while a row is corrected: the name,
  // the shares, the pharmacy code, the report family, the insurer code, the fee payer
  // and the four ceilings of the current row.
  common::DBEdit *DBEdit262, *DBEdit264, *DBEdit265, *DBEdit267, *DBEdit260, *DBEdit261;
  common::DBComboBox* DBComboBox4;
  std::array<common::DBEdit*, 4> CeilingTwins;  // DBEdit256 .. DBEdit259
  QPushButton *Button24, *Button27, *Button28, *Button25, *Button51, *Button52;

  void Button24Click();  // register
  void Button28Click();  // delete, after a question
  void Button51Click();  // correct the current row
  // Esc in the list: the current sale type takes its star ("X" → "X*") or drops it,
  // through the correction and its checks; management with the access code only.
  void toggleStar();
  void Button52Click();  // store the correction
  // A correction is open (its twins shown).
  bool correcting() const { return editing_ >= 0; }
  // Esc in the correction: it ends; what was typed is dropped only after "بله" ("خير"
  // keeps the correction open as typed).  then runs once it has ended.
  void leaveCorrection(const std::function<void()>& then = {});

 signals:
  void closedPanel();

 private:
  void build();
  void reload(const QString& positionOn = QString());
  void clearFields();
  void lock();
  void showRefusal(const QString& message, int field, int ceiling);
  void showTwins(bool on);
  void endCorrection();
  // The correction's fields differ from the row as it was when the correction began.
  bool correctionTyped() const;
  db::Connection* conn_;
  qint64 editing_ = -1;   // "COD" of the row being corrected
  QString editingName_;   // its name as loaded
  dispensing::claims::ContractDraft editingLoaded_;  // its other fields as loaded
};
