#pragma once
#include <QString>

#include <vector>

#include "eprescription/core/service_journal.h"
#include "eprescription/healthrecord/core/client.h"

namespace db {
class Connection;
}

// Saving a dispensed prescription in the national health record: validated first when
// the pharmacist asks, then saved through the journal of outside calls (a row before the
// call, the answer written into it the moment it arrives), so a save whose answer was
// lost is never sent again unnoticed.
namespace eprescription::healthrecord {

inline const QString kJournalService = QStringLiteral("healthrecord");
inline const QString kJournalSave = QStringLiteral("save");

// A save of this prescription went out earlier and no answer came (sent at %1).
inline const QString kSaveOutcomeUnknown = QStringLiteral(
    "اين نسخه در %1 براي ثبت در پرونده سلامت فرستاده شد و پاسخي از آن نرسيد؛ معلوم نيست ثبت شده يا نه. "
    "پيش از فرستادن دوباره، ثبت آن را در سامانه بپرسيد.");
// Asked after kSaveOutcomeUnknown (default "خير"): set aside, the next save sends it again.
inline const QString kSetSaveAside =
    QStringLiteral("ثبت نشده است و آن درخواست کنار گذاشته شود تا نسخه دوباره فرستاده شود؟");
// How long a save waits for the record's answer, in seconds: another workstation's save
// sent less than this ago (and a minute's grace) may still be waiting, and is neither of
// unknown outcome nor set aside.
inline constexpr int kSaveWaitSeconds = journal::kCallWaitSeconds;
// Said when a save of unknown outcome could not be set aside (followed by who holds it).
inline const QString kNotSetAside = QStringLiteral("آن درخواست کنار گذاشته نشد.");
// Offered when the window opens, for each save of unknown outcome (default "خير"): the
// prescription's key, when it went out and from which workstation.
inline const QString kOpenSaveUnknown = QStringLiteral(
    "نتيجه ثبت اين نسخه در پرونده سلامت معلوم نيست: %1، فرستاده شده در %2 از ايستگاه %3.\n"
    "پاسخ پيش از نوشته شدن از دست رفت؛ آن را از سامانه بپرسيد.\n"
    "اگر ثبت نشده، درخواست کنار گذاشته شود؟");
// The service accepted the save, the database refused its answer: the window keeps it and
// writes it at the next save of this prescription, without sending again.
inline const QString kSaveNotWritten = QStringLiteral(
    "\r\n\r\nپاسخ پرونده سلامت در پايگاه داده نوشته نشد (%1)؛ اين پنجره آن را نگه مي دارد و با ثبت دوباره "
    "همين نسخه، بي فرستادن دوباره، مي نويسد.");

struct SaveOutcome {
  enum class Status {
    kSaved,       // saved; its identifiers are here and in the journal
    kUnrecorded,  // saved, but the journal could not keep the answer: show the identifiers
    kInvalid,     // the validation found a critical error: nothing saved
    kRefused,     // the service refused the validation or the save
    kUnknown,     // an earlier save of this prescription got no answer: nothing sent
    kSavedBefore, // saved already (journalEntry that save): nothing sent unless the operator
                  // agrees and the save is made again over it
    kClaimed,     // another workstation is saving it now: nothing sent
  };
  Status status = Status::kRefused;
  QString message;  // what the window shows: the identifiers, the refusal or the eight error lines
  QString compositionUid, patientUid, messageUid, errorMessage;
  qint64 journalEntry = -1;
  QString requestKey;  // SaveRequestKey of the prescription
  QString sentAt;  // when the earlier save of unknown outcome went out, as the screens show times
  bool saved() const { return status == Status::kSaved || status == Status::kUnrecorded; }
};

// What identifies one prescription's save in the journal: the health id, the patient's
// national code (or foreign identifier), the prescription id and, in edit mode, the
// earlier save's composition.
QString SaveRequestKey(const DispensedPrescriptionMessage& m);

// The eight lines shown for a critical validation error.
QString CriticalErrorText(const ValidationResult& r);
// The lines shown after a save: the three identifiers and the service's error text.
QString SavedText(const QString& compositionUid, const QString& patientUid, const QString& messageUid,
                  const QString& errorMessage);

// Asked after kSavedBefore ("خير" the default): when and where it was saved (%1, %2) and
// its CompositionUID (%3).
inline const QString kSavedBeforeQuestion = QStringLiteral(
    "اين نسخه در %1 از ايستگاه %2 در پرونده سلامت ثبت شده است (CompositionUID: %3).\n"
    "دوباره فرستاده شود؟");

// validate: "TESTSPAS" ticked.  owner: the operator's "OPRUID".  One prescription is
// saved once from any workstation: a save already made is not sent again unless
// againOver names its journal row (the operator's "بله" to kSavedBeforeQuestion).
// Throws db::DbError when the journal's row cannot be written before the call (then
// nothing is sent).
SaveOutcome SaveDispensedPrescription(db::Connection& conn, Client& client, const DispensedPrescriptionMessage& m,
                                      bool validate, qint64 owner, qint64 againOver = -1);

// A save the service accepted whose answer the database refused to keep (kUnrecorded, kept
// by the window): its answer written into the journal now, without calling again; the
// outcome is then kSaved with the same identifiers.  Throws db::DbError.
SaveOutcome WriteKeptSave(db::Connection& conn, const SaveOutcome& kept);

// The operator's saves still open in the journal, oldest first (offered when the window
// opens), and what the window says of them.  A save another workstation may still be
// waiting on is not among them.
std::vector<journal::Entry> OpenSaves(db::Connection& conn, qint64 owner);
QString OpenSaveQuestion(const journal::Entry& e);
// Sets a save of unknown outcome aside after the operator's "بله": empty when done (or
// closed meanwhile), else why not (another workstation's save still waiting on it, or
// accepted meanwhile), in Persian.
QString SetSaveAside(db::Connection& conn, qint64 entry);
// An open save the service accepted: finished from the journal, its identifiers shown.
SaveOutcome FinishAcceptedSave(db::Connection& conn, const journal::Entry& e);

}  // namespace eprescription::healthrecord
