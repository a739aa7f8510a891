/*
 * Normalises, checks and stores the tracking code of an owner's work lines. The check and the
 * store use the same normalisation, so the width is judged on the text that gets written.
 */
#include "dispensing/core/tracking_code.h"

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"
#include "dispensing/core/sale_claims.h"

namespace dispensing {

QString TrackingCodeText(const QString& typed) { return common::LatinDigits(typed.trimmed()); }

TrackingCodeCheck CheckTrackingCode(const QString& code) {
  const QString c = TrackingCodeText(code);
  if (c.isEmpty()) return TrackingCodeCheck::kEmpty;
  if (c.size() > kTrackingCodeWidth) return TrackingCodeCheck::kTooLong;
  return TrackingCodeCheck::kOk;
}

StoredTrackingCode StoreTrackingCode(db::Connection& conn, qint64 ownerId, const QString& code) {
  StoredTrackingCode r;
  const QString text = TrackingCodeText(code);
  // Opened before the prescription in hand is read, so the refusal check and the update share one
  // transaction; a refusal returns before the update and the commit.
  db::Transaction tx(conn);
  if (const std::optional<PrescriptionInHand> inHand = HandedBackPrescriptionInHand(conn, ownerId)) {
    if (const QString other = CodeNotConfirmed(*inHand, {text}); !other.isEmpty()) {
      r.refusal = kHandedBackCodeRefused.arg(inHand->identifier, other);
      return r;
    }
  }
  db::Query q(conn, QStringLiteral("UPDATE \"C\" SET \"DOZ1\" = ? WHERE \"OPRUID\" = ?"));
  q.add(text).add(ownerId).exec();
  // Stays 0 with an empty refusal when the owner has no lines.
  r.lines = q.rowsAffected();
  tx.commit();
  return r;
}

}  // namespace dispensing
