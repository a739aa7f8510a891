#pragma once
// What the hospital benchmarks share to fill their tables: the days of their calendar and
// multi-row INSERTs of bound values.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <vector>

#include "db/connection.h"

namespace bench {

// Day 0 is 1401/01/01; each month has 30 days and each year 360 (every date real).
inline QString HospitalDay(int day, const char* sep = "/") {
  const int year = 1401 + day / 360, month = 1 + (day % 360) / 30, d = 1 + day % 30;
  const QString s = QLatin1String(sep);
  return QString::number(year) + s + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) + s +
         QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
}

// The rows inserted a few hundred values to a statement, every value bound.
inline void InsertRows(db::Connection& conn, const QString& table, const QStringList& columns,
                       const std::vector<QVariantList>& rows) {
  const int perStatement = std::max<int>(1, 900 / int(columns.size()));
  QStringList quoted;
  for (const QString& c : columns) quoted << QStringLiteral("\"%1\"").arg(c);
  const QString tuple =
      QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
  for (size_t at = 0; at < rows.size(); at += perStatement) {
    const size_t end = std::min(rows.size(), at + perStatement);
    QStringList tuples;
    QVariantList values;
    for (size_t r = at; r < end; ++r) {
      tuples << tuple;
      values += rows[r];
    }
    conn.exec(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES %3")
                  .arg(table, quoted.join(QLatin1Char(',')), tuples.join(QLatin1Char(','))),
              values);
  }
}

}  // namespace bench
