// The totals strip of the dispensing screen: after every change of the operator's lines
// the totals, the technical fee and the amount payable are computed as a whole by the
// header's totals rules and shown only when complete; the discount; the deletion of a
// line.
#include <QBoxLayout>
#include <QGridLayout>

#include "common/core/sales_lines.h"
#include "common/core/session.h"
#include "common/core/typed_text.h"
#include "common/message_window.h"
#include "common/refused_digit.h"
#include "common/screen_conventions.h"
#include "dispensing/core/claimed_lines.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/payable.h"
#include "dispensing/header/core/registration.h"
#include "dispensing/tform29.h"
#include "dispensing/tform29_controls.h"
#include "dispensing/tform29_header_events.h"

using namespace dispensing::header;

HeaderEvents* headerEvents(TForm29* form);

namespace {
using namespace tform29controls;

const QString kDiscountCaption = QStringLiteral("تخفيف");  // the discount field's caption
const QColor kLineNumberNormal(228, 241, 224);
const QColor kLineNumberDeleting(248, 14, 14);

void lineNumberColour(QLineEdit* e, bool deleting) {
  QPalette p = e->palette();
  p.setColor(QPalette::Base, deleting ? kLineNumberDeleting : kLineNumberNormal);
  p.setColor(QPalette::Text, deleting ? QColor(253, 253, 253) : QColor(Qt::black));
  e->setPalette(p);
}

}  // namespace

void TForm29::buildTotalsStrip() {
  Panel4 = new QFrame(this);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  Panel4->setFrameShape(QFrame::StyledPanel);
  Edit68 = field(Panel4, "Edit68", true);
  MaskEdit6 = field(Panel4, "MaskEdit6", true);
  MaskEdit1 = field(Panel4, "MaskEdit1", true);
  MaskEdit2 = field(Panel4, "MaskEdit2", true);
  MaskEdit24 = field(Panel4, "MaskEdit24", true);
  MaskEdit12 = field(Panel4, "MaskEdit12", true);
  Edit17 = field(Panel4, "Edit17", true);
  MaskEdit7 = field(Panel4, "MaskEdit7", false);
  // The discount: nine digits, by the one rule of a digit past its length.
  common::RefuseDigitsBeyond(MaskEdit7, {QStringLiteral("تخفيف"), 9});
  Edit383 = field(Panel4, "Edit383", false);
  CheckBox13 = new QCheckBox(Panel4);
  CheckBox13->setObjectName(QStringLiteral("CheckBox13"));
  MaskEdit13 = field(Panel4, "MaskEdit13", true, true);
  Edit325 = field(Panel4, "Edit325", true);
  Edit263 = field(Panel4, "Edit263", true);
  Edit266 = field(Panel4, "Edit266", true);
  Edit266->setFocusPolicy(Qt::NoFocus);
  Edit69 = field(Panel4, "Edit69", true, true);
  Edit222 = field(Panel4, "Edit222", true, true);
  Edit67 = field(Panel4, "Edit67", true, true);
  Edit285 = field(Panel4, "Edit285", true, true);
  Edit20 = field(Panel4, "Edit20", true, true);
  Button161 = new QPushButton(Panel4);
  Button161->setObjectName(QStringLiteral("Button161"));
  Button161->setToolTip(QStringLiteral("متن نسخه هاي الکترونيک"));
  Button161->setFocusPolicy(Qt::NoFocus);
  Panel4->setEnabled(false);

  // The deletion of a line: its buttons on the action strip.
  Button7 = new QPushButton(QStringLiteral("F1 ثبت حذف"), Panel5);
  Button7->setObjectName(QStringLiteral("Button7"));
  Button8 = new QPushButton(QStringLiteral("F9 انصراف از حذف"), Panel5);
  Button8->setObjectName(QStringLiteral("Button8"));
  Button7->hide();
  Button8->hide();
  Panel12 = new QFrame(Panel5);
  Panel12->setObjectName(QStringLiteral("Panel12"));
  Panel12->hide();
  DBEdit10 = field(Panel5, "DBEdit10", true);
  DBEdit103 = field(Panel5, "DBEdit103", true);
  lineNumberColour(DBEdit10, false);
  lineNumberColour(DBEdit103, false);
  Edit377 = field(Panel5, "Edit377", true, true);
  Edit312 = field(Panel5, "Edit312", true, true);
}

void TForm29::wireTotals() {
  HeaderEvents* events = headerEvents(this);
  events->onKey(MaskEdit7, [this](QKeyEvent* k) {
    if (IsEnterKey(k)) {
      if (archiveMode() == ArchiveMode::kDispensing && Button3->isVisible()) Button3->setFocus();
      else MaskEdit7Exit();
      return true;
    }
    // Digits of any keyboard and the blank go in; a minus or any other character is
    // refused with a word, never dropped silently.
    const QString t = k->text();
    if (t.isEmpty() || (k->modifiers() & Qt::ControlModifier)) return false;
    const QChar c = t.at(0);
    if (c.unicode() < 32 || common::IsTypedDigit(c) || c == u' ') return false;
    common::ShowMessage(this, common::IsMinusSign(c) ? common::MinusRefusal(kDiscountCaption)
                                                     : common::DigitsOnlyRefusal(kDiscountCaption));
    return true;
  });
  // The field left for a refusal's message is not left by the operator.
  events->onExit(MaskEdit7, [this] {
    if (!common::MessageTakingFocus()) MaskEdit7Exit();
  });
  common::InstallField(MaskEdit7, common::FieldKind::Latin, common::kDocumentFieldColour);
  events->onKey(Edit383, [this](QKeyEvent* k) {
    if (reviewing()) return IsEnterKey(k) || k->key() == Qt::Key_Escape;
    if (IsEnterKey(k)) Edit383KeyPress(true);
    else if (k->key() == Qt::Key_Escape) Edit383KeyPress(false);
    else return false;
    return true;
  });
  // The fee waived, by the box or a double click on the fee: it becomes the discount.
  const auto waiveFee = [this] {
    if (reviewing()) return;  // a registered prescription under review keeps its amounts
    MaskEdit7->setText(MaskEdit12->text());
    MaskEdit7Exit();
  };
  connect(CheckBox13, &QCheckBox::clicked, this, [waiveFee](bool ticked) {
    if (ticked) waiveFee();
  });
  events->onDoubleClick(MaskEdit12, waiveFee);
  connect(Button161, &QPushButton::clicked, this, [this] {
    if (openSummaryLog) openSummaryLog();
  });
  connect(Button6, &QPushButton::clicked, this, &TForm29::Button6Click);
  connect(Button7, &QPushButton::clicked, this, &TForm29::Button7Click);
  connect(Button8, &QPushButton::clicked, this, &TForm29::Button8Click);
}

TotalsInput TForm29::totalsInput(bool* ok) {
  TotalsInput in;
  *ok = common::Guarded(this, [&] {
    int maxLine = 0;
    in.lines = OperatorTotalsLines(*conn_, common::Session().userId, &maxLine);
    Edit20->setText(maxLine > 0 ? QString::number(maxLine) : QString());
    in.settings = LoadFeeSettings(*conn_);
  });
  in.saleType = Edit47->text();
  in.feePayer = Edit63->text();
  in.insuredPercent = DBEdit328->text();
  in.pharmacyKind = common::Session().pharmacyKind;
  in.nightFlag = common::Session().nightFlag;
  in.otcCeilingWaived = CheckBox13->isChecked();
  const QString discount = MaskEdit7->text().trimmed();
  const auto d = discount.isEmpty() ? common::Parsed<common::Rials>(0) : common::ParseRials(discount);
  in.discount = d ? *d : -1;  // refused by the totals with their message
  return in;
}

void TForm29::recomputeTotals() {
  reopenLines();
  Panel68->hide();
  bool ok = false;
  const TotalsInput in = totalsInput(&ok);
  if (!ok) return;
  const TotalsResult r = ComputeTotals(in);
  if (keepsRegisteredAmounts()) {
    // A registered prescription under review, or a correction that changed no line and
    // no amount: the amounts it was registered with, whatever the settings now give.
    Totals base = r.ok() ? r.totals() : Totals{};
    base.lineCount = int(in.lines.size());
    ShownTotals = dispensing::archive::WithRegisteredAmounts(base, *registeredAmounts_);
    showTotals(true);
    return;
  }
  if (!r.ok()) {
    // Nothing is half updated: the strip keeps what it showed, and F1 registers only what
    // the registration itself computes from the lines.
    ShownTotals.reset();
    ShownPayable.reset();
    common::ShowMessage(this, r.error().message);
    return;
  }
  ShownTotals = r.totals();
  showTotals();
}

bool TForm29::keepsRegisteredAmounts() {
  if (!registeredAmounts_) return false;
  if (archiveMode_ == ArchiveMode::kReview) return true;
  if (archiveMode_ != ArchiveMode::kEdit) return false;
  bool keeps = false;
  common::Guarded(this, [&] {
    keeps = dispensing::archive::KeepsRegisteredAmounts(*conn_, registrationHeader(), *registeredAmounts_);
  });
  return keeps;
}

void TForm29::showTotals(bool registered) {
  const Totals& t = *ShownTotals;
  // A registered payable is shown as it was kept: its rounding was that of its day.
  const Payable p =
      MakePayable(t.payable, !registered && common::Session().options[common::kRoundPayableTo500], !registered);
  ShownPayable = p.amount;
  Edit68->setText(QString::number(t.priceSum));
  MaskEdit6->setText(AmountFieldText(t.priceDifference));
  MaskEdit1->setText(QString::number(t.organisationShare));
  MaskEdit2->setText(QString::number(t.insuredShare));
  MaskEdit24->setText(QString::number(t.sharesTotal));
  Edit69->setText(AmountFieldText(t.similarTotal));
  Edit222->setText(QString::number(t.drugSum));
  Edit67->setText(AmountFieldText(t.outsideShares));
  Edit285->setText(AmountFieldText(t.insuredFeePart));
  MaskEdit12->setText(AmountFieldText(t.fee));
  Edit17->setText(QString::number(t.grandTotal));
  MaskEdit13->setText(QString::number(p.amount));
  Edit325->setText(p.display);

  const bool lines = t.lineCount > 0;
  // Registration belongs to the dispensing mode alone; a line is deleted while
  // dispensing or correcting, never in review.
  const bool registers = archiveMode_ == ArchiveMode::kDispensing && lines;
  Button3->setVisible(registers);
  Button3->setEnabled(registers);
  const bool deletes = lines && archiveMode_ != ArchiveMode::kReview;
  // While a line is being deleted its own buttons hold the strip; the end of the mode
  // brings Button6 back.  Both sets at once would widen the window past the screen.
  Button6->setVisible(deletes && !lineDeletionMode());
  Button6->setEnabled(deletes);
  Button4->setEnabled(false);
  CheckBox19->setChecked(false);
  Panel4->setEnabled(true);
  setGridExpanded(false);
  if (!lines) {
    for (QLineEdit* e : {MaskEdit13, MaskEdit12, MaskEdit6, MaskEdit7, Edit325}) e->clear();
    ShownPayable.reset();
  }
  showRunningAmount();
}

void TForm29::showRunningAmount() {
  // A registered prescription under review or edit is no part of the sale at the counter:
  // the previous sale may be that very prescription's payable.
  const bool shown = !Edit263->text().isEmpty() && !MaskEdit13->text().isEmpty() &&
                     archiveMode_ != ArchiveMode::kReview && archiveMode_ != ArchiveMode::kEdit;
  if (!shown) {
    Edit266->clear();
    return;
  }
  // A customer return's payable is money given back: it takes from the previous sale.
  const common::Rials payable = common::ParseRials(MaskEdit13->text()).valueOr(0);
  Edit266->setText(dispensing::RunningAmount(
      Edit263->text(), QString::number(common::SignedBySaleType(Edit47->text(), payable))));
}

void TForm29::MaskEdit7Exit() {
  if (reviewing()) return;  // read-only: the registered amounts stay
  if (MaskEdit7->text().isEmpty()) MaskEdit7->setText(QStringLiteral("0"));
  recomputeTotals();
  if (MaskEdit7->text() == QLatin1String("0")) MaskEdit7->clear();
}

void TForm29::Edit383KeyPress(bool enter) {
  if (reviewing()) return;
  common::Rials base = 0;
  if (enter) {
    if (ADOQuery24->isOpen() && ADOQuery24->recNo() >= 0)
      base = common::ParseRials(ADOQuery24->text(QStringLiteral("SALTOT"))).valueOr(0);
  } else {
    base = ShownTotals ? ShownTotals->priceSum : 0;
  }
  const std::optional<common::Rials> part = DiscountFromPercent(base, Edit383->text());
  if (!part) {
    // The discount stays as it was; the percent is typed again.
    if (Edit383->text().trimmed().isEmpty()) return;
    common::ShowMessage(this, kBadDiscountPercentMessage, QStringLiteral("ادامه"), [this] {
      Edit383->setFocus();
      Edit383->selectAll();
    });
    return;
  }
  Edit383->clear();
  const common::Rials now = common::ParseRials(MaskEdit7->text()).valueOr(0);
  MaskEdit7->setText(QString::number(enter ? common::AddRials(now, *part) : *part));
  MaskEdit7Exit();
  if (archiveMode_ == ArchiveMode::kDispensing && Button3->isVisible()) Button3->setFocus();
}

void TForm29::MaskEdit13Change() { Edit325->setText(ShownPayable ? common::FormatRials(*ShownPayable) : QString()); }

// ---- Deletion of a line.

bool TForm29::lineDeletionMode() const { return Button7->isVisible(); }

void TForm29::Button6Click() {
  if (reviewing()) return;
  lineNumberColour(DBEdit10, true);
  lineNumberColour(DBEdit103, true);
  ADOQuery1->close();
  setGridExpanded(false);
  // The buttons leaving the action strip go first: showing a button lays the strip out at
  // once, and a strip holding both sets would widen the window past the screen for good.
  Button6->hide();
  Button2->hide();
  Button7->show();
  Button8->show();
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, MaskEdit3, Edit19, Edit26}) e->clear();
  Panel12->show();
  for (QWidget* p : {Panel1, Panel2, Panel3, Panel4}) p->setEnabled(false);
  Button8->setFocus();
}

void TForm29::Button7Click() {
  if (!lineDeletionMode() || reviewing()) return;
  Panel68->hide();
  if (!ADOQuery24->isOpen() || ADOQuery24->recNo() < 0) return;  // no line selected: stay in the mode
  const qint64 rid = ADOQuery24->value(QStringLiteral("RID")).toLongLong();
  common::Guarded(this, [&] {
    const auto remove = [&] {
      DeleteOperatorLine(*conn_, common::Session().userId, rid);
      return dispensing::CorrectionChange{true, 0};
    };
    // The lines left in a correction of a claimed sale priced at once, as its F1 prices them.
    if (editingRegistered())
      dispensing::ChangeClaimedCorrection(*conn_, common::Session().userId, editNumber_, Edit47->text(), remove);
    else remove();
  });
  recomputeTotals();
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit19, Edit26, Edit46, Edit57, Edit27, Edit10,
                       Edit217, Edit218, Edit307, Edit310, Edit309, Edit322, MaskEdit3})
    e->clear();
  Edit29->setText(QStringLiteral("0"));
  Edit30->setText(QStringLiteral("0"));
  ComboBox8->setCurrentIndex(0);
  Button8Click();
}

void TForm29::Button8Click() {
  lineNumberColour(DBEdit10, false);
  lineNumberColour(DBEdit103, false);
  Panel12->hide();
  Button7->hide();  // first, as in the deletion's start
  Button8->hide();
  Button2->show();
  Button2->setEnabled(true);
  Button6->setVisible(Button3->isVisible() || editingRegistered());
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, MaskEdit3, Edit19, Edit26}) e->clear();
  const QString name = Edit47->text();
  const bool noPrescription = name == sale::kOtc || name == sale::kCosmeticNoPrescription;
  const bool physicianOnly = name == sale::kFreePrescription || name == sale::kCosmeticWithPrescription;
  Panel20->setEnabled(true);
  if (!noPrescription) Panel19->setEnabled(true);
  if (!noPrescription && !physicianOnly) Panel18->setEnabled(true);
  ADOQuery1->close();
  for (QWidget* p : {Panel1, Panel2, Panel3, Panel4}) p->setEnabled(true);
  if (physicianOnly && !barcodeStripShown()) Edit2->setFocus();
  else searchFocus();
}
