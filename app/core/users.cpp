/*
 * Turns passwords into salted PBKDF2 texts, checks them, and reads and writes rows of "u".
 * CreateUser and SetPassword both store what HashPassword returns, and VerifyPassword splits such
 * a text to repeat the derivation. No transaction is opened here, so a caller whose steps must
 * stand or fall together opens its own.
 */
#include "app/core/users.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"

namespace app {
namespace {
// Written into each new hash, so raising it leaves older hashes verifiable with their own count.
constexpr int kIterations = 60000;
// Not kept in the stored text: with another length here, sameBytes would refuse the 32-byte hashes
// already stored.
constexpr int kKeyLength = 32;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, kKeyLength);
}

// Comparison whose time does not depend on where the texts differ.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (int i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}
}  // namespace

QString HashPassword(const QString& password) {
  QByteArray salt(16, Qt::Uninitialized);
  // Four 32-bit words fill the 16 bytes; a size not divisible by 4 would leave its tail
  // uninitialized.
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
  // The text comes to 117 characters: 13 + 5 + 32 + 64 and three separators.
  return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
      .arg(kIterations)
      .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(derive(password, salt, kIterations).toHex()));
}

bool VerifyPassword(const QString& password, const QString& stored) {
  const QStringList parts = stored.split('$');
  if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256")) return false;
  bool ok = false;
  const int iterations = parts[1].toInt(&ok);
  if (!ok || iterations <= 0) return false;
  const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
  const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
  // Derives with the stored count and salt, not with kIterations.
  return sameBytes(derive(password, salt, iterations), expected);
}

qint64 CreateUser(db::Connection& conn, const UserRow& user, const QString& password) {
  return db::InsertRow(conn, QStringLiteral("u"),
                       {{"family", user.family},
                        {"name", user.name},
                        {"username", user.username},
                        {"password", HashPassword(password)},
                        {"user_type", user.userType}},
                       QStringLiteral("id"))
      .toLongLong();
}

void SetPassword(db::Connection& conn, qint64 userId, const QString& password) {
  conn.exec(QStringLiteral("UPDATE \"u\" SET \"password\" = ? WHERE \"id\" = ?"), {HashPassword(password), userId});
}

UserRow ReadUser(db::Connection& conn, qint64 id) {
  UserRow u;
  db::Query q(conn, QStringLiteral("SELECT \"id\", \"family\", \"name\", \"username\", \"user_type\" FROM \"u\" WHERE \"id\" = ?"));
  q.add(id).exec();
  // Without a match u keeps its default id -1.
  if (q.next()) {
    u.id = q.value(0).toLongLong();
    u.family = q.value(1).toString();
    u.name = q.value(2).toString();
    u.username = q.value(3).toString();
    u.userType = q.value(4).toString();
  }
  return u;
}

}  // namespace app
