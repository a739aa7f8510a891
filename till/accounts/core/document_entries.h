#pragma once
#include <QString>

#include "common/core/money.h"

namespace db {
class Connection;
}

// The ledger entry a registered document appended ("HESAAB", found by its kind and number
// exactly), corrected when the document is registered again and removed when it is
// deleted.  An entry with a payment recorded against it ("SABT" other than unsettled)
// stays as it is: the caller tells the operator.  Inside the caller's transaction.
namespace accounts {

enum class EntryChange {
  kChanged,   // the unsettled entry was corrected or removed
  kSettled,   // the entry has a payment recorded: left unchanged
  kNone,      // the document has no entry
};

// What a corrected document carries into its entry.
struct DocumentEntryUpdate {
  QString partyName;       // "NUMEFR"
  QString reference;       // "NUMFAM"
  common::Rials total = 0; // "JAMTOT", and "BESTAN" or "BEDHKR" by the kind
};

EntryChange CorrectDocumentEntry(db::Connection& conn, const QString& kind, qint64 documentNumber,
                                 const DocumentEntryUpdate& update);
EntryChange RemoveDocumentEntry(db::Connection& conn, const QString& kind, qint64 documentNumber);

}  // namespace accounts
