#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "dispensing/header/core/registration.h"
#include "dispensing/print_panel.h"
#include "dispensing/tform29.h"

// The card payment of the prescription on the screen: the payable goes to the
// card-payment dialog, which names the prescription it was sent for; on success that
// prescription, while still on the screen, gets the card payment kind ("N", the till's
// non-cash), which its registration writes.  One registered since is booked at the till
// by its key, one under review or edit by the dialog; a success never lands on another
// prescription that has taken the screen meanwhile.  A registered one is read again
// before the terminal is asked (with the version the screen loaded): one taken or
// changed elsewhere meanwhile is refused and the card is not charged.
void TForm29::buildCardHandOff() {
  Button141 = Panel38->Button141;
  Button138 = Panel38->Button138;
  connect(Button141, &QPushButton::clicked, this, [this] { Button141Click(); });
  connect(Button138, &QPushButton::clicked, this, [this] {
    if (openTerminalChoice) openTerminalChoice();
  });
  // Pressed by its key also while the print panel is hidden.
  ActionList1->bindAction(int(Qt::ShiftModifier) | int(Qt::Key_F1), [this] { common::ClickButton(Button141); });
}

void TForm29::Button141Click() {
  if (!sendToCardTerminal) return;
  const QString amount = MaskEdit13->text().trimmed();
  // Nothing on the screen to pay: nothing is sent.
  if (amount.isEmpty()) return;
  // A customer return's payable is owed to the customer: never charged to the card.
  if (dispensing::header::IsCustomerReturn(Edit47->text())) {
    common::ShowMessage(this, QStringLiteral("نسخه مرجوعي است و مبلغ آن به مشتري پس داده مي شود؛ چيزي به پايانه فرستاده نشد."));
    return;
  }
  CardHandOff h;
  h.amount = amount;
  if (archiveMode() == ArchiveMode::kReview || archiveMode() == ArchiveMode::kEdit) {
    h.registeredDate = Edit16->text();
    h.registeredNumber = Edit18->text();
    // The payable on the screen is that of the version loaded: one registered again
    // elsewhere since is not charged.
    h.registeredEditCount = shownEditNo_;
  }
  h.paid = [this, sentFor = prescriptionOnScreen_] { return cardPaymentSucceeded(sentFor); };
  sendToCardTerminal(h);
}

TForm29::CardPaidOutcome TForm29::cardPaymentSucceeded(qint64 sentFor) {
  CardPaidOutcome o;
  if (sentFor == prescriptionOnScreen_) {
    Edit377->setText(QStringLiteral("N"));
    return o;
  }
  const auto registered = registeredFromScreen_.find(sentFor);
  if (registered != registeredFromScreen_.end()) {
    o.where = CardPaidOutcome::Where::kRegisteredSince;
    o.registeredKey = registered->second;
    return o;
  }
  o.where = CardPaidOutcome::Where::kGone;
  return o;
}

void TForm29::nextPrescriptionOnScreen() {
  ++prescriptionOnScreen_;
  // Only the last few matter: a card answer comes within minutes.
  while (registeredFromScreen_.size() > 64) registeredFromScreen_.erase(registeredFromScreen_.begin());
}
