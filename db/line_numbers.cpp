/*
 * Reads one owner's rows in order, then updates only those whose number differs from their
 * position.
 */
#include "db/line_numbers.h"

#include <utility>
#include <vector>

#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"

namespace db {

void RenumberOperatorRows(Connection& conn, const QString& table, qint64 ownerId, const QString& keyColumn) {
  const QString t = Dialect::quote(table);
  const QString key = Dialect::quote(keyColumn);
  // Gathered whole first: a streamed PostgreSQL result ends when another statement runs.
  std::vector<std::pair<qint64, int>> rows;
  {
    Query q(conn, QStringLiteral("SELECT %2, \"RADEF\" FROM %1 WHERE \"OPRUID\" = ? ORDER BY \"RADEF\", %2").arg(t, key));
    q.add(ownerId).exec();
    while (q.next()) rows.emplace_back(q.value(0).toLongLong(), q.value(1).isNull() ? -1 : q.value(1).toInt());
  }
  int n = 0;
  // Null was read as -1, so it never matches; 1, 3, 4 takes two updates.
  for (const auto& [rid, radef] : rows)
    if (radef != ++n) conn.exec(QStringLiteral("UPDATE %1 SET \"RADEF\" = ? WHERE %2 = ?").arg(t, key), {n, rid});
}

}  // namespace db
