/*
 * Reads, checks and stores a goods item's three marks with an optimistic check. The caller keeps
 * the marks from ReadFollowUpMarks and passes them back as asRead; StoreFollowUpMarks reads the
 * row again inside its transaction and refuses if an edited mark has changed meanwhile.
 */
#include "dispensing/core/followup_marks.h"

#include <QStringList>
#include <QVariantList>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"

namespace dispensing {

namespace {

// Both SELECTs must list K1, K, K2 in this order. Trimming here keeps stored padding from looking
// like a change.
FollowUpMarks readRow(db::Query& q) {
  return {q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()};
}

}  // namespace

std::optional<FollowUpMarks> ReadFollowUpMarks(db::Connection& conn, qint64 cod1) {
  db::Query q(conn, QStringLiteral("SELECT \"K1\", \"K\", \"K2\" FROM \"D\" WHERE \"COD1\" = ?"));
  q.add(cod1).exec();
  if (!q.next()) return std::nullopt;
  return readRow(q);
}

std::optional<QString> CheckFollowUpCode(db::Connection& conn, qint64 cod1, const QString& code) {
  const QString c = common::LatinDigits(code.trimmed());
  if (c.isEmpty()) return std::nullopt;
  bool ok = false;
  const qint64 other = c.toLongLong(&ok);
  // Text that is no number, zero and negative codes get the same answer as a code without a goods
  // row.
  if (!ok || other <= 0) return kFollowUpUnknownMessage.arg(c);
  if (other == cod1) return kFollowUpSelfMessage;
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"D\" WHERE \"COD1\" = ?"), {other}).toInt() == 0)
    return kFollowUpUnknownMessage.arg(c);
  return std::nullopt;
}

FollowUpStoreResult StoreFollowUpMarks(db::Connection& conn, qint64 cod1, const FollowUpMarks& asRead,
                                       const FollowUpMarks& edited) {
  db::Transaction tx(conn);
  if (const std::optional<QString> bad = CheckFollowUpCode(conn, cod1, edited.k))
    return {FollowUpStoreStatus::kBadCode, *bad};
  db::Query read(conn, QStringLiteral("SELECT \"K1\", \"K\", \"K2\" FROM \"D\" WHERE \"COD1\" = ?") +
                           conn.dialect().lockRowsSuffix());
  read.add(cod1).exec();
  if (!read.next()) return {FollowUpStoreStatus::kChangedElsewhere, kFollowUpChangedMessage};
  const FollowUpMarks now = readRow(read);
  // Ends the SELECT before the UPDATE runs on the same connection.
  read.raw().finish();

  const struct {
    const char* column;
    const QString FollowUpMarks::*mark;
  } columns[] = {{"K1", &FollowUpMarks::k1}, {"K", &FollowUpMarks::k}, {"K2", &FollowUpMarks::k2}};
  QStringList sets;
  QVariantList values;
  for (const auto& c : columns) {
    // A code typed with Persian digits is stored as the code the goods row has.
    const QString want = common::LatinDigits(edited.*c.mark);
    // With "12" read, "۱۲" typed becomes "12" and counts as unchanged.
    if (want.trimmed() == asRead.*c.mark) continue;
    // Only edited columns are compared, so another workstation's change to K2 does not block an
    // edit of K1. Returning mid-loop is harmless, as the UPDATE comes after the loop.
    if (now.*c.mark != asRead.*c.mark) return {FollowUpStoreStatus::kChangedElsewhere, kFollowUpChangedMessage};
    sets << QStringLiteral("\"%1\" = ?").arg(QLatin1String(c.column));
    // A mark taken away is stored as an empty text, never as null.
    values << QString(want.trimmed().isNull() ? QStringLiteral("") : want.trimmed());
  }
  if (!sets.isEmpty()) {
    // The key goes last, matching the placeholder in WHERE.
    values << cod1;
    conn.exec(QStringLiteral("UPDATE \"D\" SET %1 WHERE \"COD1\" = ?").arg(sets.join(QStringLiteral(", "))), values);
  }
  tx.commit();
  return {};
}

}  // namespace dispensing
