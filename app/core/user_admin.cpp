#include "app/core/user_admin.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/session_lock.h"
#include "db/tables.h"
#include "db/transaction.h"

namespace app {
namespace {

const QString kManager = QStringLiteral("1");

UserChangeResult refuse(UserChangeStatus status, const QString& message) {
  UserChangeResult r;
  r.status = status;
  r.message = message;
  return r;
}

UserChangeResult badJobCode() {
  return refuse(UserChangeStatus::kBadJobCode, QStringLiteral("کد شغل کاربر بايد يکي از کدهاي 1 تا 26 باشد."));
}

UserChangeResult noManagerLeft() {
  return refuse(UserChangeStatus::kNoManagerLeft,
                QStringLiteral("دست کم يک کاربر با کد شغل 1 (مديريت) بايد بماند؛ امکان ثبت نمي باشد."));
}

// The widths of the columns of "u": a longer text is refused on both databases alike.
constexpr int kUserCodeWidth = 40;
constexpr int kNameWidth = 60;

bool tooLong(const UserRow& u) {
  return u.username.size() > kUserCodeWidth || u.family.size() > kNameWidth || u.name.size() > kNameWidth;
}

UserChangeResult tooLongRefusal() {
  return refuse(UserChangeStatus::kTooLong,
                QStringLiteral("کد کاربر حداکثر %1 حرف و نام و نام خانوادگي هر کدام حداکثر %2 حرف مي تواند باشد.")
                    .arg(kUserCodeWidth)
                    .arg(kNameWidth));
}

// The other users with job code "1", locked until the transaction ends so that two
// workstations cannot each take away one of the last two managers.
int otherManagers(db::Connection& conn, qint64 id) {
  db::Query q(conn, QStringLiteral("SELECT \"id\" FROM \"u\" WHERE \"user_type\" = ? AND \"id\" <> ?") +
                        conn.dialect().lockRowsSuffix());
  q.add(kManager).add(id).exec();
  int n = 0;
  while (q.next()) ++n;
  return n;
}

// The stored job code of a row, locked; nullopt-like empty id when the row is gone.
bool readJobCode(db::Connection& conn, qint64 id, QString* jobCode) {
  db::Query q(conn, QStringLiteral("SELECT \"user_type\" FROM \"u\" WHERE \"id\" = ?") + conn.dialect().lockRowsSuffix());
  q.add(id).exec();
  if (!q.next()) return false;
  *jobCode = q.value(0).toString();
  return true;
}

}  // namespace

bool IsValidJobCode(const QString& jobCode) {
  bool ok = false;
  const int n = jobCode.toInt(&ok);
  return ok && n >= 1 && n <= 26 && jobCode == QString::number(n);
}

QVector<UserRow> ListUsers(db::Connection& conn) {
  QVector<UserRow> users;
  db::Query q(conn, QStringLiteral("SELECT \"id\", \"family\", \"name\", \"username\", \"user_type\" FROM \"u\" ORDER BY \"id\""));
  q.exec();
  while (q.next()) {
    UserRow u;
    u.id = q.value(0).toLongLong();
    u.family = q.value(1).toString();
    u.name = q.value(2).toString();
    u.username = q.value(3).toString();
    u.userType = q.value(4).toString();
    users.push_back(u);
  }
  return users;
}

UserChangeResult AddUser(db::Connection& conn, const UserRow& typed, const QString& password) {
  UserRow user = typed;
  user.userType = LatinDigits(typed.userType.trimmed());
  if (user.userType.isEmpty() || password.isEmpty() || user.username.isEmpty())
    return refuse(UserChangeStatus::kIncomplete, QString());
  if (!IsValidJobCode(user.userType)) return badJobCode();
  if (tooLong(user)) return tooLongRefusal();
  db::Transaction tx(conn);
  // The user code and the family name must be new; passwords are not compared (a match
  // would tell the typist someone else's password).
  const int taken = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"u\" WHERE \"username\" = ? OR COALESCE(\"name\", '') = ?"),
                                {user.username, user.name})
                        .toInt();
  if (taken > 0) return refuse(UserChangeStatus::kDuplicate, QString::fromUtf8(kDuplicateUserMessage));
  UserChangeResult r;
  r.id = CreateUser(conn, user, password);
  tx.commit();
  return r;
}

UserChangeResult EditUser(db::Connection& conn, const UserRow& typed, const QString& newPassword,
                          const std::optional<UserRow>& seen) {
  UserRow user = typed;
  user.userType = LatinDigits(typed.userType.trimmed());
  if (user.username.trimmed().isEmpty())
    return refuse(UserChangeStatus::kEmptyUserCode, QStringLiteral("کد کاربر نمي تواند خالي باشد."));
  if (!IsValidJobCode(user.userType)) return badJobCode();
  if (tooLong(user)) return tooLongRefusal();
  db::Transaction tx(conn);
  QString storedJob;
  if (!readJobCode(conn, user.id, &storedJob))
    return refuse(UserChangeStatus::kNotFound, QStringLiteral("اين کاربر در ايستگاه ديگري حذف شده است."));
  const int sameCode = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"u\" WHERE \"username\" = ? AND \"id\" <> ?"),
                                   {user.username, user.id})
                           .toInt();
  if (sameCode > 0)
    return refuse(UserChangeStatus::kUserCodeTaken, QStringLiteral("کد کاربر تکراري مي باشد امکان ثبت نمي باشد."));
  const bool jobChanged = !seen || user.userType != seen->userType;
  if (jobChanged && storedJob == kManager && user.userType != kManager && otherManagers(conn, user.id) == 0)
    return noManagerLeft();
  // Only the cells changed in the list are written, each while it still holds what the
  // list read: another workstation's change to another cell of the row is kept.
  db::RowValues read;
  if (seen) {
    read.set(QStringLiteral("family"), seen->family);
    read.set(QStringLiteral("name"), seen->name);
    read.set(QStringLiteral("username"), seen->username);
    read.set(QStringLiteral("user_type"), seen->userType);
  }
  db::RowEdit edit(QStringLiteral("u"), QStringLiteral("id"), user.id, seen ? &read : nullptr);
  edit.set(QStringLiteral("family"), user.family).set(QStringLiteral("name"), user.name);
  edit.set(QStringLiteral("username"), user.username).set(QStringLiteral("user_type"), user.userType);
  if (edit.write(conn) == db::RowEdit::Outcome::kRefused)
    return refuse(UserChangeStatus::kChangedElsewhere, db::Dataset::kRowChangedElsewhere);
  if (!newPassword.isEmpty()) SetPassword(conn, user.id, newPassword);
  tx.commit();
  return {};
}

UserChangeResult DeleteUser(db::Connection& conn, const UserRow& listed, qint64 currentUserId) {
  const qint64 id = listed.id;
  if (id == currentUserId)
    return refuse(UserChangeStatus::kDeletingSelf,
                  QStringLiteral("کاربري که اکنون با آن وارد شده ايد را نمي توان حذف کرد."));
  db::Transaction tx(conn);
  QString storedJob;
  if (!readJobCode(conn, id, &storedJob))
    return refuse(UserChangeStatus::kNotFound, QStringLiteral("اين کاربر در ايستگاه ديگري حذف شده است."));
  if (storedJob == kManager && otherManagers(conn, id) == 0) return noManagerLeft();
  // A user logged in elsewhere keeps the rights of the login for that whole run: the row
  // goes only after the logout.  The row is locked above, and the login reads it again once
  // it holds the mark, so a login and a deletion never both go through.
  if (db::UserLoggedIn(conn, id))
    return refuse(UserChangeStatus::kLoggedIn,
                  QStringLiteral("اين کاربر اکنون در ايستگاه ديگري وارد برنامه شده است؛ پس از خروج او از برنامه مي توان آن را حذف کرد."));
  // Only while the row still holds what the list showed.
  db::RowValues read;
  read.set(QStringLiteral("family"), listed.family);
  read.set(QStringLiteral("name"), listed.name);
  read.set(QStringLiteral("username"), listed.username);
  read.set(QStringLiteral("user_type"), listed.userType);
  if (db::RowDelete(QStringLiteral("u"), QStringLiteral("id"), id, read).run(conn) == db::RowDelete::Outcome::kRefused)
    return refuse(UserChangeStatus::kChangedElsewhere, db::Dataset::kRowChangedElsewhere);
  tx.commit();
  return {};
}

QString ReadAccessCode(db::Connection& conn) {
  db::Query q(conn, QStringLiteral("SELECT \"DASTRE\" FROM \"ADASTR\" ORDER BY \"RID\""));
  q.exec();
  return q.next() ? q.value(0).toString() : QString();
}

void SetAccessCode(db::Connection& conn, const QString& code) {
  db::Transaction tx(conn);
  db::Query q(conn, QStringLiteral("SELECT \"RID\" FROM \"ADASTR\" ORDER BY \"RID\"") + conn.dialect().lockRowsSuffix());
  q.exec();
  if (q.next()) {
    const QVariant rid = q.value(0);
    conn.exec(QStringLiteral("UPDATE \"ADASTR\" SET \"DASTRE\" = ? WHERE \"RID\" = ?"), {code, rid});
  } else {
    db::InsertRow(conn, QStringLiteral("ADASTR"), {{"DASTRE", code}});
  }
  tx.commit();
}

}  // namespace app
