#include "eprescription/healthrecord/core/save.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "db/db_error.h"
#include "db/transaction.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/healthrecord/core/message.h"
#include "platform/computer_name.h"

namespace eprescription::healthrecord {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString answerText(const SaveOutcome& o) {
  return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("CompositionUID"), o.compositionUid},
                                                     {QStringLiteral("PatientUID"), o.patientUid},
                                                     {QStringLiteral("MessageUID"), o.messageUid},
                                                     {QStringLiteral("ErrorMessage"), o.errorMessage}})
                               .toJson(QJsonDocument::Compact));
}

SaveOutcome FromAnswer(const journal::Entry& e) {
  SaveOutcome o;
  const QJsonObject a = QJsonDocument::fromJson(e.answer.toUtf8()).object();
  o.compositionUid = a.value(QStringLiteral("CompositionUID")).toString();
  o.patientUid = a.value(QStringLiteral("PatientUID")).toString();
  o.messageUid = a.value(QStringLiteral("MessageUID")).toString();
  o.errorMessage = a.value(QStringLiteral("ErrorMessage")).toString();
  o.journalEntry = e.id;
  o.requestKey = e.requestKey;
  o.status = SaveOutcome::Status::kSaved;
  o.message = SavedText(o.compositionUid, o.patientUid, o.messageUid, o.errorMessage);
  return o;
}

}  // namespace

QString SaveRequestKey(const DispensedPrescriptionMessage& m) {
  const QString person = m.Patient.IsForeignNational == 1 ? TextOf(m.Patient.ForeignNationalId.ID)
                                                          : TextOf(m.Patient.NationalCode);
  return QStringList{TextOf(m.Admission.HealthId.ID), person, TextOf(m.Dispense.PrescriptionId),
                     TextOf(m.Composition.CompositionUID)}
      .join(QLatin1Char('|'));
}

QString CriticalErrorText(const ValidationResult& r) {
  const struct {
    const char* label;
    const SdkLongText& field;
  } rows[] = {{"ErrorCategoryCritical: ", r.ErrorCategoryCritical}, {"ErrorCategorySource: ", r.ErrorCategorySource},
              {"ErrorCategoryType: ", r.ErrorCategoryType},         {"ErrorDescription: ", r.ErrorDescription},
              {"ErrorMessage: ", r.ErrorMessage},                   {"ErrorSolution: ", r.ErrorSolution},
              {"MessageID: ", r.MessageID}};
  QString text;
  int n = 0;
  for (const auto& row : rows)
    text += QLatin1String(row.label) + TextOf(row.field) + QLatin1Char(' ') + QString::number(++n) + kCrLf;
  return text + QStringLiteral("NormalizedErrorMessage: ") + TextOf(r.NormalizedErrorMessage);
}

QString SavedText(const QString& compositionUid, const QString& patientUid, const QString& messageUid,
                  const QString& errorMessage) {
  return QStringLiteral("CompositionUID: ") + compositionUid + kCrLf + QStringLiteral("PatientUID: ") + patientUid +
         kCrLf + QStringLiteral("MessageUID: ") + messageUid + kCrLf + QStringLiteral("ErrorMessage: ") + errorMessage;
}

SaveOutcome SaveDispensedPrescription(db::Connection& conn, Client& client, const DispensedPrescriptionMessage& m,
                                      bool validate, qint64 owner, qint64 againOver) {
  SaveOutcome o;
  // A save stands for a dispensing: with no line dispensed there is nothing to save, in
  // edit mode too, and nothing is sent (a save kept in the journal would stand for a
  // dispensing that never happened and hold the real one up).
  if (m.Dispense.Lines.Count <= 0) {
    o.message = kNothingDispensed;
    return o;
  }
  if (validate) {
    auto check = std::make_unique<ValidationResult>();
    const QString answer = client.SepasValidator(m, *check);
    if (!Succeeded(answer)) {
      o.message = answer;
      return o;
    }
    if (!TextOf(check->ErrorCategoryCritical).isEmpty()) {
      o.status = SaveOutcome::Status::kInvalid;
      o.message = CriticalErrorText(*check);
      return o;
    }
  }

  const QString key = SaveRequestKey(m);
  o.requestKey = key;
  // Any workstation's open save of this prescription: another counter may have sent it.
  for (const journal::Entry& e : journal::OpenForRequest(conn, kJournalService, kJournalSave, key)) {
    // Another workstation's save still in hand (waiting for its answer, or answered and
    // being stored there): theirs, not of unknown outcome, not to be set aside, and its
    // answer not shown here as this counter's own.
    journal::Entry inHand = e;
    if (inHand.state == journal::State::kAccepted) inHand.state = journal::State::kSent;
    const bool theirs = journal::StillWaiting(inHand, kSaveWaitSeconds);
    // Accepted but not marked, and no longer in another counter's hands: the save went
    // through; finish the row and show its answer.
    if (e.state == journal::State::kAccepted && !theirs) return FinishAcceptedSave(conn, e);
    if (theirs) {
      o.status = SaveOutcome::Status::kClaimed;
      o.journalEntry = -1;
      o.sentAt = journal::SentAtShown(e.sentAt);
      o.message = journal::ClaimedText(e);
      return o;
    }
    o.status = SaveOutcome::Status::kUnknown;
    o.journalEntry = e.id;
    o.sentAt = journal::SentAtShown(e.sentAt);
    o.message = kSaveOutcomeUnknown.arg(o.sentAt);
    if (e.workstation != platform::ComputerName())
      o.message += QStringLiteral(" (فرستاده شده از ايستگاه %1)").arg(e.workstation);
    return o;
  }
  const auto savedBefore = [&](const journal::Entry& e) {
    o.status = SaveOutcome::Status::kSavedBefore;
    o.journalEntry = e.id;
    o.sentAt = journal::SentAtShown(e.sentAt);
    o.message = kSavedBeforeQuestion.arg(o.sentAt, e.workstation, FromAnswer(e).compositionUid);
    return o;
  };
  if (const std::optional<journal::Entry> held = journal::Holder(conn, kJournalService, kJournalSave, key);
      held && held->state == journal::State::kApplied && held->id != againOver)
    return savedBefore(*held);

  try {
    o.journalEntry = journal::Begin(conn, kJournalService, kJournalSave, key, owner, againOver);
  } catch (const journal::Claimed& c) {
    // Another counter took it a moment ago.
    if (c.holder().state == journal::State::kApplied) return savedBefore(c.holder());
    o.status = SaveOutcome::Status::kClaimed;
    o.journalEntry = -1;
    o.sentAt = journal::SentAtShown(c.holder().sentAt);
    o.message = c.message();
    return o;
  }
  auto result = std::make_unique<SaveResult>();
  const QString answer = client.SaveDispensedPrescription(m, *result);
  if (!Succeeded(answer)) {
    o.message = answer;
    try {
      journal::Refuse(conn, o.journalEntry);
    } catch (const db::DbError&) {
      // Left "sent": the next save of this prescription asks the operator to find out first.
    }
    return o;
  }
  o.compositionUid = TextOf(result->CompositionUID);
  o.patientUid = TextOf(result->PatientUID);
  o.messageUid = TextOf(result->MessageUID);
  o.errorMessage = TextOf(result->ErrorMessage);
  o.message = SavedText(o.compositionUid, o.patientUid, o.messageUid, o.errorMessage);
  try {
    journal::Accept(conn, o.journalEntry, o.compositionUid, answerText(o));
  } catch (const db::DbError& e) {
    o.status = SaveOutcome::Status::kUnrecorded;
    o.message += kSaveNotWritten.arg(e.message());
    return o;
  }
  o.status = SaveOutcome::Status::kSaved;
  // Nothing else is written here for a save: its identifiers go to the window and, from
  // there, to the archive.  The row is finished at once; should that fail, the next save
  // of this prescription finds it accepted and shows its answer without sending again.
  try {
    db::Transaction tx(conn);
    journal::MarkApplied(conn, o.journalEntry);
    tx.commit();
  } catch (const db::DbError&) {
  }
  return o;
}

SaveOutcome WriteKeptSave(db::Connection& conn, const SaveOutcome& kept) {
  const std::optional<journal::Entry> row = journal::Find(conn, kept.journalEntry);
  if (row && row->state == journal::State::kSent) journal::Accept(conn, kept.journalEntry, kept.compositionUid, answerText(kept));
  SaveOutcome o = kept;
  o.status = SaveOutcome::Status::kSaved;
  o.message = SavedText(o.compositionUid, o.patientUid, o.messageUid, o.errorMessage);
  db::Transaction tx(conn);
  journal::MarkApplied(conn, kept.journalEntry);
  tx.commit();
  return o;
}

std::vector<journal::Entry> OpenSaves(db::Connection& conn, qint64 owner) {
  std::vector<journal::Entry> out;
  for (journal::Entry& e : journal::Unfinished(conn, kJournalService, owner))
    if (e.operation == kJournalSave && !journal::StillWaiting(e, kSaveWaitSeconds)) out.push_back(std::move(e));
  return out;
}

QString SetSaveAside(db::Connection& conn, qint64 entry) {
  if (journal::Drop(conn, entry, kSaveWaitSeconds)) return {};
  const std::optional<journal::Entry> e = journal::Find(conn, entry);
  if (e && journal::HoldsClaim(*e)) return kNotSetAside + QLatin1Char('\n') + journal::ClaimedText(*e);
  return {};  // closed meanwhile: nothing holds the prescription any more
}

QString OpenSaveQuestion(const journal::Entry& e) {
  return kOpenSaveUnknown.arg(e.requestKey, journal::SentAtShown(e.sentAt), e.workstation);
}

SaveOutcome FinishAcceptedSave(db::Connection& conn, const journal::Entry& e) {
  SaveOutcome o = FromAnswer(e);
  db::Transaction tx(conn);
  journal::MarkApplied(conn, e.id);
  tx.commit();
  return o;
}

}  // namespace eprescription::healthrecord
