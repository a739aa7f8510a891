#include "hospital/archive/core/year_chart.h"

#include <algorithm>
#include <cmath>

#include "common/core/sales_lines.h"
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
  // type, typed text taken literally.  With both kinds let in, a return sheet's amount is
  // money given back and is taken off its month; one kind alone is summed as it stands.
  const bool everyKind = kind.isEmpty();
  common::SalesLinesSql rule;
  const QString payable = common::SheetKindTakesBoth(kind) ? rule.signedSheet(QString(), QStringLiteral("GHABEL"))
                                                           : common::SalesLinesSql::raw(QString(), QStringLiteral("GHABEL"));
  db::Query q(conn, QStringLiteral("SELECT SUBSTR(\"TARIKS\", 6, 2), CAST(SUM(%2) AS BIGINT) FROM \"AA2\" "
                                   "WHERE \"TARIKS\" LIKE :year%1 GROUP BY SUBSTR(\"TARIKS\", 6, 2)")
                        .arg(everyKind ? QString() : QStringLiteral(" AND \"MARJOO\" LIKE :kind ESCAPE '\\'"), payable));
  q.bind(QStringLiteral(":year"), y + QStringLiteral("/%"));
  if (!everyKind) q.bind(QStringLiteral(":kind"), db::Dialect::escapeLike(kind) + QLatin1Char('%'));
  rule.bind(q);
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
  // With both kinds let in, a return sheet's amount is taken off; one kind alone is summed
  // as it stands.
  const bool signedByKind = common::SheetKindTakesBoth(listed->documentType);
  db::Query q(conn, QStringLiteral("SELECT s.\"NUMFA\", s.\"GHABEL\", s.\"MARJOO\" FROM (%1) s").arg(listed->sql));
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
    const common::Rials counted = signedByKind ? common::SignedBySheetKind(q.value(2).toString(), *amount) : *amount;
    if (__builtin_add_overflow(sum, counted, &sum)) {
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
