// Price and code changes of the current goods item on the dispensing screen: the approved
// price (Form84), the sale price for good or for this line (Form140), the optional code
// (Form87), and an approved price typed on the line for this line only.  Every change
// goes through the price-log service; a typed text that is no price writes nothing.
#include "common/core/session.h"
#include "common/message_window.h"
#include "dispensing/core/dispensing_options.h"
#include "dispensing/core/line_tools.h"
#include "dispensing/core/price_changes.h"
#include "goods/core/price_log.h"
#include "dispensing/price_dialogs.h"
#include "dispensing/tform29.h"

namespace {

qint64 currentCode(const QLineEdit* cod1) { return cod1->text().trimmed().toLongLong(); }

// The approved price field: yellow while typed in, teal with a pale green figure idle.
const QColor kTypedPriceEditing(240, 240, 0);
const QColor kTypedPriceIdle(0, 147, 147);
const QColor kTypedPriceIdleText(223, 249, 234);
constexpr char kIdlePalette[] = "idlePalette";

void fieldColours(QLineEdit* e, const QColor& base, const QColor& text) {
  // The field's own colours are kept for the next prescription (clearLineMarks).
  if (!e->property(kIdlePalette).isValid()) e->setProperty(kIdlePalette, QVariant::fromValue(e->palette()));
  QPalette p = e->palette();
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::Text, text);
  e->setPalette(p);
}

// The goods dataset re-read on its current row after a stored change.
void refreshGoods(db::Dataset* ds) {
  if (ds->isOpen() && ds->recNo() >= 0) ds->refresh();
}

}  // namespace

void TForm29::wirePrices() {
  connect(DBEdit64, &QLineEdit::textChanged, this, &TForm29::DBEdit64Change);
  connect(Button70, &QPushButton::clicked, this, &TForm29::Button70Click);
  connect(Button71, &QPushButton::clicked, this, &TForm29::Button71Click);
}

void TForm29::clearLineMarks() {
  // What a line being entered showed of its goods item: nothing of it stays for the next
  // prescription when the line was never added.
  resetCountColour();
  if (const QVariant p = DBEdit64->property(kIdlePalette); p.isValid()) DBEdit64->setPalette(p.value<QPalette>());
  Edit55->hide();
  Edit56->hide();
  Panel68->hide();
  endApprovedPriceQuestion();
  for (QLineEdit* e : {Edit348, Edit379, Edit351}) e->clear();
  for (QLabel* l : {Label299, Label303}) l->clear();
}

void TForm29::DBEdit64Change() {
  // The price-change field starts from the current approved price.
  Edit238->setText(DBEdit64->text());
}

void TForm29::DBEdit64Enter() {
  fieldColours(DBEdit64, kTypedPriceEditing, palette().color(QPalette::WindowText));
  if (DBEdit64->text().isEmpty()) DBEdit64->setText(QStringLiteral("0"));
  ApprovedOnEntry = goods::ParsePrice(DBEdit64->text()).value_or(0);
}

void TForm29::DBEdit64Exit() {
  fieldColours(DBEdit64, kTypedPriceIdle, kTypedPriceIdleText);
  if (DBEdit1->text().isEmpty()) return;
  // A price typed here holds for this line only (the line prices and stores it); the
  // goods row keeps its own.  A field merely visited types nothing; an emptied one, or a
  // figure beyond an approved price, gets the price it had back.  Text that is no price
  // (pasted) is typed again; Persian digits are taken in plain digits.
  if (!DBEdit64->text().trimmed().isEmpty()) {
    const std::optional<QString> plain = dispensing::ParseTypedApprovedPrice(DBEdit64->text());
    if (!plain) {
      common::ShowMessage(this, dispensing::kBadTypedApprovedPrice, QStringLiteral("ادامه"), [this] {
        DBEdit64->setFocus();
        DBEdit64->selectAll();
      });
      return;
    }
    if (*plain != DBEdit64->text()) DBEdit64->setText(*plain);
  }
  const dispensing::TypedPriceLeave leave = dispensing::ApprovedPriceOnLeaving(ApprovedOnEntry, DBEdit64->text());
  switch (leave.outcome) {
    case dispensing::TypedPriceOutcome::kUnchanged:
      return;
    case dispensing::TypedPriceOutcome::kRestored:
      DBEdit64->setText(QString::number(ApprovedOnEntry));
      return;
    case dispensing::TypedPriceOutcome::kRefused:
      DBEdit64->setText(QString::number(ApprovedOnEntry));
      common::ShowMessage(this, dispensing::kBadTypedPriceMessage);
      return;
    case dispensing::TypedPriceOutcome::kChanged:
      break;
  }
  const QString typed = QString::number(leave.price);
  const bool logged = common::Guarded(this, [&] {
    dispensing::LogTemporaryApprovedPrice(*conn_, currentCode(DBEdit1), DBEdit2->text(), ApprovedOnEntry, typed);
  });
  if (logged) line().typeApprovedPrice(typed);
}

void TForm29::Button70Click() {
  if (DBEdit269->text().isEmpty()) return;
  const common::SessionState& session = common::Session();
  Edit238->setReadOnly(!dispensing::ApprovedPriceTypable(session.options[common::kPriceChangeNeedsManager],
                                                         session.jobCode, DBEdit2->text().trimmed()));
  Edit238->show();
  Edit238->setFocus();
}

void TForm29::showApprovedPriceQuestion() {
  if (approvedQuestionOpen_) return;
  approvedQuestionOpen_ = true;
  if (!Form84) Form84 = new TForm84;
  Form84->show();
  Form84->BitBtn1->setFocus();
}

void TForm29::endApprovedPriceQuestion() {
  // The question and its field belong to the goods item of the line it was asked for:
  // nothing of it is asked again over another line or prescription.
  approvedQuestionOpen_ = false;
  if (Form84) Form84->hide();
  Edit238->hide();
}

void TForm29::approvedPriceAnswered(bool yes) {
  approvedQuestionOpen_ = false;
  // The line is gone (its goods item with it): nothing is stored for no goods item.
  if (yes && DBEdit269->text().trimmed().isEmpty()) yes = false;
  // A price the user may not type is not stored.
  if (yes && !Edit238->isReadOnly()) {
    if (Edit238->text().isEmpty()) Edit238->setText(QStringLiteral("0"));
    if (!dispensing::ApprovedPriceStorable(Edit238->text())) {
      // Refused on its field: the question closes and the price is typed again; nothing
      // asks it again while the refusal is read.
      approvedQuestionOpen_ = true;
      if (Form84) Form84->hide();
      common::ShowMessage(this, dispensing::kBadTypedPriceMessage, QStringLiteral("ادامه"), [this] {
        approvedQuestionOpen_ = false;
        if (Edit238->isHidden()) return;
        Edit238->setFocus();
        Edit238->selectAll();
      });
      return;
    }
    const bool stored = common::Guarded(this, [this] {
      dispensing::StoreApprovedPrice(*conn_, currentCode(DBEdit269), Edit238->text());
      refreshGoods(ADOQuery1);
    });
    // A text that is no price stores nothing; the question may be answered again.
    if (!stored) return;
  }
  Edit238->hide();
  if (Form84) Form84->hide();
  MaskEdit3->setFocus();
}

void TForm29::DBEdit266Enter() {
  if (DBEdit2->text().isEmpty()) return;
  Edit258->setText(DBEdit266->text());
  Edit258->show();
  Edit258->setFocus();
}

void TForm29::Edit258Enter() {
  if (Edit258->text().isEmpty()) Edit258->setText(QStringLiteral("0"));
  PriceOnEntry = goods::ParsePrice(Edit258->text()).value_or(0);
}

void TForm29::Edit258Exit() {
  if (Edit258->isHidden()) return;
  setEnabled(false);
  if (!Form140) Form140 = new TForm140;
  Form140->show();
}

void TForm29::salePriceChosen(bool permanent) {
  setEnabled(true);
  if (!DBEdit2->text().isEmpty()) {
    if (Edit258->text().isEmpty()) Edit258->setText(QStringLiteral("0"));
    const qint64 cod1 = currentCode(DBEdit1);
    const QString typed = Edit258->text();
    common::Guarded(this, [&] {
      if (permanent) {
        dispensing::StoreSalePrice(*conn_, cod1, typed);
        refreshGoods(ADOQuery1);
      } else {
        // For this line only: the line panel shows it until the goods dataset moves on.
        const qint64 price = dispensing::LogTemporarySalePrice(*conn_, cod1, DBEdit2->text(), PriceOnEntry, typed);
        DBEdit266->setText(QString::number(price));
      }
    });
  }
  Edit258->hide();
  if (Form140) Form140->close();
}

void TForm29::Button71Click() {
  if (DBEdit269->text().isEmpty()) return;
  Edit242->setText(Edit7->text());
  Edit242->show();
  Edit242->setFocus();
}

void TForm29::showCodeQuestion() {
  if (!Form87) Form87 = new TForm87;
  Form87->show();
  Form87->BitBtn1->setFocus();
}

void TForm29::codeAnswered(bool yes) {
  if (yes) {
    QString stored;
    common::Guarded(this, [&] {
      stored = dispensing::StoreOptionalCode(*conn_, currentCode(DBEdit269), Edit242->text());
      refreshGoods(ADOQuery1);
    });
    Edit242->clear();
    Edit242->hide();
    if (!stored.isEmpty()) {
      Edit7->setText(stored);  // runs the optional-code search
      Edit7->setFocus();
    }
  } else {
    Edit242->hide();
    Edit7->setFocus();
  }
  if (Form87) Form87->hide();
}
