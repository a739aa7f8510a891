/*
 * Removes the unfinished document rows of users who are not logged in and words the result for the
 * operator. The reset first gathers the owners found in the work tables, then sorts them into kept
 * and stale by their login state, and last counts and deletes with one condition for all the
 * tables. The whole run shares one transaction.
 */
#include "dispensing/core/work_reset.h"

#include <QMap>
#include <QSet>

#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/session_lock.h"
#include "db/transaction.h"

namespace dispensing {

const QStringList& ResetWorkTables() {
  static const QStringList tables{QStringLiteral("C"),  QStringLiteral("CC"),  QStringLiteral("FA"),
                                  QStringLiteral("FAA"), QStringLiteral("BA"), QStringLiteral("BAA"),
                                  QStringLiteral("M"),  QStringLiteral("MM")};
  return tables;
}

WorkResetResult ResetStaleWorkRows(db::Connection& conn) {
  WorkResetResult result;
  db::Transaction tx(conn);
  // Owners with rows anywhere, with the name their rows carry.
  QMap<qint64, QString> owners;
  bool ownerless = false;
  for (const QString& table : ResetWorkTables()) {
    db::Query q(conn, QStringLiteral("SELECT DISTINCT \"OPRUID\", \"OPRATO\" FROM %1").arg(db::Dialect::quote(table)));
    q.exec();
    while (q.next()) {
      if (q.value(0).isNull()) {
        ownerless = true;
        continue;
      }
      QString& name = owners[q.value(0).toLongLong()];
      // The first name that is not blank is kept for the owner, whichever table it comes from.
      if (name.isEmpty()) name = q.value(1).toString().trimmed();
    }
  }
  QList<qint64> stale;
  for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
    const QString name = it.value().isEmpty() ? QString::number(it.key()) : it.value();
    if (db::UserLoggedIn(conn, it.key())) {
      result.keptUsers << name;
    } else {
      stale << it.key();
      // Two owners may carry the same display name: the rows of both go, and the name is listed
      // once.
      if (!result.clearedUsers.contains(name)) result.clearedUsers << name;
    }
  }
  // Nothing has been written yet, so leaving without a commit loses nothing; keptUsers is still
  // filled for the message.
  if (stale.isEmpty() && !ownerless) return result;

  QStringList marks;
  QVariantList ids;
  for (qint64 id : stale) {
    marks << QStringLiteral("?");
    ids << id;
  }
  // IN does not match NULL, so ownerless rows need their own test. Stale owners 7 and 9 give
  // "OPRUID" IS NULL OR "OPRUID" IN (?,?); with no stale owner the IN part is left out, as
  // PostgreSQL rejects an empty list.
  QString where = QStringLiteral("\"OPRUID\" IS NULL");
  if (!marks.isEmpty()) where += QStringLiteral(" OR \"OPRUID\" IN (%1)").arg(marks.join(QLatin1Char(',')));
  for (const QString& table : ResetWorkTables()) {
    const QString t = db::Dialect::quote(table);
    // Counted before the delete with the same condition, and summed over the tables.
    result.rows += conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(t, where), ids).toInt();
    conn.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(t, where), ids);
  }
  tx.commit();
  return result;
}

QString WorkResetMessage(const WorkResetResult& result) {
  QString text;
  if (result.rows == 0) {
    text = QStringLiteral("رديف ناتمامي براي پاک کردن نبود.");
  } else {
    text = QStringLiteral("%1 رديف ناتمام پاک شد").arg(result.rows);
    if (!result.clearedUsers.isEmpty()) text += QStringLiteral(" (کاربران: %1)").arg(result.clearedUsers.join(QStringLiteral("، ")));
    text += QLatin1Char('.');
  }
  if (!result.keptUsers.isEmpty())
    text += QStringLiteral("\nرديف هاي کاربران وارد شده نگه داشته شد: %1").arg(result.keptUsers.join(QStringLiteral("، ")));
  return text;
}

}  // namespace dispensing
