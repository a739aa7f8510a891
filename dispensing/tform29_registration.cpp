// F1 "ثبت نسخه": the registration of the prescription on the screen through the
// registration service (one transaction), its refusals, and the screen made ready for the
// next prescription; the function keys of the main strip.
#include <QBoxLayout>

#include "common/core/sales_lines.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/registration.h"
#include "dispensing/tform29.h"
#include "dispensing/print_panel.h"

using namespace dispensing::header;

namespace {

// The message window of an insured prescription whose lines are all non-insured: two
// lines with "نسخه آزاد" in the gap of the second.
common::MessageWindow* ShowAllNonInsured(QWidget* caller, std::function<void()> after) {
  auto* w = new common::MessageWindow(kAllNonInsuredMessage1 + QLatin1Char('\n') + kAllNonInsuredMessage2,
                                      QStringLiteral("ادامه"));
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setObjectName(QStringLiteral("Form85"));
  auto* label = new QLabel(QStringLiteral("نسخه آزاد"), w);
  label->setObjectName(QStringLiteral("Label2"));
  if (auto* box = qobject_cast<QBoxLayout*>(w->layout())) box->insertWidget(1, label);
  w->onFirst(std::move(after));
  w->showFor(nullptr);  // the screen stays enabled
  (void)caller;
  return w;
}

}  // namespace

RegistrationHeader TForm29::registrationHeader() const {
  const common::SessionState& s = common::Session();
  RegistrationHeader h;
  h.operatorId = s.userId;
  h.operatorName = Edit8->text();
  h.date = Edit12->text();
  h.time = Edit11->text();
  h.saleType = Edit47->text();
  h.feePayer = Edit63->text();
  h.insuredPercent = DBEdit328->text();
  h.firstName = Edit9->text();
  h.familyName = Edit54->text();
  h.serialNumber = MaskEdit18->text();
  h.pageNumber = MaskEdit19->text();
  // The dates are stored whenever their fields hold them, the booklet strip covered or not.
  h.visitDate = MaskEdit22->text();
  h.validityDate = MaskEdit23->text();
  h.councilPrefix = Edit241->text();
  h.councilNumber = MaskEdit20->text();
  h.physicianCode = MaskEdit21->text();
  h.physicianName = Edit43->text();
  h.physicianGroup = Edit44->text();
  h.physicianSpecialty = Edit45->text();
  const QString discount = MaskEdit7->text().trimmed();
  h.discount = discount.isEmpty() ? 0 : common::ParseRials(discount).valueOr(-1);
  h.otcCeilingWaived = CheckBox13->isChecked();
  h.pharmacyKind = s.pharmacyKind;
  h.nightFlag = s.nightFlag;
  h.roundTo500 = s.options[common::kRoundPayableTo500];
  h.paymentKind = Edit377->text();
  // Charged by card from this screen: paid by the card only at the amount charged.
  if (heldCharge_) {
    h.paymentKind = PaymentKindLetter(PaymentKind::kCard);
    h.cardCharged = heldCharge_->amount;
  }
  h.clinicShift = Edit312->text();
  h.shownPayable = ShownPayable;
  return h;
}

void TForm29::Button3Click() {
  // A new prescription only: a registered one is never registered again as new,
  // whatever brought the button back.
  if (archiveMode_ != ArchiveMode::kDispensing || !Button3->isVisible() || !Button3->isEnabled()) return;
  const RegistrationHeader h = registrationHeader();
  RegistrationResult r;
  Panel30->show();
  const bool ran = common::Guarded(this, [&] { r = RegisterPrescription(*conn_, h); });
  Panel30->hide();
  if (!ran) {
    reopenLines();  // nothing was registered; the lines are as they were
    return;
  }
  switch (r.status) {
    case RegistrationStatus::kRegistered:
      if (Panel38->isVisible()) common::ClickButton(Panel38->Button41);
      settleHeldCharge(r.number, r.tillStatus, r.payable);
      afterRegistration(r.number, r.payable);
      handedBackPrescriptionRegistered();
      // Printed after the commit: a print that fails is told on its own.
      if (Panel38->CheckBox12->isChecked()) printRegistered(r.number);
      return;
    case RegistrationStatus::kNegativePayable:
      CheckBox13->setChecked(false);
      refuseNegativePayable();
      return;
    case RegistrationStatus::kAllNonInsured: {
      reopenLines();
      ShowAllNonInsured(this, [this] {
        // The prescription moves to the sale type of quick code "2"; its lines stay.
        const QString payable = MaskEdit13->text();
        CheckBox19->setChecked(true);
        Edit214->setFocus();
        Edit214->setText(QStringLiteral("2"));
        MaskEdit18->setFocus();
        MaskEdit13->setText(payable);
        recomputeTotals();
      });
      return;
    }
    case RegistrationStatus::kPayableChanged:
      recomputeTotals();
      common::ShowMessage(this, r.message);
      return;
    case RegistrationStatus::kNoLines:
    case RegistrationStatus::kTotalsError:
    case RegistrationStatus::kBadDate:
    case RegistrationStatus::kPrescriptionSold:
    case RegistrationStatus::kPrescriptionWithdrawn:
    case RegistrationStatus::kTrackingCodeNotConfirmed:
    case RegistrationStatus::kSaleTypeNotOfHandBack:
    case RegistrationStatus::kLineNotPricedFromConfirmation:
    case RegistrationStatus::kLineNotInConfirmation:
      common::ShowMessage(this, r.message);
      return;
  }
}

void TForm29::refuseNegativePayable() {
  common::ShowMessage(this, kNegativePayableMessage, QStringLiteral("بازگشت"))->setObjectName(QStringLiteral("Form106"));
}

void TForm29::afterRegistration(qint64 number, common::Rials payable) {
  registeredFromScreen_[prescriptionOnScreen_] = number;
  lastRegisteredNumber_ = QString::number(number);
  // A customer return's payable was given back: the previous sale shows it negative.
  Edit263->setText(PreviousSaleText(QString::number(common::SignedBySaleType(Edit47->text(), payable))));
  closeSpecialtyList();
  // The next prescription: the quick code keeps its text, Enter in it starts one of the
  // same sale type.
  startPrescription(QuickCode::kKept);
  Timer1Timer();
}

// ---- Function keys of the main strip.

void TForm29::wireHeaderKeys() {
  connect(Button3, &QPushButton::clicked, this, &TForm29::Button3Click);
}

void TForm29::dispatchF1() {
  if (Panel61->isVisible()) {  // the count edit's own F1
    common::ClickButton(Button114);
    return;
  }
  for (QPushButton* b : {Button7, Button3})
    if (b->isVisible()) {
      common::ClickButton(b);
      return;
    }
  // A new prescription without a line: nothing is registered, and it is said why (the items
  // an insurer handed back wait in their list until each is taken into a line).
  if (archiveMode_ == ArchiveMode::kDispensing)
    common::ShowMessage(this, Panel73 && Panel73->isVisible() ? kHandedBackItemsNotTakenMessage : kNoLinesMessage);
}

void TForm29::dispatchF3() {
  if (Button6->isVisible()) common::ClickButton(Button6);
}

void TForm29::dispatchF9() {
  if (Panel61->isVisible()) {
    common::ClickButton(Button107);
    return;
  }
  for (QPushButton* b : {Button8, Button2})
    if (b->isVisible()) {
      common::ClickButton(b);
      return;
    }
}
