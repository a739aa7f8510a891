/*
 * Reads and edits the symptom order list and the reference list. The readers of the order list
 * share one sort, so the position that decides which questionnaire row a record labels is also its
 * position in the editor's list. The reference list supplies names and codes that can be copied
 * into an order record; the copy and the delete report by their bool whether they took effect.
 */
#include "triage/core/labels.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/transaction.h"
#include "triage/core/questionnaire.h"

namespace triage {

namespace {

// The order list's order: by place, a record without one after all others (both
// databases alike), then by key.
const QString kByPlace = QStringLiteral(
    " ORDER BY CASE WHEN \"RADEF\" IS NULL THEN 1 ELSE 0 END, \"RADEF\", \"PRIMAR\"");
const QString kOrderColumns = QStringLiteral("SELECT \"PRIMAR\", \"COD\", \"NAMEALAEM\", \"RADEF\" FROM \"ANFOLANZA2\"");

// Reads columns by position, so it fits only queries that begin with kOrderColumns. A NULL RADEF
// reads as 0 here, although such a record sorts last.
std::vector<OrderRecord> ReadOrderRecords(db::Query& q) {
  std::vector<OrderRecord> out;
  while (q.next())
    out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong()});
  return out;
}

}  // namespace

std::vector<Label> LoadLabels(db::Connection& conn) {
  std::vector<Label> labels(kRowCount);
  db::Query q(conn, QStringLiteral("SELECT \"COD\", \"NAMEALAEM\" FROM \"ANFOLANZA2\"") + kByPlace +
                        QStringLiteral(" LIMIT ?"));
  q.add(kRowCount).exec();
  // The position counts, not the RADEF value: places 1, 2 and 5 label rows 1, 2 and 3.
  for (std::size_t i = 0; i < labels.size() && q.next(); ++i) labels[i] = {q.value(1).toString(), q.value(0).toString()};
  return labels;
}

std::vector<OrderRecord> OrderList(db::Connection& conn) {
  db::Query q(conn, kOrderColumns + kByPlace);
  q.exec();
  return ReadOrderRecords(q);
}

std::vector<OrderRecord> OrderRecordsWithCode(db::Connection& conn, const QString& code) {
  // In SQL a NULL code never satisfies =, so the empty code needs its own condition.
  if (code.isEmpty()) {
    db::Query q(conn, kOrderColumns + QStringLiteral(" WHERE \"COD\" IS NULL OR \"COD\" = ''") + kByPlace);
    q.exec();
    return ReadOrderRecords(q);
  }
  db::Query q(conn, kOrderColumns + QStringLiteral(" WHERE \"COD\" = ?") + kByPlace);
  q.add(code).exec();
  return ReadOrderRecords(q);
}

std::vector<ReferenceRecord> ReferenceList(db::Connection& conn) {
  db::Query q(conn, QStringLiteral("SELECT \"PRIMAR\", \"COD\", \"NAMEALAEM\" FROM \"ANFOLANZA1\" ORDER BY \"PRIMAR\""));
  q.exec();
  std::vector<ReferenceRecord> out;
  while (q.next()) out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
  return out;
}

bool CopyReferenceToOrder(db::Connection& conn, qint64 referenceKey, qint64 orderKey) {
  db::Transaction tx(conn);
  db::Query ref(conn, QStringLiteral("SELECT \"COD\", \"NAMEALAEM\" FROM \"ANFOLANZA1\" WHERE \"PRIMAR\" = ?"));
  ref.add(referenceKey).exec();
  if (!ref.next()) return false;
  const QVariant code = ref.value(0), name = ref.value(1);
  // RADEF is left out of SET, which is what keeps the order record's place.
  db::Query update(conn, QStringLiteral("UPDATE \"ANFOLANZA2\" SET \"NAMEALAEM\" = ?, \"COD\" = ? WHERE \"PRIMAR\" = ?"));
  update.add(name).add(code).add(orderKey).exec();
  // No order record has this key; returning here skips commit().
  if (update.rowsAffected() != 1) return false;
  tx.commit();
  return true;
}

bool DeleteReferenceRecord(db::Connection& conn, qint64 key, const db::RowValues& listed) {
  return db::RowDelete(QStringLiteral("ANFOLANZA1"), QStringLiteral("PRIMAR"), key, listed).run(conn) ==
         db::RowDelete::Outcome::kDeleted;
}

}  // namespace triage
