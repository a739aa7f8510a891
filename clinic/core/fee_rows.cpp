/*
 * Reads the fee rows of one admission and deletes such rows in two ways: one row as a list showed
 * it, or the rows that one document wrote. A FeeRow from FeeRowsOf carries the values that later
 * recognise its row, so it has to reach ListedFeeRowDeletion unchanged. That function returns the
 * deletion for the caller to run, while DeleteFeeRowsOfDocument executes at once.
 */
#include "clinic/core/fee_rows.h"

#include "db/connection.h"
#include "db/query.h"

namespace clinic {

QString KindCode(FeeRowKind kind) { return QString(QLatin1Char(static_cast<char>(kind))); }

namespace {

FeeRowKind kindOf(const QString& code) {
  for (FeeRowKind k : {FeeRowKind::kAdmission, FeeRowKind::kWorkGroup, FeeRowKind::kServices, FeeRowKind::kPrescription})
    if (code == KindCode(k)) return k;
  // A code outside the four kinds reads as kAdmission, so the FeeRow no longer shows what KIND
  // held.
  return FeeRowKind::kAdmission;
}

}  // namespace

std::vector<FeeRow> FeeRowsOf(db::Connection& conn, qint64 admission) {
  // The loop below reads by position: a column added or moved here shifts the indexes passed to
  // q.value.
  db::Query q(conn, QStringLiteral("SELECT \"PRIM\", \"PRIMAR\", \"KIND\", \"MABLAG\", \"HAGHTANI\", \"MABLAGKOL\", "
                                   "\"grohcar\", \"SHOMAR\", \"SAATS\", \"NAMEOPRATR\", \"FAMILYOPRATR\", \"DARYAFT\", "
                                   "\"TAVIL\" FROM \"PDARMANGAH\" WHERE \"PRIMAR\" = ? ORDER BY \"PRIM\""));
  q.add(admission).exec();
  std::vector<FeeRow> rows;
  while (q.next()) {
    FeeRow r;
    r.key = q.value(0).toLongLong();
    r.admission = q.value(1).toLongLong();
    r.kind = kindOf(q.value(2).toString());
    r.amount = q.value(3).toLongLong();
    r.technicalFee = q.value(4).toLongLong();
    r.documentTotal = q.value(5).toLongLong();
    r.workGroup = q.value(6).toString();
    r.document = q.value(7).toLongLong();
    r.time = q.value(8).toString();
    r.operatorFirst = q.value(9).toString();
    r.operatorFamily = q.value(10).toString();
    r.received = q.value(11).toString();
    r.delivered = q.value(12).toString();
    rows.push_back(std::move(r));
  }
  return rows;
}

db::RowDelete ListedFeeRowDeletion(const FeeRow& listed) {
  // Texts are compared through these values. The numbers go into the condition below instead: a
  // null MABLAG was listed as 0, and a plain = would not match it, while COALESCE makes the test 0
  // = 0.
  db::RowValues read;
  read.set(QStringLiteral("KIND"), KindCode(listed.kind));
  read.set(QStringLiteral("grohcar"), listed.workGroup);
  read.set(QStringLiteral("SAATS"), listed.time);
  read.set(QStringLiteral("NAMEOPRATR"), listed.operatorFirst);
  read.set(QStringLiteral("FAMILYOPRATR"), listed.operatorFamily);
  read.set(QStringLiteral("DARYAFT"), listed.received);
  read.set(QStringLiteral("TAVIL"), listed.delivered);
  db::RowDelete deletion(QStringLiteral("PDARMANGAH"), QStringLiteral("PRIM"), listed.key, read);
  // The list reads a number it does not hold as 0.
  deletion.where(QStringLiteral("\"PRIMAR\" = ? AND COALESCE(\"MABLAG\", 0) = ? AND COALESCE(\"HAGHTANI\", 0) = ? AND "
                                "COALESCE(\"MABLAGKOL\", 0) = ? AND COALESCE(\"SHOMAR\", 0) = ?"),
                 {listed.admission, qint64(listed.amount), qint64(listed.technicalFee), qint64(listed.documentTotal),
                  listed.document});
  return deletion;
}

int DeleteFeeRowsOfDocument(db::Connection& conn, FeeRowKind kind, qint64 document) {
  // One statement: atomic on its own, and part of the caller's transaction when there is one.
  db::Query q(conn, QStringLiteral("DELETE FROM \"PDARMANGAH\" WHERE \"KIND\" = ? AND \"SHOMAR\" = ?"));
  // A row whose SHOMAR is null matches no number here, not even 0, since SQL equality with null is
  // never true.
  q.add(KindCode(kind)).add(document).exec();
  return q.rowsAffected();
}

}  // namespace clinic
