// The sheet's totals and remarks.
#include "hospital/sheet/totals_panel.h"

#include "common/screen_parts.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

TotalsPanel::TotalsPanel(TForm38* screen, QWidget* parent) : QFrame(parent), screen_(screen) {
  setObjectName(QStringLiteral("Panel4"));
  setMinimumHeight(32);
  const auto shown = [this](const char* name) { return common::parts::ReadOnly(this, QString::fromLatin1(name)); };
  Edit68 = shown("Edit68");
  Edit173 = shown("Edit173");
  MaskEdit12 = shown("MaskEdit12");
  Edit17 = shown("Edit17");
  Edit166 = shown("Edit166");
  Edit166->hide();
  Edit167 = shown("Edit167");
  Edit167->setText(QStringLiteral("دارو"));
  Edit167->hide();
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Button116 = common::parts::Button(this, QStringLiteral("Button116"), QStringLiteral("ويرايش تعداد"));
}

void TotalsPanel::showTotals(const SheetTotals&) {}
std::optional<qint64> TotalsPanel::shownFee() const { return std::nullopt; }
std::optional<qint64> TotalsPanel::shownPayable() const { return std::nullopt; }
void TotalsPanel::clear() {}

}  // namespace hospital
