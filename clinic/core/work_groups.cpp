/*
 * Reads and edits the rows that tie a program user to a clinic department, and lists the work
 * group names. A user is found by family and given name, and the council number in that row is
 * what DepartmentCode returns. Rows from "pgroh" and from the staff table pass through one reader,
 * so staff can be listed in the same shape and then handed to AddUserWorkGroup. Adding leaves
 * duplicates to the database, and deleting compares the values that were listed.
 */
#include "clinic/core/work_groups.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/row_edit.h"

namespace clinic {

namespace {

// Reads by position, so each SELECT that uses it must list key, group, family name, given name and
// council number in that order, whatever its columns are called.
UserWorkGroup readGroup(db::Query& q) {
  UserWorkGroup g;
  g.key = q.value(0).toLongLong();
  g.workGroup = q.value(1).toString();
  g.firstName = q.value(2).toString();
  g.lastName = q.value(3).toString();
  g.councilNumber = q.value(4).toString();
  return g;
}

}  // namespace

QString DepartmentWarning(Department department) {
  switch (department) {
    case Department::kDentist:
      return QStringLiteral("نام دکتردندانپزشک اعتبارسنجي نمي شودبامديرسيستم تماس بگيريد");
    case Department::kPhysiotherapy:
      return QStringLiteral("نام فيزيوتراپ اعتبارسنجي نمي شود بامديرسيستم تماس بگيريد");
    case Department::kEmergency:
      return QStringLiteral("نام اپراتوراورژانس اعتبارسنجي نمي شود بامديرسيستم تماس بگيريد");
    case Department::kImaging:
      return QStringLiteral("نام اپراتورتصويربرداري اعتبارسنجي نمي شودبامديرسيستم تماس بگيريد");
    case Department::kLaboratory:
      return QStringLiteral("نام اپراتورآزمايشگاه اعتبارسنجي نمي شودبامديرسيستم تماس بگيريد");
  }
  return QString();
}

std::optional<UserWorkGroup> UserWorkGroupOf(db::Connection& conn, const QString& family, const QString& name) {
  // Stored names carry no outer blanks (AddUserWorkGroup), so the user's are trimmed too.
  db::Query q(conn, QStringLiteral("SELECT \"primar\", \"grohkari\", \"name\", \"nameb\", \"cod1\" FROM \"pgroh\" "
                                   "WHERE \"name\" = ? AND \"nameb\" = ? ORDER BY \"primar\""));
  q.add(family.trimmed()).add(name.trimmed()).exec();
  // With several matches the lowest "primar" wins, through the ORDER BY.
  if (!q.next()) return std::nullopt;
  return readGroup(q);
}

std::optional<QString> DepartmentCode(db::Connection& conn, const QString& family, const QString& name) {
  const std::optional<UserWorkGroup> g = UserWorkGroupOf(conn, family, name);
  if (!g) return std::nullopt;
  // A row with an empty council number gives an empty text, not nothing; nothing means that the
  // user has no row.
  return g->councilNumber;
}

std::vector<UserWorkGroup> UserWorkGroups(db::Connection& conn) {
  db::Query q(conn, QStringLiteral("SELECT \"primar\", \"grohkari\", \"name\", \"nameb\", \"cod1\" FROM \"pgroh\" "
                                   "ORDER BY \"primar\""));
  q.exec();
  std::vector<UserWorkGroup> rows;
  while (q.next()) rows.push_back(readGroup(q));
  return rows;
}

bool DeleteUserWorkGroup(db::Connection& conn, const UserWorkGroup& listed) {
  // The key alone would also delete a row that someone else has changed since it was listed, so
  // the four listed values go along for comparison.
  db::RowValues read;
  read.set(QStringLiteral("grohkari"), listed.workGroup);
  read.set(QStringLiteral("name"), listed.firstName);
  read.set(QStringLiteral("nameb"), listed.lastName);
  read.set(QStringLiteral("cod1"), listed.councilNumber);
  return db::RowDelete(QStringLiteral("pgroh"), QStringLiteral("primar"), listed.key, read).run(conn) ==
         db::RowDelete::Outcome::kDeleted;
}

std::vector<UserWorkGroup> StaffWorkGroups(db::Connection& conn) {
  db::Query q(conn, QStringLiteral("SELECT \"primar\", \"GROHKAR\", \"NAMEPZ\", \"NAMEPZB\", \"NEZAMPEZESHKI\" "
                                   "FROM \"ppezeshk\" ORDER BY \"primar\""));
  q.exec();
  std::vector<UserWorkGroup> rows;
  while (q.next()) rows.push_back(readGroup(q));
  return rows;
}

AddGroupResult AddUserWorkGroup(db::Connection& conn, const QString& firstName, const QString& lastName,
                                const QString& workGroup, const QString& councilNumber, const QString& selectedJobCode) {
  const QString first = firstName.trimmed(), last = lastName.trimmed(), group = workGroup.trimmed(),
                council = councilNumber.trimmed();
  // Checked on the trimmed texts, so " - " is refused like "-". Missing values are reported before
  // a missing job code when both apply.
  if (first.isEmpty() || last.isEmpty() || group.isEmpty() || council.isEmpty() || council == QLatin1String("-"))
    return {AddGroupStatus::kIncomplete, QString()};
  if (selectedJobCode.trimmed().isEmpty()) return {AddGroupStatus::kNoJobCode, QString()};
  // One row per person: the unique names decide, also between two workstations adding
  // the same person at once.
  db::Query q(conn, QStringLiteral("INSERT INTO \"pgroh\" (\"grohkari\", \"name\", \"nameb\", \"cod1\") VALUES (?, ?, ?, ?) "
                                   "ON CONFLICT (\"name\", \"nameb\") DO NOTHING"));
  q.add(group).add(first).add(last).add(council).exec();
  // No row affected means that the conflict clause skipped the insert: the person already has a
  // row, which keeps its group and council number even if the new ones differ.
  if (q.rowsAffected() > 0) return {AddGroupStatus::kAdded, QString()};
  return {AddGroupStatus::kAlreadyThere,
          QStringLiteral("براي %1 %2 گروه کاري قبلا ثبت شده است؛ براي هر نفر يک رديف ثبت مي شود.").arg(first, last)};
}

std::vector<QString> WorkGroupNames(db::Connection& conn) {
  db::Query q(conn, QStringLiteral("SELECT \"grohcar\" FROM \"PGROHCAR\" ORDER BY \"primar\""));
  q.exec();
  std::vector<QString> names;
  while (q.next()) names.push_back(q.value(0).toString());
  return names;
}

}  // namespace clinic
