#include "app/core/phone_book.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/dialect.h"
#include "db/text_fold.h"
#include "db/query.h"
#include "db/tables.h"

namespace app {

const std::array<const char*, kContactFieldCount>& ContactColumns() {
  static const std::array<const char*, kContactFieldCount> c = {"N",      "NKH",    "NSH",    "TLOFN1",
                                                                "TLOFN2", "TLOFN3", "TLOFNH", "ELOCTR"};
  return c;
}

QVector<Contact> FindContacts(db::Connection& conn, const std::array<QString, kContactFieldCount>& filters) {
  QStringList cols{QStringLiteral("\"RID\"")};
  QStringList conditions;
  QVariantList values;
  for (int i = 0; i < kContactFieldCount; ++i) {
    const QString col = db::Dialect::quote(QLatin1String(ContactColumns()[i]));
    cols << col;
    if (filters[i].isEmpty()) continue;
    const db::FoldedCondition c = db::FoldedPrefix(conn.dialect(), col, filters[i]);
    conditions << c.sql;
    values << c.values;
  }
  QString sql = QStringLiteral("SELECT %1 FROM \"T\"").arg(cols.join(','));
  if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
  sql += QStringLiteral(" ORDER BY \"RID\"");
  db::Query q(conn, sql);
  for (const QVariant& v : values) q.add(v);
  q.exec();
  QVector<Contact> out;
  while (q.next()) {
    Contact c;
    c.id = q.value(0).toLongLong();
    for (int i = 0; i < kContactFieldCount; ++i) c.fields[size_t(i)] = q.value(i + 1).toString();
    out.push_back(c);
  }
  return out;
}

void SaveContact(db::Connection& conn, Contact& contact) {
  QVariantMap values;
  for (int i = 0; i < kContactFieldCount; ++i)
    values.insert(QLatin1String(ContactColumns()[i]), contact.fields[size_t(i)]);
  if (contact.id < 0) {
    contact.id = db::InsertRow(conn, QStringLiteral("T"), values, QStringLiteral("RID")).toLongLong();
    return;
  }
  QStringList sets;
  QVariantList bound;
  for (int i = 0; i < kContactFieldCount; ++i) {
    sets << db::Dialect::quote(QLatin1String(ContactColumns()[i])) + QStringLiteral(" = ?");
    bound << contact.fields[size_t(i)];
  }
  bound << contact.id;
  db::Query q(conn, QStringLiteral("UPDATE \"T\" SET %1 WHERE \"RID\" = ?").arg(sets.join(QStringLiteral(", "))));
  for (const QVariant& v : bound) q.add(v);
  q.exec();
  if (q.rowsAffected() == 0) throw db::DbError(QStringLiteral("اين مخاطب در ايستگاه ديگري حذف شده است؛ تغيير ثبت نشد."));
}

void DeleteContact(db::Connection& conn, qint64 id) {
  conn.exec(QStringLiteral("DELETE FROM \"T\" WHERE \"RID\" = ?"), {id});
}

}  // namespace app
