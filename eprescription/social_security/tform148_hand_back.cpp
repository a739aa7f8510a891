// The social-security screen's hand-back to the dispensing screen: from the top strip,
// from the result window, and the plain way back that both end with.
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTimer>

#include "common/message_window.h"
#include "eprescription/social_security/core/hand_back.h"
#include "eprescription/social_security/tform148.h"
#include "eprescription/social_security/tform148_parts.h"

namespace eprescription::social_security {

namespace {
// The social-security sale type's quick code.
const QString kSocialSecurityQuickCode = QStringLiteral("5");
}  // namespace

void TForm148::Button39Click() { handBack(HandBackFrom::kTopStrip); }

void TForm148::Button43Click() { handBack(HandBackFrom::kResultWindow); }

void TForm148::Button26Click() {
  askToLeaveWithSavePending();  // leaves at once when no registration waits for its save
}

void TForm148::handBack(HandBackFrom from) {
  // Lines without the insurer's shares are not handed on.
  if (refusedWhileSavePending()) return;
  // A registration withdrawn at the insurer: neither its lines nor its shares go on.
  bool withdrawn = false;
  if (!common::Guarded(this, [&] { withdrawn = RegistrationWithdrawn(*conn_, {E_HeadEprscId->text()}); })) return;
  if (withdrawn) {
    common::ShowMessage(this, kWithdrawnNotHandedBack);
    return;
  }
  // What the insurer registered for the head goes back, as the journal keeps it, also
  // after a restart when the screen no longer shows it; from the result window only that.
  HandBackResult result;
  if (!common::Guarded(this, [&] {
        result = WriteHandBack(*conn_, context_.owner, from, E_HeadEprscId->text(), E_RequestId->text());
      }))
    return;
  if (!result.refusal.isEmpty()) {
    common::ShowMessage(this, result.refusal);
    return;
  }
  if (from == HandBackFrom::kResultWindow) RichEdit1->clear();
  dispensing::HandedBackPrescription h;
  dispensing::HandedBackPrescription::Identity id;
  id.nationalCode = Edit2->text();
  id.councilNumber = CouncilNumberFromService(dEocId->text());
  id.requestId = result.requestId;
  id.physician = EdoctorFullName->text();
  id.orgShare = result.registered ? QString::number(result.organisationShare) : DBEdit12->text();
  if (from == HandBackFrom::kResultWindow)
    id.date = Edit18->text().isEmpty() ? result.registrationDate : Edit18->text();
  else if (Button24->isHidden() && !EprescDate->text().isEmpty())
    id.date = EprescDate->text().left(8);
  h.identity = id;
  Panel10->hide();
  h.continueToPhysician = from == HandBackFrom::kTopStrip && Edit20->text() == QLatin1String("1");
  wayBack(h);
}

void TForm148::wayBack(dispensing::HandedBackPrescription h) {
  Timer2->stop();
  h.originLetter = QStringLiteral("T");
  h.firstName = EpatientFirstName->text();
  h.lastName = EpatientLastName->text();
  if (Edit20->text() == QLatin1String("1")) h.quickCode = kSocialSecurityQuickCode;
  Label41->hide();  // the age of the patient last asked about
  hide();
  if (onBack) onBack();
  if (onHandBack) onHandBack(h);
}

}  // namespace eprescription::social_security
