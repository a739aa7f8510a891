#include "dispensing/core/tracking_code.h"

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"

namespace dispensing {

QString TrackingCodeText(const QString& typed) { return common::LatinDigits(typed.trimmed()); }

TrackingCodeCheck CheckTrackingCode(const QString& code) {
  const QString c = TrackingCodeText(code);
  if (c.isEmpty()) return TrackingCodeCheck::kEmpty;
  if (c.size() > kTrackingCodeWidth) return TrackingCodeCheck::kTooLong;
  return TrackingCodeCheck::kOk;
}

int StoreTrackingCode(db::Connection& conn, qint64 ownerId, const QString& code) {
  db::Query q(conn, QStringLiteral("UPDATE \"C\" SET \"DOZ1\" = ? WHERE \"OPRUID\" = ?"));
  q.add(TrackingCodeText(code)).add(ownerId).exec();
  return q.rowsAffected();
}

}  // namespace dispensing
