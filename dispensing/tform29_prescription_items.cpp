// The handed-back prescription's item tools: a click on an item or "انتخاب" takes it into
// the line entry, "دستور" copies its instruction onto the selected line, "مغايرت گيري
// کاغذي" reconciles the lines with the items, "جابجا" moves the panel between its two
// places, and a click on the national code or the council number copies it into the header.
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "common/core/session.h"
#include "common/message_window.h"
#include "dispensing/core/paper_reconciliation.h"
#include "dispensing/tform29.h"
#include "dispensing/tform29_controls.h"

using namespace tform29controls;

namespace {

// A left click on a label.
class LabelClick : public QObject {
 public:
  LabelClick(QLabel* label, std::function<void()> f) : QObject(label), f_(std::move(f)) {
    label->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) f_();
    return false;
  }

 private:
  std::function<void()> f_;
};

// Keys pressed in a widget, handed to a function that says whether it took them.
class PanelKeys : public QObject {
 public:
  PanelKeys(QObject* parent, std::function<bool(QKeyEvent*)> f) : QObject(parent), f_(std::move(f)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    return e->type() == QEvent::KeyPress && f_(static_cast<QKeyEvent*>(e));
  }

 private:
  std::function<bool(QKeyEvent*)> f_;
};

std::optional<dispensing::HandedBackItem> CurrentItem(db::Dataset* items) {
  if (!items || !items->isOpen() || items->recNo() < 0) return std::nullopt;
  dispensing::HandedBackItem i;
  i.genericCode = items->text(QStringLiteral("ADRES3"));
  i.computerCode = items->text(QStringLiteral("ADRES1"));
  i.deliverCount = items->text(QStringLiteral("ADRES4"));
  i.prescribed = items->text(QStringLiteral("ADRES9"));
  i.unitPrice = items->text(QStringLiteral("ADRES5"));
  i.state = items->text(QStringLiteral("ADRES7"));
  return i;
}

}  // namespace

void TForm29::wirePrescriptionItems() {
  Edit370 = field(Panel73, "Edit370", true, true);
  Edit370->setText(QStringLiteral("1"));
  Edit382 = field(Panel73, "Edit382", true, true);
  Edit382->setText(QStringLiteral("0"));
  connect(DBGrid27, &QAbstractItemView::clicked, this, [this] { DBGrid27CellClick(); });
  // From the keyboard: Up/Down move between the items, Enter takes the current one as a
  // click does, Tab leaves the grid.
  DBGrid27->setTabKeyNavigation(false);
  DBGrid27->installEventFilter(new PanelKeys(DBGrid27, [this](QKeyEvent* k) {
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    DBGrid27CellClick();
    return true;
  }));
  // The insurer's price of an item whose drug is being chosen stays on whichever goods row
  // is current, until that search ends (another search, the line written or abandoned).
  connect(ADOQuery1, &db::Dataset::currentChanged, this, [this] {
    if (handedBackPrice_ && ADOQuery1->isOpen() && ADOQuery1->recNo() >= 0) DBEdit64->setText(*handedBackPrice_);
  });
  connect(ADOQuery1, &db::Dataset::opened, this, [this] { handedBackPrice_.reset(); });
  connect(ADOQuery1, &db::Dataset::closed, this, [this] { handedBackPrice_.reset(); });
  connect(Button144, &QPushButton::clicked, this, &TForm29::Button144Click);
  connect(Button149, &QPushButton::clicked, this, &TForm29::Button149Click);
  connect(Button157, &QPushButton::clicked, this, &TForm29::Button157Click);
  connect(Button146, &QPushButton::clicked, this, &TForm29::Button146Click);
  Label286->setCursor(Qt::PointingHandCursor);
  Label288->setCursor(Qt::PointingHandCursor);
  new LabelClick(Label286, [this] { Label286Click(); });
  new LabelClick(Label288, [this] { Label288Click(); });
}

void TForm29::DBGrid27CellClick() {
  if (reviewing()) return;  // a registered prescription under review is read-only
  const auto item = CurrentItem(ADOQuery100);
  if (!item) return;
  const auto entry = dispensing::ItemByGenericCode(*item);
  if (!entry) return;  // refused by the insurer
  Button35Click();
  Edit7->setText(entry->code);  // runs the search by generic code
  MaskEdit3->setText(entry->count);
  // The goods the code found: with several drugs of one code, the first found is not
  // taken for the item's own.
  std::vector<qint64> found;
  if (ADOQuery1->isOpen()) {
    const int column = ADOQuery1->fieldIndex(QStringLiteral("COD1"));
    for (int row = 0, n = column < 0 ? 0 : ADOQuery1->recordCount(); row < n; ++row)
      found.push_back(ADOQuery1->valueAt(row, column).toLongLong());
  }
  switch (dispensing::GoodsOfItem(*item, found)) {
    case dispensing::ItemGoods::kAsFound:
      if (entry->price) DBEdit64->setText(*entry->price);
      Edit7->setFocus();
      break;
    case dispensing::ItemGoods::kByGoodsCode:
      // The item's own goods, by its computer code, as "انتخاب" takes it.
      Edit7->clear();
      Edit1->setText(item->computerCode.trimmed());
      if (entry->price) DBEdit64->setText(*entry->price);
      Edit1->setFocus();
      break;
    case dispensing::ItemGoods::kChoose:
      // The list stays open with every drug of the code; the insurer's price follows the
      // row the dispenser stands on, and Enter takes it to the count.
      handedBackPrice_ = entry->price;
      if (handedBackPrice_) DBEdit64->setText(*handedBackPrice_);
      DBGrid1->setFocus(Qt::OtherFocusReason);
      setGridExpanded(true);
      break;
  }
}

void TForm29::Button144Click() {
  if (reviewing()) return;  // a registered prescription under review is read-only
  const auto item = CurrentItem(ADOQuery100);
  if (!item) return;
  const auto entry = dispensing::ItemByComputerCode(*item);
  if (!entry) return;
  Button35Click();
  Edit1->setText(entry->code);
  MaskEdit3->setText(entry->count);
  if (entry->price) DBEdit64->setText(*entry->price);
  Edit1->setFocus();
}

void TForm29::Button149Click() {
  if (reviewing()) return;  // a registered prescription under review is read-only
  if (!ADOQuery24->isOpen() || ADOQuery24->recNo() < 0) return;
  const auto item = CurrentItem(ADOQuery100);
  if (!item) return;
  const QVariant line = ADOQuery24->value(QStringLiteral("RID"));
  const QString instruction = ADOQuery100->text(QStringLiteral("ADRES8"));
  if (!common::Guarded(this, [&] {
        dispensing::WriteLineInstruction(*conn_, common::Session().userId, line, instruction);
      }))
    return;
  reopenLines();
  if (ADOQuery24->isOpen() && !ADOQuery24->isEmpty()) ADOQuery24->last();
}

void TForm29::Button157Click() {
  if (reviewing()) return;  // a registered prescription under review is read-only
  const dispensing::PrescriptionOrigin origin = dispensing::OriginFromLetter(Edit381->text());
  bool ok = false;
  const qint64 skipped = Edit382->text().trimmed().toLongLong(&ok);
  dispensing::ReconciliationResult r;
  // All lines written or none; then the strip from the lines as they now stand.
  common::Guarded(this, [&] {
    r = dispensing::ReconcilePaperPrescription(*conn_, common::Session().userId, origin, ok ? skipped : 0);
  });
  recomputeTotals();
  // The grid now lists every item, those with nothing to deliver too.
  common::Guarded(this, [this] {
    ADOQuery100->setSql(QStringLiteral("SELECT * FROM \"PADRES\" WHERE \"OPRUID\" = :u ORDER BY \"ADRES\""));
    ADOQuery100->bind(QStringLiteral(":u"), common::Session().userId);
    ADOQuery100->open();
  });
  if (const QString message = dispensing::ReconciliationMessage(r); !message.isEmpty())
    common::ShowMessage(this, message);
}

void TForm29::Button146Click() {
  prescriptionPanelAtTop = !prescriptionPanelAtTop;
  Edit370->setText(prescriptionPanelAtTop ? QStringLiteral("2") : QStringLiteral("1"));
  placeOverlays();
}

void TForm29::Label286Click() { MaskEdit18->setText(Label286->text()); }

void TForm29::Label288Click() { MaskEdit20->setText(Label288->text()); }
