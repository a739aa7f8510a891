#pragma once
#include <QString>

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

struct SaveOutcome {
  enum class Status {
    kSaved,       // saved; its identifiers are here and in the journal
    kUnrecorded,  // saved, but the journal could not keep the answer: show the identifiers
    kInvalid,     // the validation found a critical error: nothing saved
    kRefused,     // the service refused the validation or the save
    kUnknown,     // an earlier save of this prescription got no answer: nothing sent
  };
  Status status = Status::kRefused;
  QString message;  // what the window shows: the identifiers, the refusal or the eight error lines
  QString compositionUid, patientUid, messageUid, errorMessage;
  qint64 journalEntry = -1;
  QString sentAt;  // when the earlier save of unknown outcome went out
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

// validate: "TESTSPAS" ticked.  owner: the operator's "OPRUID".  Throws db::DbError when
// the journal's row cannot be written before the call (then nothing is sent).
SaveOutcome SaveDispensedPrescription(db::Connection& conn, Client& client, const DispensedPrescriptionMessage& m,
                                      bool validate, qint64 owner);

}  // namespace eprescription::healthrecord
