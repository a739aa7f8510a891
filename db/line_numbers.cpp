#include "db/line_numbers.h"

#include <utility>
#include <vector>

#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"

namespace db {

void RenumberOperatorRows(Connection& conn, const QString& table, qint64 ownerId) {
  const QString t = Dialect::quote(table);
  std::vector<std::pair<qint64, int>> rows;
  {
    Query q(conn, QStringLiteral("SELECT \"RID\", \"RADEF\" FROM %1 WHERE \"OPRUID\" = ? ORDER BY \"RADEF\", \"RID\"").arg(t));
    q.add(ownerId).exec();
    while (q.next()) rows.emplace_back(q.value(0).toLongLong(), q.value(1).isNull() ? -1 : q.value(1).toInt());
  }
  int n = 0;
  for (const auto& [rid, radef] : rows)
    if (radef != ++n) conn.exec(QStringLiteral("UPDATE %1 SET \"RADEF\" = ? WHERE \"RID\" = ?").arg(t), {n, rid});
}

}  // namespace db
