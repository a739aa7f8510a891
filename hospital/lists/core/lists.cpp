/*
 * Reads and edits three name lists through one set of functions: the list value picks a table and
 * its name column, and "RID" identifies the row. Adding and renaming pass the typed name through
 * the same check before they touch the database.
 */
#include "hospital/lists/core/lists.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/tables.h"

namespace hospital {

namespace {

// Checks a typed name: the trimmed name, or a refusal.
ListSave CheckName(const QString& typed, QString& name) {
  ListSave s;
  name = typed.trimmed();
  // Both tests see the trimmed text: spaces alone are refused as empty, and a name of exactly
  // kListNameWidth characters passes.
  if (name.isEmpty())
    s.message = QStringLiteral("نام را وارد کنيد؛ نام خالي ثبت نمي شود.");
  else if (name.size() > kListNameWidth)
    s.message = QStringLiteral("نام بيش از %1 حرف است؛ آن را کوتاه کنيد.").arg(kListNameWidth);
  return s;
}

}  // namespace

QString ListTable(HospitalList list) {
  switch (list) {
    case HospitalList::kWards: return QStringLiteral("ABKHSH");
    case HospitalList::kOperatingRooms: return QStringLiteral("AAMAL");
    case HospitalList::kConsumables: return QStringLiteral("AKALAM");
  }
  return {};
}

// Must stay in step with ListTable, as the two are joined in one statement: kWards makes ReadList
// select "RID" and "NBKHSH" from "ABKHSH".
QString ListColumn(HospitalList list) {
  switch (list) {
    case HospitalList::kWards: return QStringLiteral("NBKHSH");
    case HospitalList::kOperatingRooms: return QStringLiteral("AMAL");
    case HospitalList::kConsumables: return QStringLiteral("KALAMS");
  }
  return {};
}

std::vector<ListEntry> ReadList(db::Connection& conn, HospitalList list) {
  db::Query q(conn, QStringLiteral("SELECT \"RID\", \"%1\" FROM \"%2\" ORDER BY \"RID\"").arg(ListColumn(list), ListTable(list)));
  q.exec();
  std::vector<ListEntry> rows;
  while (q.next()) rows.push_back({q.value(0).toLongLong(), q.value(1).toString()});
  return rows;
}

ListSave AddListEntry(db::Connection& conn, HospitalList list, const QString& typed) {
  QString name;
  ListSave s = CheckName(typed, name);
  if (!s.ok()) return s;
  s.rid = db::InsertRow(conn, ListTable(list), {{ListColumn(list), name}}, QStringLiteral("RID")).toLongLong();
  return s;
}

ListSave RenameListEntry(db::Connection& conn, HospitalList list, qint64 rid, const QString& typed,
                         const db::RowValues* read) {
  QString name;
  ListSave s = CheckName(typed, name);
  if (!s.ok()) return s;
  db::RowEdit edit(ListTable(list), QStringLiteral("RID"), rid, read);
  // A refusal returns the message before rid is set; the caller's list then no longer matches the
  // stored row.
  if (edit.set(ListColumn(list), name).write(conn) == db::RowEdit::Outcome::kRefused) {
    s.message = db::Dataset::kRowChangedElsewhere;
    return s;
  }
  s.rid = rid;
  return s;
}

bool DeleteListEntry(db::Connection& conn, HospitalList list, qint64 rid, const db::RowValues& listed) {
  // The listed row is required here, while RenameListEntry takes it as an optional pointer; an
  // outcome other than kDeleted comes back as false.
  return db::RowDelete(ListTable(list), QStringLiteral("RID"), rid, listed).run(conn) == db::RowDelete::Outcome::kDeleted;
}

}  // namespace hospital
