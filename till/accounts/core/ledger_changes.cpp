/*
 * Carries a document's later change or removal over to the ledger entries that match its kind and
 * number. Both operations first collect the matching rows, then write only to the unsettled ones
 * by key, and report from that first read. No transaction is opened here, so the read and the
 * writes form one unit only inside the caller's.
 */
#include <vector>

#include "db/connection.h"
#include "db/query.h"
#include "till/accounts/core/ledger.h"

namespace accounts {

namespace {

struct FoundEntries {
  std::vector<qint64> unsettled;
  bool any = false;
};

// Rows whose "DASTI" is not 0 are never matched, so they count as missing.
FoundEntries FindEntries(db::Connection& conn, const QString& kind, qint64 number) {
  db::Query q(conn, QStringLiteral("SELECT \"PRIMAR\", \"SABT\" FROM \"HESAAB\" WHERE \"SHOMAR\" = ? AND \"NOEFAC\" = ? "
                                   "AND \"DASTI\" = 0 "
                                   "ORDER BY \"PRIMAR\"") +
                        conn.dialect().lockRowsSuffix());
  q.add(number).add(kind).exec();
  FoundEntries found;
  while (q.next()) {
    found.any = true;
    if (q.value(1).toString() == kUnsettled) found.unsettled.push_back(q.value(0).toLongLong());
  }
  return found;
}

// One unsettled row is enough for kChanged: with one settled and one unsettled match, the settled
// row stays as it was.
EntryChange Outcome(const FoundEntries& found) {
  if (!found.unsettled.empty()) return EntryChange::kChanged;
  return found.any ? EntryChange::kSettled : EntryChange::kMissing;
}

}  // namespace

EntryChange UpdateUnsettledEntry(db::Connection& conn, const QString& kind, qint64 number, const EntryUpdate& u) {
  const FoundEntries found = FindEntries(conn, kind, number);
  const bool credit = TotalIsCredit(kind);
  // The party and the reference only when the document changed them: an entry's texts
  // changed on the ledger stay while the document keeps its own.
  QString sets = QStringLiteral("\"JAMTOT\" = ?, \"BESTAN\" = ?, \"BEDHKR\" = ?");
  // The order follows the placeholders, with the key appended last; a total of 500 on a credit
  // kind binds 500, 500, 0.
  QVariantList values = {u.total, credit ? u.total : 0, credit ? 0 : u.total};
  auto text = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };
  if (u.partyName) {
    sets += QStringLiteral(", \"NUMEFR\" = ?");
    values << text(*u.partyName);
  }
  if (u.reference) {
    sets += QStringLiteral(", \"NUMFAM\" = ?");
    values << text(*u.reference);
  }
  // RemoveEntry compares "VRAESH" with the listed value, so raising it makes a row listed earlier
  // count as changed, even at an equal total.
  for (qint64 key : found.unsettled)
    conn.exec(QStringLiteral("UPDATE \"HESAAB\" SET %1, \"VRAESH\" = COALESCE(\"VRAESH\", 0) + 1 WHERE \"PRIMAR\" = ?")
                  .arg(sets),
              QVariantList(values) << key);
  return Outcome(found);
}

EntryChange RemoveUnsettledEntry(db::Connection& conn, const QString& kind, qint64 number) {
  const FoundEntries found = FindEntries(conn, kind, number);
  for (qint64 key : found.unsettled) conn.exec(QStringLiteral("DELETE FROM \"HESAAB\" WHERE \"PRIMAR\" = ?"), {key});
  return Outcome(found);
}

}  // namespace accounts
