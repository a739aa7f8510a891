/*
 * Puts the journal in front of the save: SaveDispensedPrescription takes a pass under the
 * message's own key and only then calls the virtual sender. Without a pass, out stays as the
 * caller gave it.
 */
#include "eprescription/healthrecord/core/client.h"

#include "eprescription/core/service_journal.h"
#include "eprescription/healthrecord/core/save.h"

namespace eprescription::healthrecord {

QString Client::SaveDispensedPrescription(const DispensedPrescriptionMessage& message, SaveResult& out) {
  if (!journal::TakePass(kJournalService, {kJournalSave}, SaveRequestKey(message), "SaveDispensedPrescription"))
    return journal::kCallWithoutJournal;
  return sendSaveDispensedPrescription(message, out);
}

}  // namespace eprescription::healthrecord
