/*
 * Reads, tests and writes single rows of the "SETTING" table, found by key.
 */
#include "db/settings.h"

#include "db/connection.h"

namespace db {

QString ReadSetting(Connection& conn, const QString& key, const QString& fallback) {
  const QVariant v = conn.scalar(QStringLiteral("SELECT \"SVALUE\" FROM \"SETTING\" WHERE \"SKEY\" = ?"), {key});
  // A missing row and a stored NULL both give the fallback, though HasSetting counts the NULL row
  // as present; a stored empty text is not NULL.
  return v.isValid() && !v.isNull() ? v.toString() : fallback;
}

bool HasSetting(Connection& conn, const QString& key) {
  return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"SETTING\" WHERE \"SKEY\" = ?"), {key}).toInt() > 0;
}

void WriteSetting(Connection& conn, const QString& key, const QString& value) {
  // ON CONFLICT needs a unique index or primary key on "SKEY".
  conn.exec(QStringLiteral("INSERT INTO \"SETTING\" (\"SKEY\", \"SVALUE\") VALUES (?, ?) "
                           "ON CONFLICT (\"SKEY\") DO UPDATE SET \"SVALUE\" = excluded.\"SVALUE\""),
            {key, value});
}

}  // namespace db
