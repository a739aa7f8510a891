#pragma once
#include <QString>

namespace db {
class Connection;
}

// Program users (table "u"): user code, password, job code.  Passwords are kept only as
// a salted PBKDF2 hash and never shown.
namespace app {

struct UserRow {
  qint64 id = -1;
  QString family;    // given name (captioned "نام")
  QString name;      // family name (captioned "نام خانوادگي")
  QString username;  // the user code typed at login
  QString userType;  // job code "1" .. "26"
  // The operator's display name: given name, one blank, family name.
  QString displayName() const { return family + QLatin1Char(' ') + name; }
};

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
QString HashPassword(const QString& password);
bool VerifyPassword(const QString& password, const QString& stored);

// Adds a user (the administration screen and the demo set-up); returns the new id.
// Throws db::DbError when the user code is taken.
qint64 CreateUser(db::Connection& conn, const UserRow& user, const QString& password);
// Sets a new password through the same hash.
void SetPassword(db::Connection& conn, qint64 userId, const QString& password);
// The user row with this id, or an empty row (id -1).
UserRow ReadUser(db::Connection& conn, qint64 id);

}  // namespace app
