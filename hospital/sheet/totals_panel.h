#pragma once
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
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

  QLineEdit *Edit68 = nullptr, *Edit173 = nullptr, *MaskEdit12 = nullptr, *Edit17 = nullptr;
  QLineEdit *Edit166 = nullptr, *Edit167 = nullptr;  // the drug total and the drug group (hidden)
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* Button116 = nullptr;  // "ويرايش تعداد"

 private:
  TForm38* screen_;
};

}  // namespace hospital
