#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "dispensing/header/core/registration.h"
#include "dispensing/print_panel.h"
#include "dispensing/tform29.h"

namespace {

// While a card charge holds the prescription on the screen: the keys and clicks meant for
// the screen that the charge does not allow are refused, naming the charge.
class ChargeHold : public QObject {
 public:
  explicit ChargeHold(TForm29* form) : QObject(form), form_(form) { qApp->installEventFilter(this); }
  ~ChargeHold() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease:
      case QEvent::InputMethod:
        break;
      default:
        return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != form_ || !form_->heldCharge() || form_->chargeAllows(watched, e)) return false;
    const bool told = e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress ||
                      e->type() == QEvent::MouseButtonDblClick;
    // One box says it: the letters of a word typed, or keys pressed while it is open, add
    // no further boxes for the dispenser to close one by one.
    const bool open = shown_ && shown_->isVisible();
    if (told && !open && !(e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->isAutoRepeat()))
      shown_ = common::ShowMessage(form_, dispensing::header::ChargeHoldsMessage(*form_->heldCharge()));
    return true;
  }

 private:
  TForm29* form_;
  QPointer<common::MessageWindow> shown_;
};

}  // namespace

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
  // Paid already: nothing is charged twice.
  if (heldCharge_) {
    common::ShowMessage(this, dispensing::header::ChargeHoldsMessage(*heldCharge_));
    return;
  }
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
  h.paid = [this, sentFor = prescriptionOnScreen_](const CardCharge& charge) {
    return cardPaymentSucceeded(sentFor, charge);
  };
  sendToCardTerminal(h);
}

TForm29::CardPaidOutcome TForm29::cardPaymentSucceeded(qint64 sentFor, const CardCharge& charge) {
  CardPaidOutcome o;
  if (sentFor == prescriptionOnScreen_) {
    // The prescription being dispensed is held as paid until F1 registers it; one under
    // review or correction is booked at the till by its key.
    // A charge held already is never replaced: the second is charged twice.
    if (archiveMode_ == ArchiveMode::kDispensing && heldCharge_) o.where = CardPaidOutcome::Where::kChargedTwice;
    else if (archiveMode_ == ArchiveMode::kDispensing) holdCharge(charge);
    else Edit377->setText(QStringLiteral("N"));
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

void TForm29::holdCharge(const CardCharge& charge) {
  heldCharge_ = charge;
  Edit377->setText(dispensing::header::PaymentKindLetter(dispensing::header::PaymentKind::kCard));
  if (!chargeHold_) chargeHold_ = new ChargeHold(this);
}

void TForm29::releaseCharge() {
  heldCharge_.reset();
  delete chargeHold_;
  chargeHold_ = nullptr;
}

bool TForm29::chargeAllows(QObject* target, QEvent* e) const {
  auto* w = qobject_cast<QWidget*>(target);
  if (!w) return true;
  const auto inside = [w](const QWidget* area) { return area && (w == area || area->isAncestorOf(w)); };
  // What a charged prescription still needs: its registration, leaving (F9 asks), its
  // prints and the print panel, and the patient's names.
  const bool printPanel = inside(Panel38) && !inside(Button141);
  const bool buttons = w == Button3 || w == Button2 || w == Button1 || w == Button23 || w == Button40 || w == Button39;
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
    const auto* k = static_cast<const QKeyEvent*>(e);
    const int key = k->key();
    const bool shift = k->modifiers() & Qt::ShiftModifier;
    const bool ctrl = k->modifiers() & Qt::ControlModifier;
    switch (key) {
      case Qt::Key_Shift:
      case Qt::Key_Control:
      case Qt::Key_Alt:
      case Qt::Key_Meta:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        return true;
      case Qt::Key_F1:
        // F1 registers; over the count edit or the deletion it would change the lines.
        return !shift && !Panel61->isVisible() && !Button7->isVisible();
      case Qt::Key_F9:
        return true;
      case Qt::Key_F2:
        return !shift;
      default:
        break;
    }
    if (ctrl) return key == Qt::Key_P;
    if ((key >= Qt::Key_F1 && key <= Qt::Key_F35) || key == Qt::Key_Insert || key == Qt::Key_Delete ||
        key == Qt::Key_Escape)
      return false;
    if (inside(Panel20) || printPanel) return true;
    return buttons && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
  }
  return inside(Panel20) || printPanel || buttons;
}

bool TForm29::askBeforeGivingUpCharge(std::function<void()> giveUp) {
  if (!heldCharge_) return false;
  common::AskYesNo(this, dispensing::header::GiveUpChargedQuestion(*heldCharge_), common::DefaultAnswer::No,
                   [this, giveUp = std::move(giveUp)] {
                     giveUpHeldCharge();
                     giveUp();
                   });
  return true;
}

void TForm29::giveUpHeldCharge() {
  if (!heldCharge_) return;
  const CardCharge charge = *heldCharge_;
  releaseCharge();
  if (cardChargeGivenUp) cardChargeGivenUp(charge);
}

void TForm29::settleHeldCharge(qint64 number, const QString& tillStatus, common::Rials payable) {
  if (!heldCharge_) return;
  const CardCharge charge = *heldCharge_;
  releaseCharge();
  const bool booked = tillStatus == dispensing::header::PaymentKindLetter(dispensing::header::PaymentKind::kCard);
  if (cardChargeRegistered) cardChargeRegistered(charge, number, booked);
  if (!booked) common::ShowMessage(this, dispensing::header::ChargedOtherAmountMessage(charge, number, payable));
}

void TForm29::nextPrescriptionOnScreen() {
  // A charged prescription leaves the screen only registered or given up after the
  // question; should another way ever take it, the charge is recorded and told.
  if (heldCharge_) {
    const CardCharge charge = *heldCharge_;
    releaseCharge();
    if (cardChargeGivenUp) cardChargeGivenUp(charge);
    common::ShowMessage(this, dispensing::header::ChargeLeftMessage(charge));
  }
  ++prescriptionOnScreen_;
  // Only the last few matter: a card answer comes within minutes.
  while (registeredFromScreen_.size() > 64) registeredFromScreen_.erase(registeredFromScreen_.begin());
}
