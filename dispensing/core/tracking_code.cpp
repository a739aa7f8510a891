#include "dispensing/core/tracking_code.h"

#include "db/connection.h"
#include "db/query.h"

namespace dispensing {

TrackingCodeCheck CheckTrackingCode(const QString& code) {
  const QString c = code.trimmed();
  if (c.isEmpty()) return TrackingCodeCheck::kEmpty;
  if (c.size() > kTrackingCodeWidth) return TrackingCodeCheck::kTooLong;
  return TrackingCodeCheck::kOk;
}

int StoreTrackingCode(db::Connection& conn, qint64 ownerId, const QString& code) {
  db::Query q(conn, QStringLiteral("UPDATE \"C\" SET \"DOZ1\" = ? WHERE \"OPRUID\" = ?"));
  q.add(code.trimmed()).add(ownerId).exec();
  return q.rowsAffected();
}

}  // namespace dispensing
