#pragma once
#include <QString>
#include <QVector>
#include <optional>

#include "app/core/users.h"
#include "common/core/money.h"

namespace db {
class Connection;
}

// Keeping the program's users on the administration screen: adding, editing in place
// and deleting rows of "u", each checked and written in one transaction.  Passwords are
// never read back: a new one is stored only through HashPassword.
namespace app {

enum class UserChangeStatus {
  kDone,
  kIncomplete,      // adding without job code, password or user code: nothing is written, nothing said
  kDuplicate,       // the user code or the family name is already someone's
  kBadJobCode,      // not exactly "1" .. "26"
  kEmptyUserCode,   // an edit that empties the user code
  kUserCodeTaken,   // an edit that gives the user code of another user
  kNoManagerLeft,   // an edit or deletion that would leave no user with job code "1"
  kDeletingSelf,    // the logged-in user cannot delete their own row
  kNotFound,        // the row is gone (deleted on another workstation)
  kTooLong,         // a user code over 40 characters or a name over 60 (the columns' widths)
  kChangedElsewhere,  // an edit of a row that another workstation changed since it was read
  kLoggedIn,         // a deletion of a user who is logged in at another workstation
};

struct UserChangeResult {
  UserChangeStatus status = UserChangeStatus::kDone;
  QString message;  // Persian, empty for kDone and kIncomplete
  qint64 id = -1;   // the new row's id after an add
  bool done() const { return status == UserChangeStatus::kDone; }
};

// The refusal of a new user whose user code or family name is taken.
inline const char* const kDuplicateUserMessage =
    "نام يا نام خانوادگي يا کد کاربر يا کدعبور تکراري مي باشد امکان ثبت نمي باشد.";

// Persian and Arabic-Indic digits, as a Persian keyboard types them, made Latin.
using common::LatinDigits;

// Job codes are the texts "1" .. "26" exactly ("01", "0", "27", "" are not).
bool IsValidJobCode(const QString& jobCode);

// A user as the list shows it: no password.
QVector<UserRow> ListUsers(db::Connection& conn);

// Adds a user from the five fields of the new-user strip.  The job code is stored in
// Latin digits, however it was typed.
UserChangeResult AddUser(db::Connection& conn, const UserRow& user, const QString& password);

// Posts a row edited in the list.  An empty password keeps the stored one.  With seen
// (the row as the list read it) only the cells that differ from it are written, each while
// it still holds what was read: a cell changed elsewhere since is refused
// (kChangedElsewhere), nothing written, while a change elsewhere to another cell is kept.
UserChangeResult EditUser(db::Connection& conn, const UserRow& user, const QString& newPassword,
                          const std::optional<UserRow>& seen = std::nullopt);

// Deletes a user as the list showed the row; the logged-in user (currentUserId), a user
// logged in at another workstation and the last manager are refused, and a row changed or
// deleted elsewhere since it was listed (kChangedElsewhere, kNotFound), nothing deleted.
UserChangeResult DeleteUser(db::Connection& conn, const UserRow& listed, qint64 currentUserId);

// The access code (first row of "ADASTR"): read, and set (an empty table gets its row).
QString ReadAccessCode(db::Connection& conn);
void SetAccessCode(db::Connection& conn, const QString& code);

}  // namespace app
