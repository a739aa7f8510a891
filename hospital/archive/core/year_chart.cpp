#include "hospital/archive/core/year_chart.h"

#include <algorithm>
#include <cmath>

#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"

namespace hospital {

std::optional<YearMonths> SheetYearPayables(db::Connection& conn, const QString& year, const QString& kind) {
  const QString y = common::LatinDigits(year.trimmed());
  if (y.size() != 4 || !std::all_of(y.begin(), y.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
    return std::nullopt;
  // The year's dates begin with "yyyy/" (the archive's index of date beginnings finds
  // them); the month is characters 6 and 7.  The kind is a beginning of the document
  // type, typed text taken literally.
  const bool everyKind = kind.isEmpty();
  db::Query q(conn, QStringLiteral("SELECT SUBSTR(\"TARIKS\", 6, 2), CAST(SUM(\"GHABEL\") AS BIGINT) FROM \"AA2\" "
                                   "WHERE \"TARIKS\" LIKE :year%1 GROUP BY SUBSTR(\"TARIKS\", 6, 2)")
                        .arg(everyKind ? QString() : QStringLiteral(" AND \"MARJOO\" LIKE :kind ESCAPE '\\'")));
  q.bind(QStringLiteral(":year"), y + QStringLiteral("/%"));
  if (!everyKind) q.bind(QStringLiteral(":kind"), db::Dialect::escapeLike(kind) + QLatin1Char('%'));
  q.exec();
  YearMonths months;
  while (q.next()) {
    bool ok = false;
    const int m = q.value(0).toString().toInt(&ok);
    if (ok && m >= 1 && m <= 12) months[size_t(m - 1)] = q.value(1).toLongLong();
  }
  return months;
}

namespace {

// A stored amount as a whole number of rials; empty counts as 0.
std::optional<qint64> WholeRials(const QVariant& v) {
  if (v.isNull()) return 0;
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
      return v.toLongLong();
    case QMetaType::Double: {
      const double d = v.toDouble();
      if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) >= 9.0e18) return std::nullopt;
      return qint64(d);
    }
    default:
      break;
  }
  const QString t = common::LatinDigits(v.toString().trimmed());
  if (t.isEmpty()) return 0;
  bool ok = false;
  const qint64 n = t.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

}  // namespace

ListedPayables SumListedPayables(db::Connection& conn, const ArchiveStatement* listed) {
  ListedPayables out;
  if (!listed) return out;
  db::Query q(conn, QStringLiteral("SELECT s.\"NUMFA\", s.\"GHABEL\" FROM (%1) s").arg(listed->sql));
  for (const auto& [name, value] : listed->values) q.bind(name, value);
  q.exec();
  qint64 count = 0;
  common::Rials sum = 0;
  while (q.next()) {
    const std::optional<qint64> amount = WholeRials(q.value(1));
    if (!amount) {
      out.error = kUnreadablePayable.arg(q.value(0).toString(), q.value(1).toString());
      return out;
    }
    if (__builtin_add_overflow(sum, *amount, &sum)) {
      out.error = kPayablesTooLarge;
      return out;
    }
    ++count;
  }
  out.count = count;
  out.sum = sum;
  return out;
}

}  // namespace hospital
