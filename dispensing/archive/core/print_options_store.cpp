/*
 * Saves and reads back the print panel's four check boxes, one row of "APRIN5" per computer name.
 * Both directions pick the row with the lowest "RID", so if a name has several rows, the one
 * written is the one read.
 */
#include "dispensing/archive/core/print_options_store.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"

namespace dispensing::archive {

void StorePrintOptions(db::Connection& conn, const QString& computerName, bool insurerForm, bool patientCopy,
                       bool text, bool withRegistration) {
  // The order must match the column lists of both statements below; each appends its own last
  // value, the computer name or the "RID".
  const QVariantList values = {insurerForm ? 1 : 0, patientCopy ? 1 : 0, text ? 1 : 0, withRegistration ? 1 : 0};
  // The lookup and the write it decides on share one transaction.
  db::Transaction tx(conn);
  const QVariant rid = conn.scalar(
      QStringLiteral("SELECT \"RID\" FROM \"APRIN5\" WHERE \"BHZENF\" = ? ORDER BY \"RID\" LIMIT 1"), {computerName});
  if (rid.isNull())
    conn.exec(QStringLiteral("INSERT INTO \"APRIN5\" (\"TADY\", \"TMARJO\", \"TAMAL\", \"TTAK\", \"BHZENF\") "
                             "VALUES (?, ?, ?, ?, ?)"),
              values + QVariantList{computerName});
  else
    conn.exec(QStringLiteral("UPDATE \"APRIN5\" SET \"TADY\" = ?, \"TMARJO\" = ?, \"TAMAL\" = ?, \"TTAK\" = ? "
                             "WHERE \"RID\" = ?"),
              values + QVariantList{rid});
  tx.commit();
}

StoredPrintOptions ReadPrintOptions(db::Connection& conn, const QString& computerName) {
  StoredPrintOptions o;
  db::Query q(conn, QStringLiteral("SELECT \"TADY\", \"TMARJO\", \"TAMAL\", \"TTAK\" FROM \"APRIN5\" "
                                   "WHERE \"BHZENF\" = ? ORDER BY \"RID\" LIMIT 1"));
  q.add(computerName).exec();
  if (!q.next()) return o;
  const auto read = [&](int i) -> std::optional<bool> {
    const QVariant v = q.value(i);
    // NULL means never stored and must stay distinct from a stored 0, which is an unticked box.
    // Numbers other than 1 read as unticked.
    if (v.isNull()) return std::nullopt;
    return v.toInt() == 1;
  };
  o.insurerForm = read(0);
  o.patientCopy = read(1);
  o.text = read(2);
  o.withRegistration = read(3);
  return o;
}

}  // namespace dispensing::archive
