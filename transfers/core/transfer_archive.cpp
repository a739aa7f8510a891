#include "transfers/core/transfer_archive.h"

#include <QStringList>
#include <optional>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"

namespace transfers {

namespace {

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

QString Digits(const QString& text) {
  QString d;
  for (QChar c : text)
    if (c.isDigit()) d += QChar(u'0' + c.digitValue());
  return d;
}

// The last day a date typed in part can stand for: its digits filled up with nines
// ("140305" reaches every day of that month).
QString UpperBound(const QString& digits) {
  return digits.size() >= 8 ? digits : digits + QString(8 - digits.size(), QLatin1Char('9'));
}

QString OrderBy(ArchiveOrder order) {
  switch (order) {
    case ArchiveOrder::kDate: return QStringLiteral("\"TARIKH\", \"NUMFA\"");
    case ArchiveOrder::kTime: return QStringLiteral("\"SAAT\", \"NUMFA\"");
    case ArchiveOrder::kRegisteredBy: return QStringLiteral("\"NUMEOP\", \"NUMFA\"");
    case ArchiveOrder::kManualNumber: return QStringLiteral("\"NUMFAM\", \"NUMFA\"");
    case ArchiveOrder::kNumber: return QStringLiteral("\"SHOMAR\", \"NUMFA\"");
    case ArchiveOrder::kDateAndTime: break;
  }
  return QStringLiteral("\"TARIKH\", \"SAAT\", \"NUMFA\"");
}

}  // namespace

bool ArchiveFilter::isEmpty() const {
  return number.isEmpty() && manualNumber.isEmpty() && registeredBy.isEmpty() && time.isEmpty() && date.isEmpty() &&
         Digits(fromDate).isEmpty() && Digits(toDate).isEmpty() && editMark.isEmpty();
}

ArchiveStatement ArchiveQuery(const ArchiveFilter& f) { return ArchiveQuery(f, ArchiveOrder::kDateAndTime); }

ArchiveStatement ArchiveQuery(const ArchiveFilter& f, ArchiveOrder order) {
  ArchiveStatement st;
  QStringList where;
  auto bound = [&](const QVariant& v) {
    const QString name = QStringLiteral(":f%1").arg(st.values.size());
    st.values.append({name, v});
    return name;
  };
  auto prefix = [&](const QString& expr, const QString& text) {
    if (text.isEmpty()) return;
    where << QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(expr, bound(db::Dialect::escapeLike(text) + QLatin1Char('%')));
  };
  // Numbers, times and dates are stored in Latin digits; a Persian keyboard types its own.
  using common::LatinDigits;
  prefix(QStringLiteral("CAST(\"SHOMAR\" AS VARCHAR(20))"), LatinDigits(f.number));
  prefix(QStringLiteral("\"NUMFAM\""), LatinDigits(f.manualNumber));
  prefix(QStringLiteral("\"NUMEOP\""), f.registeredBy);
  prefix(QStringLiteral("\"SAAT\""), LatinDigits(f.time));
  prefix(QStringLiteral("\"TARIKH\""), LatinDigits(f.date));
  prefix(QStringLiteral("\"VRAISH\""), f.editMark);
  if (const QString from = Digits(f.fromDate); !from.isEmpty())
    where << QStringLiteral("\"TARIK1\" >= %1").arg(bound(from));
  if (const QString to = Digits(f.toDate); !to.isEmpty())
    where << QStringLiteral("\"TARIK1\" <= %1").arg(bound(UpperBound(to)));
  st.sql = QStringLiteral("SELECT * FROM \"M2\"");
  if (!where.isEmpty()) st.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
  st.countSql = st.sql;
  st.countSql.replace(0, 8, QStringLiteral("SELECT COUNT(*)"));
  st.sql += QStringLiteral(" ORDER BY ") + OrderBy(order);
  return st;
}

std::vector<SheetRow> ListSheets(db::Connection& conn, const ArchiveFilter& f) {
  return ListSheets(conn, f, ArchiveOrder::kDateAndTime);
}

std::vector<SheetRow> ListSheets(db::Connection& conn, const ArchiveFilter& f, ArchiveOrder order) {
  const ArchiveStatement st = ArchiveQuery(f, order);
  QString sql = st.sql;
  sql.replace(QStringLiteral("SELECT * FROM \"M2\""), QStringLiteral("SELECT ") + kColumns);
  db::Query q(conn, sql);
  for (const auto& [name, value] : st.values) q.bind(name, value);
  q.exec();
  std::vector<SheetRow> rows;
  while (q.next()) rows.push_back(ReadRow(q));
  return rows;
}

std::optional<SheetRow> FindSheet(db::Connection& conn, qint64 number) {
  db::Query q(conn, QStringLiteral("SELECT ") + kColumns + QStringLiteral(" WHERE \"NUMFA\" = ?"));
  q.add(number).exec();
  if (!q.next()) return std::nullopt;
  return ReadRow(q);
}

}  // namespace transfers
