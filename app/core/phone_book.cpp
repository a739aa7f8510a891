/*
 * Searches, stores and deletes the contacts of table "T". The order of ContactColumns() ties the
 * functions together: index i means the same column in a filter, in Contact::fields and in the
 * statements built here. A contact listed by FindContacts later serves as the "as read" copy that
 * SaveContact and DeleteContact hold against the stored row, so that a change made elsewhere in
 * between is noticed.
 */
#include "app/core/phone_book.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "db/dialect.h"
#include "db/text_fold.h"
#include "db/query.h"
#include "db/row_edit.h"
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
    // The condition's text and its values are appended together, so the placeholders and the
    // values bound below stay in the same order.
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
    // Column 0 is "RID", so field i sits at i + 1: "N" at 1, "ELOCTR" at 8.
    for (int i = 0; i < kContactFieldCount; ++i) c.fields[size_t(i)] = q.value(i + 1).toString();
    out.push_back(c);
  }
  return out;
}

void SaveContact(db::Connection& conn, Contact& contact, const Contact* read) {
  if (contact.id < 0) {
    QVariantMap values;
    for (int i = 0; i < kContactFieldCount; ++i)
      values.insert(QLatin1String(ContactColumns()[i]), contact.fields[size_t(i)]);
    // The new id goes back into the caller's contact, so saving the same object again updates this
    // row and does not add a second one.
    contact.id = db::InsertRow(conn, QStringLiteral("T"), values, QStringLiteral("RID")).toLongLong();
    return;
  }
  db::RowValues seen;
  if (read)
    for (int i = 0; i < kContactFieldCount; ++i) seen.set(QLatin1String(ContactColumns()[i]), read->fields[size_t(i)]);
  db::RowEdit edit(QStringLiteral("T"), QStringLiteral("RID"), contact.id, read ? &seen : nullptr);
  for (int i = 0; i < kContactFieldCount; ++i) edit.set(QLatin1String(ContactColumns()[i]), contact.fields[size_t(i)]);
  if (edit.write(conn) == db::RowEdit::Outcome::kRefused) throw db::RowRefused(db::Dataset::kRowChangedElsewhere);
}

bool DeleteContact(db::Connection& conn, const Contact& listed) {
  db::RowValues seen;
  for (int i = 0; i < kContactFieldCount; ++i) seen.set(QLatin1String(ContactColumns()[i]), listed.fields[size_t(i)]);
  return db::RowDelete(QStringLiteral("T"), QStringLiteral("RID"), listed.id, seen).run(conn) ==
         db::RowDelete::Outcome::kDeleted;
}

}  // namespace app
