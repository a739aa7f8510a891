/*
 * Looks for a cheque due tomorrow: SQL narrows the rows by date text, then the loop compares bare
 * digits.
 */
#include "app/core/cheque_reminder.h"

#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/query.h"

namespace app {

bool ChequeDueTomorrow(db::Connection& conn, const QString& today) {
  const QString tomorrow = common::AddShamsiDays(today, 1);
  if (tomorrow.isEmpty()) return false;
  const QString wanted = common::ShamsiDigits(tomorrow);
  db::Query q(conn, QStringLiteral("SELECT \"TARCHK\" FROM \"HESSA1\" WHERE \"TARCHK\" > ?"));
  q.add(today).exec();
  while (q.next()) {
    const QString due = q.value(0).toString();
    // The SQL comparison is on text and can pass words too, so validity is checked first.
    if (common::IsValidShamsiDate(due) && common::ShamsiDigits(due) == wanted) return true;
  }
  return false;
}

}  // namespace app
