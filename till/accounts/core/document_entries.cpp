/*
 * Corrects or removes the unsettled "HESAAB" entry of a document, found by its number and kind.
 * Both operations first read the matching rows under a lock, so the settlement they test still
 * stands when they write. One settled row among the matches stops the whole change with kSettled,
 * and no match gives kNone. The caller's transaction must be open, since the lock lasts no longer
 * than that.
 */
#include "till/accounts/core/document_entries.h"

#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "till/accounts/core/ledger.h"

namespace accounts {
namespace {

struct Found {
  bool any = false;
  bool settled = false;
};

// The document's entries, locked; settled when any of them has a payment recorded.
Found FindEntries(db::Connection& conn, const QString& kind, qint64 number) {
  db::Query q(conn, QStringLiteral("SELECT \"SABT\" FROM \"HESAAB\" WHERE \"SHOMAR\" = ? AND \"NOEFAC\" = ?") +
                        conn.dialect().lockRowsSuffix());
  q.add(number).add(kind).exec();
  Found f;
  while (q.next()) {
    f.any = true;
    if (q.value(0).toString() != kUnsettled) f.settled = true;
  }
  return f;
}

}  // namespace

EntryChange CorrectDocumentEntry(db::Connection& conn, const QString& kind, qint64 number,
                                 const DocumentEntryUpdate& u) {
  const Found f = FindEntries(conn, kind, number);
  if (!f.any) return EntryChange::kNone;
  if (f.settled) return EntryChange::kSettled;
  const bool credit = TotalIsCredit(kind);
  // Appending an empty literal turns a null text into an empty one, as both columns are NOT NULL.
  conn.exec(QStringLiteral("UPDATE \"HESAAB\" SET \"NUMEFR\" = ?, \"NUMFAM\" = ?, \"JAMTOT\" = ?, \"BESTAN\" = ?, "
                           "\"BEDHKR\" = ? WHERE \"SHOMAR\" = ? AND \"NOEFAC\" = ? AND \"SABT\" = ?"),
            {u.partyName + QStringLiteral(""), u.reference + QStringLiteral(""), u.total, credit ? u.total : 0,
             credit ? 0 : u.total, number, kind, kUnsettled});
  return EntryChange::kChanged;
}

EntryChange RemoveDocumentEntry(db::Connection& conn, const QString& kind, qint64 number) {
  const Found f = FindEntries(conn, kind, number);
  if (!f.any) return EntryChange::kNone;
  if (f.settled) return EntryChange::kSettled;
  conn.exec(QStringLiteral("DELETE FROM \"HESAAB\" WHERE \"SHOMAR\" = ? AND \"NOEFAC\" = ? AND \"SABT\" = ?"),
            {number, kind, kUnsettled});
  return EntryChange::kChanged;
}

}  // namespace accounts
