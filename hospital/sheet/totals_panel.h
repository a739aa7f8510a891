#pragma once
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVariantMap>
#include <optional>

#include "hospital/sheet/core/sheet_totals.h"

namespace hospital {

class TForm38;

// "Panel4": the sheet's totals (goods, price difference, technical fee, payable), the
// remarks "Memo1" and the quantity edit's opener "ويرايش تعداد".
class TotalsPanel : public QFrame {
  Q_OBJECT
 public:
  TotalsPanel(TForm38* screen, QWidget* parent);

  // Shows totals as the screen keeps them (a fee or difference of 0 shown empty).
  void showTotals(const SheetTotals& totals);
  // The fee as the field holds it now (kept by return and consumables sheets).
  std::optional<qint64> shownFee() const;
  // The payable shown, for the registration's check.
  std::optional<qint64> shownPayable() const;
  void clear();
  // A registered sheet's stored totals and remarks written into the stored fields (the
  // review), and those fields shown in the places of the sheet's own (on) or hidden again.
  void fillStored(const QVariantMap& header);
  void showStored(bool on);

  QLineEdit *Edit68 = nullptr, *Edit173 = nullptr, *MaskEdit12 = nullptr, *Edit17 = nullptr;
  QLineEdit *Edit166 = nullptr, *Edit167 = nullptr;  // the drug total and the drug group (hidden)
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* Button116 = nullptr;  // "ويرايش تعداد"
  // A registered sheet's "JAMBAH", "GHABEL", "HAGHFA", "AHKTELAF" and "TOZHAT", over
  // "Edit68", "Edit17", "MaskEdit12", "Edit173" and "Memo1".
  QLineEdit *DBEdit69 = nullptr, *DBEdit17 = nullptr, *DBEdit87 = nullptr, *DBEdit348 = nullptr;
  QPlainTextEdit* DBMemo1 = nullptr;

 private:
  TForm38* screen_;
};

}  // namespace hospital
