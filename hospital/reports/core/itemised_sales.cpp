#include "hospital/reports/core/itemised_sales.h"

#include <QStringList>

#include "common/core/sales_lines.h"
#include "db/dialect.h"

namespace hospital::reports {

using dispensing::archive::ReportPeriod;
using dispensing::archive::ReportStamp;

namespace {

// A stored eight-digit day as "yyyy/mm/dd".
const QString kSlashedDay = QStringLiteral(
    "SUBSTR(\"TARIK1\", 1, 4) || '/' || SUBSTR(\"TARIK1\", 5, 2) || '/' || SUBSTR(\"TARIK1\", 7, 2)");
// Quantities carry at most two decimals: summed as whole hundredths, never in floating
// point (a line's hundredths fit 32 bits, which PostgreSQL sums in a 64-bit integer).
QString Hundredths(const QString& count) { return QStringLiteral("SUM(CAST(ROUND(%1 * 100) AS INTEGER))").arg(count); }

// The report's columns over the grouped rows in their order.  The narrow grouped rows are
// sorted, not the wide report rows: the outer order is the inner one, which PostgreSQL
// sees and does not sort again.
QString Ordered(const QStringList& columns, const QString& groups, const QStringList& order) {
  QStringList inner, outer;
  for (const QString& o : order) {
    inner << db::Dialect::quote(o);
    outer << QStringLiteral("g.") + db::Dialect::quote(o);
  }
  return QStringLiteral("SELECT %1 FROM (SELECT * FROM (%2) u ORDER BY %3) g ORDER BY %4")
      .arg(columns.join(QStringLiteral(", ")), groups, inner.join(QStringLiteral(", ")),
           outer.join(QStringLiteral(", ")));
}

QString GoodsSql(bool amounts) {
  // The grouped rows of both sides, then each shaped into its report columns.  A return
  // sheet's lines are rows of their own ("RET" 1); a customer return's lines are taken
  // off the counter's day, whose figures are the sales net of the returns.
  common::SalesLinesSql rule;
  const QString groups = QStringLiteral(
      "SELECT 1 AS \"SORT\", \"RET\", \"BB\" AS \"KIND\", \"COD1\" AS \"CODE\", %2 AS \"DAY\", "
      "%3 AS \"Q\", CAST(SUM(\"SALTOT\") AS BIGINT) AS \"S\" FROM "
      "(SELECT \"COD1\", \"BB\", \"TARIK1\", \"NAMBER\", \"SALTOT\", CASE WHEN %1 THEN 1 ELSE 0 END AS \"RET\" "
      "FROM \"AA22\" WHERE \"TARIK1\" >= :hfrom AND \"TARIK1\" <= :hto) a GROUP BY \"COD1\", \"RET\", \"BB\", \"TARIK1\" "
      "UNION ALL "
      "SELECT 2, 0, 'D', \"COD1\", \"TARIKH\", %4, CAST(SUM(%5) AS BIGINT) FROM \"C22\" "
      "WHERE \"TARIKH\" >= :cfrom AND \"TARIKH\" <= :cto GROUP BY \"COD1\", \"TARIKH\"")
                             .arg(rule.sheetIsReturn(QString()), kSlashedDay, Hundredths(QStringLiteral("\"NAMBER\"")),
                                  Hundredths(rule.signedLine(QString(), QStringLiteral("NAMBER"))),
                                  rule.signedLine(QString(), QStringLiteral("SALTOT")));
  // The exact sum shown as the nearest double of its hundredths, as the quantities are read.
  const QString count = QStringLiteral("CAST(g.\"Q\" AS DOUBLE PRECISION) / 100");
  const QString ordinary = QStringLiteral("g.\"RET\" = 0");
  const QString ward = QStringLiteral("g.\"SORT\" = 1");
  QStringList c;
  c << QStringLiteral("g.\"CODE\" AS \"COD1\"") << QStringLiteral("g.\"KIND\" AS \"BB\"")
    << count + QStringLiteral(" AS \"NAMBER\"")
    << QStringLiteral("CASE WHEN %1 THEN 'عادي' END AS \"ADI\"").arg(ordinary)
    << QStringLiteral("CASE WHEN %1 THEN %2 END AS \"TADI\"").arg(ordinary, count)
    << QStringLiteral("CASE WHEN g.\"SORT\" = 2 THEN %1 END AS \"AAD\"").arg(count);
  for (const char* kind : {"A", "B", "C"})
    c << QStringLiteral("CASE WHEN %1 AND %2 AND g.\"KIND\" = '%3' THEN %4 END AS \"BB%3\"")
             .arg(ward, ordinary, QLatin1String(kind), count);
  // A return sheet's row is marked and counted in the return columns of its own, with their
  // totals, in both reports; the by-count report leaves the amounts empty.
  const QString ret = QStringLiteral("g.\"RET\" = 1");
  c << (amounts ? QStringLiteral("CASE WHEN %1 THEN g.\"S\" END AS \"ASALTO\"").arg(ordinary)
                : QStringLiteral("CAST(NULL AS BIGINT) AS \"ASALTO\""))
    << QStringLiteral("CASE WHEN %1 THEN 'مرجوعي' END AS \"MARJOO\"").arg(ret)
    << QStringLiteral("CASE WHEN %1 THEN %2 END AS \"TMARJOO\"").arg(ret, count);
  for (const char* kind : {"A", "B", "C"})
    c << QStringLiteral("CASE WHEN %1 AND g.\"KIND\" = '%2' THEN %3 END AS \"MBB%2\"")
             .arg(ret, QLatin1String(kind), count);
  c << (amounts ? QStringLiteral("CASE WHEN %1 THEN g.\"S\" END AS \"MSALTO\"").arg(ret)
                : QStringLiteral("CAST(NULL AS BIGINT) AS \"MSALTO\""));
  c << QStringLiteral("CAST(:oprato AS VARCHAR(200)) AS \"OPRATO\"") << QStringLiteral("g.\"DAY\" AS \"TARIKH\"")
    << QStringLiteral("g.\"SORT\" AS \"SORT\"");
  return Ordered(c, groups, {"SORT", "DAY", "CODE", "KIND", "RET"});
}

QString DocumentsSql() {
  // A return sheet's or a customer return's documents are groups of their own ("RET" 1),
  // whose sums are negative.
  common::SalesLinesSql rule;
  const QString groups = QStringLiteral(
      "SELECT 1 AS \"SORT\", \"RET\", \"BB\" AS \"KIND\", %2 AS \"DAY\", "
      "CAST(SUM(\"JAMBAH\") AS BIGINT) AS \"J\", CAST(SUM(\"HAGHFA\") AS BIGINT) AS \"H\", "
      "CAST(SUM(\"GHABEL\") AS BIGINT) AS \"G\", COUNT(*) AS \"N\" FROM "
      "(SELECT \"BB\", \"TARIK1\", \"JAMBAH\", \"HAGHFA\", \"GHABEL\", CASE WHEN %1 THEN 1 ELSE 0 END AS \"RET\" "
      "FROM \"AA2\" WHERE \"TARIK1\" >= :hfrom AND \"TARIK1\" <= :hto) a GROUP BY \"BB\", \"RET\", \"TARIK1\" "
      "UNION ALL "
      "SELECT 2, \"RET\", \"NOEFRO\", \"TARIKS\", CAST(SUM(\"JAMBAH\") AS BIGINT), CAST(SUM(\"HAGHFA\") AS BIGINT), "
      "CAST(SUM(\"JAMTOT\") AS BIGINT), COUNT(*) FROM "
      "(SELECT \"NOEFRO\", \"TARIKS\", \"JAMBAH\", \"HAGHFA\", \"JAMTOT\", CASE WHEN %3 THEN 1 ELSE 0 END AS \"RET\" "
      "FROM \"C2\" WHERE \"TARIKS\" >= :cfrom AND \"TARIKS\" <= :cto) c GROUP BY \"NOEFRO\", \"RET\", \"TARIKS\"")
                             .arg(rule.sheetIsReturn(QString()), kSlashedDay, rule.headerIsReturn(QString()));
  // The group's name: the sheet kind's, a return's with its mark; the counter's one name.
  const std::pair<const char*, const char*> names[] = {
      {"A", "نسخ بيماران بستري"}, {"B", "برگه هاي اتاق عمل"}, {"C", "کالاهاي مصرفي بخش"}};
  const std::pair<const char*, const char*> returnNames[] = {
      {"A", "نسخ بيماران بستري مرجوعي"}, {"B", "برگه هاي اتاق عمل مرجوعي"}, {"C", "کالا هاي مصرفي بخش مرجوعي"}};
  QString name = QStringLiteral("CASE WHEN g.\"SORT\" = 2 THEN 'سرپايي'");
  for (const auto& [kind, text] : names)
    name += QStringLiteral(" WHEN g.\"RET\" = 0 AND g.\"KIND\" = '%1' THEN '%2'")
                .arg(QLatin1String(kind), QString::fromUtf8(text));
  for (const auto& [kind, text] : returnNames)
    name += QStringLiteral(" WHEN g.\"RET\" = 1 AND g.\"KIND\" = '%1' THEN '%2'")
                .arg(QLatin1String(kind), QString::fromUtf8(text));
  name += QStringLiteral(" ELSE g.\"KIND\" END");
  // A return's sums are taken off (the list holds both kinds), as numbers: an empty fee
  // prints "0", never a minus sign before nothing.
  const auto sum = [](const char* v) {
    return QStringLiteral("CAST(CASE WHEN g.\"RET\" = 1 THEN -g.\"%1\" ELSE g.\"%1\" END AS BIGINT)").arg(QLatin1String(v));
  };
  QStringList c;
  c << name + QStringLiteral(" AS \"BB\"") << sum("J") + QStringLiteral(" AS \"JAMBAH\"")
    << sum("H") + QStringLiteral(" AS \"HAGHFA\"") << sum("G") + QStringLiteral(" AS \"GABEL\"")
    << QStringLiteral("g.\"N\" AS \"TEDAD\"")
    << QStringLiteral("CASE WHEN g.\"RET\" = 1 THEN 'مرجوعي' ELSE 'عادي' END AS \"MARJOO\"")
    << QStringLiteral("CAST(:oprato AS VARCHAR(200)) AS \"OPRATO\"") << QStringLiteral("g.\"DAY\" AS \"TARIKH\"")
    << QStringLiteral("g.\"SORT\" AS \"SORT\"");
  return Ordered(c, groups, {"SORT", "DAY", "KIND", "RET"});
}

}  // namespace

QString ItemisedSalesCode(ItemisedReport report) {
  switch (report) {
    case ItemisedReport::kByCount:
      return QStringLiteral("Q");
    case ItemisedReport::kByPrice:
      return QStringLiteral("Y");
    case ItemisedReport::kByDocument:
      break;
  }
  return QStringLiteral("X");
}

QVariantMap ItemisedSalesHeader(const ReportStamp& stamp, const ReportPeriod& period) {
  return {{QStringLiteral("TAR1"), period.from},
          {QStringLiteral("TAR2"), period.to},
          {QStringLiteral("TARG"), stamp.date},
          {QStringLiteral("NBE"), stamp.pharmacyName},
          {QStringLiteral("OPRATO"), stamp.operatorName}};
}

QString ItemisedSalesSql(ItemisedReport report) {
  switch (report) {
    case ItemisedReport::kByCount:
      return GoodsSql(false);
    case ItemisedReport::kByPrice:
      return GoodsSql(true);
    case ItemisedReport::kByDocument:
      break;
  }
  return DocumentsSql();
}

QVariantMap ItemisedSalesValues(ItemisedReport report, const ReportPeriod& period, const QString& operatorKey) {
  QVariantMap values = common::SalesLinesSql::ValuesFor(ItemisedSalesSql(report));
  values.insert(QStringLiteral(":hfrom"), QString(period.from).remove(QLatin1Char('/')));
  values.insert(QStringLiteral(":hto"), QString(period.to).remove(QLatin1Char('/')));
  values.insert(QStringLiteral(":cfrom"), period.from);
  values.insert(QStringLiteral(":cto"), period.to);
  values.insert(QStringLiteral(":oprato"), operatorKey);
  return values;
}

}  // namespace hospital::reports
