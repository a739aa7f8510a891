/*
 * Turns the archive's filter fields into one parameterised condition on "M2" and reads the
 * matching headers into SheetRow values. ArchiveQuery builds the list and count statements;
 * ListSheets swaps the star for a fixed column list, binds the values and reads the rows.
 * FindSheet reads a single header through the same column list and ReadRow.
 */
#include "transfers/core/transfer_archive.h"

#include <QStringList>
#include <optional>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/filter_conditions.h"
#include "db/query.h"

namespace transfers {

namespace {

// ReadRow takes these columns by position, so a change of order here must be made there too. The
// text ends with the FROM clause, so a WHERE can follow it directly.
const QString kColumns = QStringLiteral(
    "\"NUMFA\", \"EDITNO\", \"NUMFAM\", \"NUMEOP\", \"SAAT\", \"TARIKH\", \"TOZIHT\", \"VRAISH\", \"NUMEOV\", "
    "\"SAATV\", \"TARIKV\" FROM \"M2\"");

SheetRow ReadRow(const db::Query& q) {
  SheetRow r;
  r.number = q.value(0).toLongLong();
  r.edition = q.value(1).toLongLong();
  r.manualNumber = q.value(2).toString();
  r.registeredBy = q.value(3).toString();
  r.time = q.value(4).toString();
  r.date = q.value(5).toString();
  r.remarks = q.value(6).toString();
  r.editMark = q.value(7).toString();
  r.editedBy = q.value(8).toString();
  r.editTime = q.value(9).toString();
  r.editDate = q.value(10).toString();
  return r;
}

// kDateAndTime breaks out of the switch and gets the ordering that ArchiveOrderBy gives without a
// column.
QString OrderBy(ArchiveOrder order) {
  switch (order) {
    case ArchiveOrder::kDate: return goods::ArchiveOrderBy(QStringLiteral("TARIKH"));
    case ArchiveOrder::kTime: return goods::ArchiveOrderBy(QStringLiteral("SAAT"));
    case ArchiveOrder::kRegisteredBy: return goods::ArchiveOrderBy(QStringLiteral("NUMEOP"));
    case ArchiveOrder::kManualNumber: return goods::ArchiveOrderBy(QStringLiteral("NUMFAM"));
    case ArchiveOrder::kNumber: return goods::ArchiveOrderBy(QStringLiteral("SHOMAR"));
    case ArchiveOrder::kDateAndTime: break;
  }
  return goods::ArchiveOrderBy();
}

}  // namespace

// The range dates count by their typed digits, as separators alone set no bound: a from-date of
// "//" still leaves the filter empty.
bool ArchiveFilter::isEmpty() const {
  return number.isEmpty() && manualNumber.isEmpty() && registeredBy.isEmpty() && time.isEmpty() && date.isEmpty() &&
         db::TypedDigits(fromDate).isEmpty() && db::TypedDigits(toDate).isEmpty() && editMark.isEmpty();
}

ArchiveStatement ArchiveQuery(const ArchiveFilter& f) { return ArchiveQuery(f, ArchiveOrder::kDateAndTime); }

ArchiveStatement ArchiveQuery(const ArchiveFilter& f, ArchiveOrder order) {
  db::FilterConditions where;
  // Numbers, times and dates are stored in Latin digits; a Persian keyboard types its own.
  using common::LatinDigits;
  where.prefix(QStringLiteral("CAST(\"SHOMAR\" AS VARCHAR(20))"), LatinDigits(f.number));
  where.prefix(QStringLiteral("\"NUMFAM\""), LatinDigits(f.manualNumber));
  where.namePrefix(QStringLiteral("\"NUMEOP\""), f.registeredBy);
  where.prefix(QStringLiteral("\"SAAT\""), LatinDigits(f.time));
  where.prefix(QStringLiteral("\"TARIKH\""), LatinDigits(f.date));
  where.prefix(QStringLiteral("\"VRAISH\""), f.editMark);
  where.dateFrom(QStringLiteral("TARIK1"), f.fromDate);
  where.dateTo(QStringLiteral("TARIK1"), f.toDate);
  ArchiveStatement st;
  st.values = where.values();
  // Both statements share one condition and one set of values, so the count matches the list. The
  // ordering is added to the list only, as a count has no rows to sort.
  st.sql = QStringLiteral("SELECT * FROM \"M2\"") + where.where();
  st.countSql = QStringLiteral("SELECT COUNT(*) FROM \"M2\"") + where.where();
  st.sql += QStringLiteral(" ORDER BY ") + OrderBy(order);
  return st;
}

std::vector<SheetRow> ListSheets(db::Connection& conn, const ArchiveFilter& f) {
  return ListSheets(conn, f, ArchiveOrder::kDateAndTime);
}

std::vector<SheetRow> ListSheets(db::Connection& conn, const ArchiveFilter& f, ArchiveOrder order) {
  const ArchiveStatement st = ArchiveQuery(f, order);
  QString sql = st.sql;
  // The searched text must stay identical to the head built in ArchiveQuery. If the two differed,
  // nothing would be replaced and ReadRow would read the columns of SELECT * by the wrong
  // positions.
  sql.replace(QStringLiteral("SELECT * FROM \"M2\""), QStringLiteral("SELECT ") + kColumns);
  db::Query q(conn, sql);
  // The filter's values are bound by name, so their order in the list does not matter.
  for (const auto& [name, value] : st.values) q.bind(name, value);
  q.exec();
  std::vector<SheetRow> rows;
  while (q.next()) rows.push_back(ReadRow(q));
  return rows;
}

std::optional<SheetRow> FindSheet(db::Connection& conn, qint64 number) {
  db::Query q(conn, QStringLiteral("SELECT ") + kColumns + QStringLiteral(" WHERE \"NUMFA\" = ?"));
  q.add(number).exec();
  // No row is an ordinary outcome here, since a sheet can be deleted after it was listed.
  if (!q.next()) return std::nullopt;
  return ReadRow(q);
}

}  // namespace transfers
