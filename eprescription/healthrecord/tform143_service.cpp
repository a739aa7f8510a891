// The health-record window's calls to the service: the prescription fetched by health id
// with its items and dose instructions, the dispensed prescription's save, and the
// medical-council look-up; the hand-back's sale type.
#include <QComboBox>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <memory>

#include "common/message_window.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "eprescription/healthrecord/core/client.h"
#include "eprescription/healthrecord/core/hand_back.h"
#include "eprescription/healthrecord/core/items.h"
#include "eprescription/healthrecord/core/lines.h"
#include "eprescription/healthrecord/core/message.h"
#include "eprescription/healthrecord/core/save.h"
#include "eprescription/healthrecord/tform143.h"

namespace eprescription::healthrecord {

bool TForm143::clientSimulated() const { return client_ && client_->simulated(); }

QString TForm143::QuickCodeOf(const QString& insurerCode, const QString& boxCode) {
  return SaleTypeQuickCode(insurerCode, boxCode).value_or(QString());
}

void TForm143::Button10Click() {
  if (!client_) return;
  DoIdentifier hid{};
  client_->Make_DO_IDENTIFIER(ComboBox1->currentText(), ComboBox1->currentText(), Edit22->text(), QStringLiteral("HID"),
                              hid);
  auto m = std::make_unique<PrescriptionMessage>();
  const QString answer = client_->GetPrescriptionMessageByHID(hid, *m);
  if (!Succeeded(answer)) {
    common::ShowMessage(this, answer);
    return;
  }
  const FieldTexts fields = PrescriptionFields(*m);
  for (auto it = message_.begin(); it != message_.end(); ++it) it.value()->setText(fields.value(it.key()));
  Memo4->setPlainText(fields.value(QStringLiteral("Memo4")));
  // The operator's items replaced in one go; other operators' rows stay.
  if (!common::Guarded(this, [&] { ReplaceItems(*conn_, owner(), PrescribedItemRows(*m)); })) return;
  Memo5->clear();
  const QStringList instructions = InstructionLines(*m);
  if (!instructions.isEmpty()) {
    Memo5->setPlainText(instructions.join(QLatin1Char('\n')));
    showOverlay(Panel12, 712, 8);
  }
  reopenItems();
  Button52Click();
}

void TForm143::Button11Click() { saveDispensed(-1); }

void TForm143::saveDispensed(qint64 againOver) {
  if (!client_ || !postPendingLine()) return;
  ComposeInput in;
  in.fields = headerTexts();
  in.foreign = CheckBox4->isChecked();
  in.editMode = CheckBox1->isChecked();
  in.healthIdAssigner = ComboBox1->currentText();
  in.facilityName = facilityName ? facilityName() : QString();
  if (!common::Guarded(this, [&] {
        in.mainLines = OwnerLines(*conn_, owner(), LineKind::kMain);
        in.substituteLines = OwnerLines(*conn_, owner(), LineKind::kSubstitute);
      }))
    return;
  const Composed c = ComposeDispensedMessage(in);
  if (!c.ok()) {
    common::ShowMessage(this, c.refusal);
    return;
  }
  // Validated first when asked; saved through the journal of outside calls.  A save the
  // service accepted earlier whose answer the database refused is written now instead.
  SaveOutcome o;
  const bool kept = unrecordedSave_ && unrecordedSave_->requestKey == SaveRequestKey(*c.message);
  if (!common::Guarded(this, [&] {
        o = kept ? WriteKeptSave(*conn_, *unrecordedSave_)
                 : SaveDispensedPrescription(*conn_, *client_, *c.message, CheckBox2->isChecked(), owner().userId,
                                             againOver);
      }))
    return;
  if (kept) unrecordedSave_.reset();
  if (o.status == SaveOutcome::Status::kUnrecorded) unrecordedSave_ = o;
  // The header shows the identifiers of this prescription's save only: a save that did
  // not go through leaves none of an earlier one there.  They stay in edit mode (they name
  // the save being edited) and when the save refused was this prescription's again, sent
  // over its earlier save on the operator's word (that save stands).
  if (!CheckBox1->isChecked() && !o.saved() && o.status != SaveOutcome::Status::kSavedBefore && againOver < 0)
    for (const char* name : {"Edit58", "Edit110", "Edit111"}) headerField(QLatin1String(name))->clear();
  if (o.status == SaveOutcome::Status::kUnknown) {
    // Sent before without an answer: set aside only when the operator found it not saved.
    auto* w = common::Question(o.message + QLatin1Char('\n') + kSetSaveAside, common::DefaultAnswer::No);
    w->setAttribute(Qt::WA_DeleteOnClose);
    const qint64 entry = o.journalEntry;
    w->onFirst([this, entry] { setSaveAside(entry); });
    w->showFor(this);
    return;
  }
  if (o.status == SaveOutcome::Status::kSavedBefore) {
    // Saved already: sent again only on the operator's word, over that save.
    const qint64 earlier = o.journalEntry;
    common::AskYesNo(this, o.message, common::DefaultAnswer::No, [this, earlier] { saveDispensed(earlier); }, {},
                     QStringLiteral("SavedBeforeQuestion"));
    return;
  }
  common::ShowMessage(this, o.message);
  if (!o.saved() || CheckBox1->isChecked()) return;
  headerField(QStringLiteral("Edit58"))->setText(o.compositionUid);
  headerField(QStringLiteral("Edit110"))->setText(o.patientUid);
  headerField(QStringLiteral("Edit111"))->setText(o.messageUid);
}

void TForm143::Button55Click() {
  if (!client_) return;
  DoIdentifier provider{};
  client_->Make_DO_IDENTIFIER(QStringLiteral("Med_Council"), QStringLiteral("Med_Council"), Edit237->text(),
                              QStringLiteral("Med_ID"), provider);
  auto r = std::make_unique<ProviderLookupResult>();
  const QString answer = client_->GetHealthCareProviderInfo(provider, *r);
  common::ShowMessage(this, Succeeded(answer) ? ProviderText(*r) : answer);
}

void TForm143::setSaveAside(qint64 entry) {
  QString refusal;
  if (common::Guarded(this, [&] { refusal = SetSaveAside(*conn_, entry); }) && !refusal.isEmpty())
    common::ShowMessage(this, refusal);
}

void TForm143::offerOpenSaves() {
  if (!conn_) return;
  std::vector<journal::Entry> open;
  if (!common::Guarded(this, [&] { open = OpenSaves(*conn_, owner().userId); })) return;
  for (const journal::Entry& e : open) {
    // The save this window keeps was accepted: it is written at the next save of its
    // prescription, not asked about as one whose outcome nobody knows.
    if (unrecordedSave_ && unrecordedSave_->journalEntry == e.id) continue;
    if (offeredSaves_.contains(e.id)) continue;
    offeredSaves_.insert(e.id);
    if (e.state == journal::State::kAccepted) {
      // Saved at the record: its answer is written now, not sent again.
      SaveOutcome o;
      if (common::Guarded(this, [&] { o = FinishAcceptedSave(*conn_, e); })) common::ShowMessage(this, o.message);
      continue;
    }
    auto* w = common::Question(OpenSaveQuestion(e), common::DefaultAnswer::No);
    w->setAttribute(Qt::WA_DeleteOnClose);
    const qint64 entry = e.id;
    w->onFirst([this, entry] { setSaveAside(entry); });
    w->showFor(this);
  }
}

}  // namespace eprescription::healthrecord
