#include "hospital/archive/core/archive_search.h"

#include <QStringList>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/filter_conditions.h"
#include "db/query.h"

namespace hospital {

namespace {

QString OrderBy(ArchiveOrder order) {
  const auto by = [](const char* column) { return QStringLiteral("\"%1\", \"NUMFA\"").arg(QLatin1String(column)); };
  switch (order) {
    case ArchiveOrder::kNumber: return by("SHOMAR");
    case ArchiveOrder::kDischarge: return by("TT");
    case ArchiveOrder::kAdmission: return by("TB");
    case ArchiveOrder::kDate: return by("TARIKS");
    case ArchiveOrder::kFamily: return by("NK");
    case ArchiveOrder::kRecord: return by("P");
    case ArchiveOrder::kDateAndTime: break;
  }
  return QStringLiteral("\"TARIKS\", \"SAATSA\", \"TB\", \"P\", \"RNOSHK\", \"NUMFA\"");
}

ArchiveStatement Statement(const db::FilterConditions& where, ArchiveOrder order) {
  ArchiveStatement st;
  st.values = where.values();
  st.orderBy = OrderBy(order);
  st.sql = QStringLiteral("SELECT * FROM \"AA2\"") + where.where() + QStringLiteral(" ORDER BY ") + st.orderBy;
  st.countSql = QStringLiteral("SELECT COUNT(*) FROM \"AA2\"") + where.where();
  return st;
}

// Numbers, dates and times are stored in Latin digits; a Persian keyboard types its own.
QString Digits(const QString& typed) { return common::LatinDigits(typed); }

}  // namespace

ArchiveStatement ArchiveSearch(const ArchiveFilter& f, ArchiveOrder order) {
  db::FilterConditions where;
  // Each bound of the window applies alone: a from-date without a to-date lists every
  // sheet from that day on, a time window without dates every day's hours.
  where.dateFrom(QStringLiteral("TARIK1"), f.fromDate);
  where.dateTo(QStringLiteral("TARIK1"), f.toDate);
  where.prefix(QStringLiteral("CAST(\"RNOSHK\" AS VARCHAR(20))"), Digits(f.rowNumber));
  where.prefix(QStringLiteral("\"P\""), Digits(f.record));
  where.prefix(QStringLiteral("\"NK\""), f.family);
  where.prefix(QStringLiteral("\"N\""), f.given);
  where.prefix(QStringLiteral("\"NUMEOP\""), f.registeredBy);
  where.prefix(QStringLiteral("\"NBKHSH\""), f.ward);
  where.prefix(QStringLiteral("\"TARIKS\""), Digits(f.date));
  where.prefix(QStringLiteral("\"TB\""), Digits(f.admission));
  where.prefix(QStringLiteral("\"TT\""), Digits(f.discharge));
  where.prefix(QStringLiteral("\"VRAISH\""), f.editMark);
  where.prefix(QStringLiteral("\"LEISTJ\""), Digits(f.sideList));
  where.prefix(QStringLiteral("\"MARJOO\""), f.documentType);
  const QString fromTime = Digits(f.fromTime).trimmed(), toTime = Digits(f.toTime).trimmed();
  if (!fromTime.isEmpty()) where.compare(QStringLiteral("\"SAATSA\""), QStringLiteral(">="), fromTime);
  if (!toTime.isEmpty()) where.compare(QStringLiteral("\"SAATSA\""), QStringLiteral("<="), toTime);
  where.prefix(QStringLiteral("\"TAKNOS\""), f.group);
  where.prefix(QStringLiteral("CAST(\"SHOMAR\" AS VARCHAR(20))"), Digits(f.number));
  ArchiveStatement st = Statement(where, order);
  st.documentType = f.documentType;
  return st;
}

ArchiveStatement DayList(const QString& date, ArchiveOrder order) {
  db::FilterConditions where;
  where.compare(QStringLiteral("\"TARIKS\""), QStringLiteral("="), date);
  return Statement(where, order);
}

ArchiveStatement DischargeList(const QString& tt, ArchiveOrder order) {
  db::FilterConditions where;
  where.compare(QStringLiteral("\"TT\""), QStringLiteral("="), tt);
  return Statement(where, order);
}

std::vector<qint64> ListedNumbers(db::Connection& conn, const ArchiveStatement& st) {
  db::Query q(conn, st.sql);
  for (const auto& [name, value] : st.values) q.bind(name, value);
  q.exec();
  std::vector<qint64> numbers;
  while (q.next()) numbers.push_back(q.value(QStringLiteral("NUMFA")).toLongLong());
  return numbers;
}

int ListedCount(db::Connection& conn, const ArchiveStatement& st) {
  db::Query q(conn, st.countSql);
  for (const auto& [name, value] : st.values) q.bind(name, value);
  q.exec();
  return q.next() ? q.value(0).toInt() : 0;
}

std::vector<db::Migration> ArchiveMigrations() {
  return {{"hospital_archive", 1, {}, [](db::Connection& conn) {
             // The beginnings typed most (the registration date the archive opens on, the
             // record number and the family name) are found through an index: NOCASE on
             // SQLite, where LIKE ignores the case of Latin letters; pattern operators on
             // PostgreSQL, whatever the collation.
             const bool pg = conn.dialect().isPostgres();
             for (const char* column : {"TARIKS", "P", "NK"}) {
               const QString c = QLatin1String(column);
               conn.exec(pg ? QStringLiteral("CREATE INDEX \"AA2_%1_PREFIX\" ON \"AA2\" (\"%1\" text_pattern_ops)").arg(c)
                            : QStringLiteral("CREATE INDEX \"AA2_%1_PREFIX\" ON \"AA2\" (\"%1\" COLLATE NOCASE)").arg(c));
             }
             // The open stays' sheets ("TT" "-"), the list the archive keeps while the
             // operator searches: filtered, counted and ordered from the index alone, which
             // holds every filtered column; only the rows shown are read from the table.
             conn.exec(QStringLiteral("CREATE INDEX \"AA2_OPEN\" ON \"AA2\" (%1, %2, \"TARIKS\", \"SAATSA\", \"TB\", "
                                      "\"P\", \"RNOSHK\", \"NUMFA\", \"NK\", \"N\", \"NUMEOP\", \"NBKHSH\", "
                                      "\"LEISTJ\", \"VRAISH\", \"TAKNOS\", \"TARIK1\", \"SHOMAR\")")
                           .arg(pg ? QStringLiteral("\"TT\" text_pattern_ops") : QStringLiteral("\"TT\" COLLATE NOCASE"),
                                pg ? QStringLiteral("\"MARJOO\" text_pattern_ops")
                                   : QStringLiteral("\"MARJOO\" COLLATE NOCASE")));
             // The day's list, in the order it is shown.
             conn.exec(QStringLiteral("CREATE INDEX \"AA2_DAY\" ON \"AA2\" (\"TARIKS\", \"SAATSA\")"));
           }}};
}

}  // namespace hospital
