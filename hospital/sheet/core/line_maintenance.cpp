#include "hospital/sheet/core/line_maintenance.h"

#include "goods/core/stock_documents.h"

namespace hospital {

bool DeleteSheetLine(db::Connection& conn, qint64 ownerId, qint64 key) {
  // The work table "AA" is keyed by "primar".
  return goods::DeleteWorkLine(conn, QStringLiteral("AA"), ownerId, key, QStringLiteral("primar"));
}

}  // namespace hospital
