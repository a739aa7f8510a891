// The line's coverage and amounts on the dispensing screen: entering the count field runs
// the coverage rules, leaving it prices the line; the override buttons; the coverage
// display of the current goods item.  The rules themselves live in dispensing/core; the
// handlers here only carry the fields' texts to them and back.
#include <QKeyEvent>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "dispensing/core/confirmed_items.h"
#include "dispensing/core/line_checks.h"
#include "dispensing/core/line_store.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_types.h"
#include "dispensing/core/service_shares.h"
#include "dispensing/tform29.h"

namespace {

const QColor kCountIdle(231, 238, 245);
const QColor kCountPriced(0, 147, 147);
const QColor kCountPricedFont(223, 249, 234);

void colour(QWidget* w, const QColor& background, const QColor& font = QColor()) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, background);
  p.setColor(QPalette::Text, font.isValid() ? font : w->style()->standardPalette().color(QPalette::Text));
  w->setPalette(p);
}

void setIfChanged(QLineEdit* e, const QString& t) {
  if (e->text() != t) e->setText(t);
}

// The item of the fetched electronic prescription the line in hand is of, while the
// prescription's panel shows one: the item of the given row, else the goods' own.
std::optional<dispensing::PrescribedItem> selectedItem(const TForm29& form, std::optional<int> at = std::nullopt) {
  if (!form.Panel73 || form.Panel73->isHidden()) return std::nullopt;
  const std::optional<int> row = at ? at : form.handedBackItemRow();
  if (!row) return std::nullopt;
  const auto text = [&](const char* column) { return form.handedBackItemText(*row, column); };
  dispensing::PrescribedItem item;
  item.origin = form.Edit381->text();
  item.adres3 = text("ADRES3");
  item.adres4 = text("ADRES4");
  item.adres5 = text("ADRES5");
  item.adres7 = text("ADRES7");
  item.adres10 = text("ADRES10");
  item.line = text("LINEKEY").toLongLong();
  return item;
}

}  // namespace

std::optional<int> TForm29::handedBackItemRowOfKey(qint64 key) const {
  db::Dataset* items = ADOQuery100;
  const int column = items && items->isOpen() ? items->fieldIndex(QStringLiteral("LINEKEY")) : -1;
  if (key <= 0 || column < 0) return std::nullopt;
  for (int row = 0, n = items->recordCount(); row < n; ++row)
    if (items->valueAt(row, column).toLongLong() == key) return row;
  return std::nullopt;
}

std::optional<int> TForm29::handedBackItemRow() const {
  db::Dataset* items = ADOQuery100;
  if (!items || !items->isOpen() || items->isEmpty()) return std::nullopt;
  // The item the count priced the line from, while the line is of its goods.
  if (const std::optional<int> priced = handedBackItemRowOfKey(lineState.pricedItemKey)) return priced;
  std::vector<dispensing::HandedBackItemGoods> goods;
  const int goodsColumn = items->fieldIndex(QStringLiteral("ADRES1"));
  const int genericColumn = items->fieldIndex(QStringLiteral("ADRES3"));
  for (int row = 0, n = items->recordCount(); row < n; ++row)
    goods.push_back({db::Dataset::displayText(items->valueAt(row, goodsColumn)),
                     db::Dataset::displayText(items->valueAt(row, genericColumn))});
  return dispensing::ItemOfGoods(goods, items->recNo(), DBEdit1->text(), DBEdit270->text());
}

QString TForm29::handedBackItemText(int row, const char* column) const {
  const int at = ADOQuery100->fieldIndex(QLatin1String(column));
  return at < 0 ? QString() : db::Dataset::displayText(ADOQuery100->valueAt(row, at));
}

void TForm29::wirePricing() {
  for (QObject* o : {static_cast<QObject*>(MaskEdit3), static_cast<QObject*>(Edit322), static_cast<QObject*>(Edit258),
                     static_cast<QObject*>(Edit238), static_cast<QObject*>(Edit242), static_cast<QObject*>(DBEdit64),
                     static_cast<QObject*>(DBEdit266)})
    o->installEventFilter(this);
  connect(Button131, &QPushButton::clicked, this, &TForm29::Button131Click);
  connect(Button132, &QPushButton::clicked, Panel68, &QWidget::hide);
  connect(ADOQuery1, &db::Dataset::currentChanged, this, &TForm29::DataSource1DataChange);
}

dispensing::CoverageGoods TForm29::coverageGoods() const {
  dispensing::CoverageGoods g;
  g.cod1 = DBEdit1->text();
  g.cod5 = DBEdit270->text();
  g.sale = DBEdit266->text();
  g.sale1 = DBEdit64->text();
  g.articl = DBEdit52->text();
  g.k1 = DBEdit101->text();
  g.k2 = DBEdit102->text();
  g.k3 = DBEdit46->text();
  g.grohka = DBEdit50->text();
  g.supdru = DBEdit39->text();
  g.mindur = DBEdit21->text();
  g.stodru = DBEdit40->text();
  g.mintot = DBEdit22->text();
  return g;
}

void TForm29::MaskEdit3Enter() {
  Button73->repaint();
  Edit335->clear();
  colour(MaskEdit3, kCountIdle);

  const dispensing::CoverageHeader h{Edit47->text(), Edit249->text(), Edit44->text()};
  dispensing::CoverageGoods g = coverageGoods();
  dispensing::CoverageFields f;
  f.mark = Edit66->text();
  f.unitPrice = Edit70->text();
  f.k1 = Edit72->text();
  f.k2 = Edit74->text();
  f.k3 = Edit217->text();
  f.approvedPrice = Edit260->text();
  f.condition = Edit261->text();
  f.noListPrice = Edit336->text();
  f.lineOverride = Edit309->text();
  f.approvedTyped = line().typedMark();
  f.operatorPercent = Edit322->text();
  f.orgPercent = Edit29->text();
  f.insuredPercent = Edit30->text();
  f.feePayer = Edit63->text();
  f.usedPercent = Edit379->text();

  dispensing::CoverageOutcome out;
  // The fields take what the rules wrote, also when a text that is no number stopped them.
  auto writeBack = [&] {
    setIfChanged(Edit66, f.mark);
    setIfChanged(Edit70, f.unitPrice);
    setIfChanged(Edit72, f.k1);
    setIfChanged(Edit74, f.k2);
    setIfChanged(Edit217, f.k3);
    setIfChanged(Edit260, f.approvedPrice);
    setIfChanged(Edit261, f.condition);
    setIfChanged(Edit336, f.noListPrice);
    setIfChanged(Edit309, f.lineOverride);
    setIfChanged(Edit322, f.operatorPercent);
    setIfChanged(Edit29, f.orgPercent);
    setIfChanged(Edit30, f.insuredPercent);
    setIfChanged(Edit63, f.feePayer);
    setIfChanged(Edit379, f.usedPercent);
    setIfChanged(DBEdit64, g.sale1);
    setIfChanged(DBEdit266, g.sale);
    setIfChanged(DBEdit39, g.supdru);
    setIfChanged(DBEdit21, g.mindur);
    setIfChanged(DBEdit40, g.stodru);
    setIfChanged(DBEdit22, g.mintot);
  };
  const bool ok = common::Guarded(this, [&] {
    dispensing::DbCoverageLookup lookup(*conn_);
    out = dispensing::ApplyCoverageRules(h, g, f, lookup);
  });
  writeBack();
  if (ok) {
    if (out.countFocusColour) colour(MaskEdit3, common::kFocusColour);
    if (out.showRequestHint) Edit56->show();
    if (out.showOrderHint) Edit55->show();
  }
  Edit335->clear();
}

void TForm29::resetCountColour() { colour(MaskEdit3, kCountIdle); }

bool TForm29::MaskEdit3Exit() {
  // A count that is no count prices nothing: the checks of the line say so, once, in
  // the screen's own words (reportBadCount).
  dispensing::LineChain& chain = line();
  if (!MaskEdit3->text().isEmpty() && !dispensing::ParseLineCount(MaskEdit3->text())) {
    chain.setPriced(true);  // nothing priced; the addition says what is wrong with the count
    return true;
  }
  dispensing::LineGoods goods{chain.approvedPrice(DBEdit51->text()), DBEdit266->text(), DBEdit52->text(), DBEdit270->text()};
  dispensing::LineAmountFields f;
  f.count = MaskEdit3->text();
  f.mark = Edit66->text();
  f.orgPercent = Edit29->text();
  f.similarVisible = !ComboBox8->isHidden();
  f.unitPrice = Edit70->text();
  f.approvedPrice = Edit260->text();
  f.approvedTyped = chain.typedMark();
  f.operatorPercent = Edit322->text();
  f.similarMark = ComboBox8->currentText();
  f.display = {Edit348->text(), Label299->text(), Edit379->text(), Edit351->text(), Label303->text()};
  f.lineTotal = Edit19->text();
  f.priceDifference = Edit26->text();
  f.approvedTotal = Edit27->text();
  f.orgShare = Edit46->text();
  f.insuredShare = Edit57->text();
  f.similarAmount = Edit10->text();

  bool counted = false;
  // Counting a line of goods of the prescription in hand: it claims the part of the
  // confirmed item that the lines before it left (a count edit: all but the line it
  // rewrites), or nothing is priced when no item of its goods has room for it.
  lineState.pricedItemKey = 0;
  std::optional<dispensing::PrescribedItem> item = selectedItem(*this);
  const bool counting = Panel61->isVisible() && ADOQuery3->isOpen() && ADOQuery3->recNo() >= 0;
  const bool ok = common::Guarded(this, [&] {
    std::optional<dispensing::HandBackLinePrice> pooled;
    if (item && !f.count.isEmpty() && !dispensing::StoredOutsideInsurance(DBEdit52->text(), f.mark) &&
        !dispensing::IsPaidWithoutInsurer(Edit47->text()))
      pooled = dispensing::PriceFromHandBack(
          *conn_, lineOwner().userId, DBEdit1->text().trimmed().toLongLong(), DBEdit270->text(),
          *dispensing::ParseLineCount(f.count),
          counting ? std::optional(ADOQuery3->value(QStringLiteral("RID")).toLongLong()) : std::nullopt);
    if (pooled && pooled->confirmed && !pooled->refusal.isEmpty()) {
      f.refusal = pooled->refusal;
      return;
    }
    if (pooled && pooled->confirmed) {
      lineState.pricedItemKey = pooled->key;
      if (const std::optional<int> row = handedBackItemRowOfKey(pooled->key)) item = selectedItem(*this, row);
      item->adres4 = f.count;  // the shares below are this line's own
      dispensing::FixedServiceShares services(pooled->shares);
      counted = dispensing::ComputeLineAmounts(Edit47->text(), goods, f, item, &services);
      return;
    }
    dispensing::DbServiceShareLookup services(*conn_, common::Session().userId);
    counted = dispensing::ComputeLineAmounts(Edit47->text(), goods, f, item, item ? &services : nullptr);
  });
  // A line whose pricing failed is not added (its shares would be empty).
  chain.setPriced(ok && f.refusal.isEmpty());
  if (ok && !f.refusal.isEmpty()) {
    // Nothing is priced.  The refused count is put back to the line's count before the
    // message (the stored count in a count edit, none for a new line), so that leaving the
    // field again, for the message, another window or a key, refuses nothing; a count
    // edit goes back to its new count.
    std::optional<dispensing::StoredLine> stored;
    if (counting)
      common::Guarded(this, [&] {
        stored = dispensing::ReadLine(*conn_, lineOwner().userId, ADOQuery3->value(QStringLiteral("RID")).toLongLong());
      });
    MaskEdit3->setText(stored ? stored->count : QString());
    refuseCount(f.refusal, counting ? static_cast<QWidget*>(Edit286) : nullptr);
    return false;
  }
  if (!chain.hasTypedPrice()) setIfChanged(DBEdit51, goods.sale1);
  setIfChanged(Edit19, f.lineTotal);
  setIfChanged(Edit26, f.priceDifference);
  setIfChanged(Edit27, f.approvedTotal);
  setIfChanged(Edit46, f.orgShare);
  setIfChanged(Edit57, f.insuredShare);
  setIfChanged(Edit10, f.similarAmount);
  setIfChanged(Edit366, f.nonInsuredFlag);
  setIfChanged(Edit70, f.unitPrice);
  setIfChanged(Edit260, f.approvedPrice);
  chain.setTypedMark(f.approvedTyped);
  setIfChanged(Edit322, f.operatorPercent);
  setIfChanged(Edit348, f.display.healthPrice);
  Label299->setText(f.display.healthPerUnit);
  setIfChanged(Edit379, f.display.usedPercent);
  setIfChanged(Edit351, f.display.socialPercent);
  Label303->setText(f.display.socialPerUnit);
  if (f.similarMark.isEmpty()) ComboBox8->setCurrentIndex(0);
  if (f.addEnabled) Button4->setEnabled(true);
  if (counted) colour(MaskEdit3, kCountPriced, kCountPricedFont);
  return ok;
}

void TForm29::DataSource1DataChange() {
  // Another goods item picked by hand (or none left in hand): what was typed or chosen for
  // the item before is not this one's, the similar-drug mark neither.  Inside a chain (rest
  // of a split, companions) the chain moves on itself.
  const bool byHand = (!line_ || line_->depth() == 0) && !lineState.templateRunning;
  if (byHand && ComboBox8->currentIndex() != 0) ComboBox8->setCurrentIndex(0);
  if (DBEdit2->text().isEmpty()) return;
  if (byHand && line_) line_->nextItem();
  copyGoodsHints();
  Button131Click();
}

void TForm29::Button131Click() {
  const bool overlay = !Panel24->isHidden() || !Panel30->isHidden();
  Panel68->setVisible(!overlay);
  common::Guarded(this, [this] {
    const QString stage = ADOQuery1->isOpen() && ADOQuery1->recNo() >= 0 ? ADOQuery1->text(QStringLiteral("STAGE"))
                                                                          : QString();
    const dispensing::CoverageDisplay d =
        dispensing::LoadCoverageDisplay(*conn_, DBEdit1->text(), DBEdit270->text(), stage);
    Edit351->setText(d.socialPercent);
    Label303->setText(d.socialPerUnit);
    Edit348->setText(d.healthPrice);
    Label299->setText(d.healthPerUnit);
    Edit379->setText(d.usedPercent);
  });
}
