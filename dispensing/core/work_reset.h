#pragma once
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// Clearing stale work rows: the unfinished documents of users who left without
// registering or cancelling them (a crash, a lost connection) stay in the shared work
// tables and edit copies of the document screens.  The reset removes them for every
// user who is not logged in at that moment; a logged-in user's rows, perhaps being
// typed right now, are kept.
namespace dispensing {

// The work tables and edit copies the reset clears, in this order: sales "C"/"CC",
// purchases "FA"/"FAA", purchase returns "BA"/"BAA", transfers "M"/"MM".
const QStringList& ResetWorkTables();

struct WorkResetResult {
  int rows = 0;                // rows deleted over all tables
  QStringList clearedUsers;    // display names of the users whose rows went
  QStringList keptUsers;       // users with rows who are logged in: kept
};

// One transaction: every row of the work tables whose owner ("OPRUID") is not logged in
// (db::UserLoggedIn), and rows that carry no owner, are deleted; nothing is deleted when
// any statement fails.  Database errors throw db::DbError after the rollback.
WorkResetResult ResetStaleWorkRows(db::Connection& conn);

// The message shown after a reset.
QString WorkResetMessage(const WorkResetResult& result);

inline const QString kWorkResetQuestion = QStringLiteral(
    "رديف هاي ناتمام نسخه، خريد، برگشت از خريد وانتقال کاربراني که اکنون وارد برنامه نيستند پاک شود؟");

}  // namespace dispensing
