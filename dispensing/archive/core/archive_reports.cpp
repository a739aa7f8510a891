#include "dispensing/archive/core/archive_reports.h"

#include "common/core/money.h"
#include "common/core/sales_lines.h"
#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "goods/core/goods_schema.h"
#include "goods/core/stock_card.h"

namespace dispensing::archive {

QString PrescriptionListTitle(const QString& editedChoice) {
  const QString c = editedChoice.trimmed();
  if (c == QStringLiteral("ويرايش")) return QStringLiteral("نسخه هاي ويرايش شده");
  if (c == QStringLiteral("عدم ويرايش")) return QStringLiteral("نسخه هاي ويرايش  نشده");
  return QStringLiteral("همه نسخه ها");
}

QVariantMap PrescriptionListHeader(const ReportStamp& stamp, const QString& editedChoice, const QString& saleType) {
  return {{QStringLiteral("NBE"), stamp.pharmacyName},
          {QStringLiteral("OPRATO"), stamp.operatorName},
          {QStringLiteral("NOESAN"), PrescriptionListTitle(editedChoice)},
          {QStringLiteral("NOEFRO"), saleType.trimmed().isEmpty() ? QStringLiteral("-") : saleType.trimmed()},
          {QStringLiteral("TARIKG"), stamp.date}};
}

namespace {
// Eight digits get their slashes; anything else is checked as typed.
QString Slashed(const QString& typed) {
  const QString t = common::LatinDigits(typed.trimmed());
  if (t.size() == 8 && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
    return t.left(4) + QLatin1Char('/') + t.mid(4, 2) + QLatin1Char('/') + t.mid(6, 2);
  return t;
}
}  // namespace

ReportPeriod CheckReportPeriod(const QString& fromText, const QString& toText) {
  const goods::Period p = goods::CheckPeriod(Slashed(fromText), Slashed(toText));
  ReportPeriod r{p.from, p.to, p.error};
  if (r.ok() && r.from > r.to) r.error = kReversedPeriod;
  return r;
}

QVariantMap PeriodHeader(const ReportStamp& stamp, const ReportPeriod& period) {
  return {{QStringLiteral("TARKH1"), period.from}, {QStringLiteral("TARKH2"), period.to},
          {QStringLiteral("TARIKG"), stamp.date},  {QStringLiteral("NBE"), stamp.pharmacyName},
          {QStringLiteral("OPRATO"), stamp.operatorName}};
}

QString PeriodSalesSql() {
  // The columns the sales layouts print and group by, not every column of the lines.
  // The sale type is the prescription's (the line's own copy for a line without one),
  // which the layouts group by and by which a customer return's lines are taken off.
  return QStringLiteral(
      "SELECT l.\"TARIKH\", l.\"NUMFA\", l.\"RADEF\", l.\"COD1\", l.\"NAME1\", l.\"NAMBER\", l.\"SALE\", "
      "l.\"SALTOT\", l.\"SAHMSA\", l.\"SAHMBE\", COALESCE(h.\"NOEFRO\", l.\"NOEFRO\") AS \"NOEFRO\" "
      "FROM \"C22\" l LEFT JOIN \"C2\" h ON h.\"NUMFA\" = l.\"NUMFA\" "
      "WHERE l.\"TARIKH\" >= :from AND l.\"TARIKH\" <= :to ORDER BY l.\"TARIKH\", l.\"NUMFA\", l.\"RADEF\"");
}

QString OrderHeaderSql() {
  return QStringLiteral(
      "SELECT CAST(:tarikg AS VARCHAR(20)) AS \"TARIKG\", CAST(:nbe AS VARCHAR(200)) AS \"NBE\", "
      "CAST(:oprato AS VARCHAR(200)) AS \"OPRATO\"");
}

QVariantMap OrderHeader(const ReportStamp& stamp) {
  return {{QStringLiteral("TARIKG"), stamp.date},
          {QStringLiteral("NBE"), stamp.pharmacyName},
          {QStringLiteral("OPRATO"), stamp.operatorName}};
}

QString OrderWithConsumptionSql(const QString& linesTable, const QString& lineQuantity) {
  // One statement: the goods below their minimum, each joined to its last purchase line
  // and to its sales per day since then (or over the fallback period).  The table's name
  // and the quantity's expression are the caller's constants, never typed text.
  return QStringLiteral(
      "SELECT d.\"COD1\" AS \"COD1\", COALESCE(p.\"NAMBER\", 0) AS \"NAMBER\", "
      "COALESCE(NULLIF(p.\"TARIKH\", ''), '0000/00/00') AS \"TARIKH\", COALESCE(p.\"BUYUNI\", 0) AS \"BUYUNI\", "
      "COALESCE(p.\"BUYTOT\", 0) AS \"BUYTOT\", COALESCE(NULLIF(p.\"NUMEFR\", ''), '-') AS \"NUMEFR\", "
      "s.\"TARIKH\" AS \"SALEDAY\", COALESCE(SUM(%2), 0) AS \"NAMBE1\" "
      "FROM \"D\" d "
      "LEFT JOIN \"FA2-2\" p ON p.\"PRIMAR\" = (SELECT l.\"PRIMAR\" FROM \"FA2-2\" l WHERE l.\"COD1\" = d.\"COD1\" "
      "ORDER BY l.\"TARIKH\" DESC, CASE WHEN l.\"BUYUNI\" > 0 THEN 0 ELSE 1 END, l.\"PRIMAR\" DESC LIMIT 1) "
      "LEFT JOIN %1 s ON s.\"COD1\" = d.\"COD1\" AND s.\"TARIKH\" >= COALESCE(NULLIF(p.\"TARIKH\", ''), :since) "
      "WHERE d.\"USABLE\" = :usable AND d.\"SUPPLY\" < d.\"MINTOT\" "
      "GROUP BY d.\"COD1\", p.\"PRIMAR\", p.\"NAMBER\", p.\"TARIKH\", p.\"BUYUNI\", p.\"BUYTOT\", p.\"NUMEFR\", "
      "s.\"TARIKH\" "
      "ORDER BY d.\"COD1\", s.\"TARIKH\"")
      .arg(db::Dialect::quote(linesTable), lineQuantity);
}

QString CounterOrderWithConsumptionSql() {
  common::SalesLinesSql rule;
  return OrderWithConsumptionSql(kCounterSaleLines, rule.signedLine(QStringLiteral("s"), QStringLiteral("NAMBER")));
}

QVariantMap OrderWithConsumptionValues(const QString& sql, const QString& today) {
  QVariantMap values = common::SalesLinesSql::ValuesFor(sql);
  values.insert(QStringLiteral(":usable"), goods::kUsableYes);
  values.insert(QStringLiteral(":since"), common::AddShamsiDays(today, -(kNeverPurchasedDays - 1)));
  return values;
}

std::optional<YearMonths> YearSales(db::Connection& conn, const QString& year) {
  const QString y = common::LatinDigits(year.trimmed());
  if (y.size() != 4 || !std::all_of(y.begin(), y.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
    return std::nullopt;
  // By the registration date "yyyy/mm/dd" (indexed): its month is characters 6 and 7.
  // A customer return's total is money given back: taken off its month.
  common::SalesLinesSql rule;
  db::Query q(conn, QStringLiteral("SELECT SUBSTR(\"TARIKS\", 6, 2), SUM(%1) FROM \"C2\" "
                                   "WHERE \"TARIKS\" >= :from AND \"TARIKS\" <= :to GROUP BY SUBSTR(\"TARIKS\", 6, 2)")
                        .arg(rule.signedHeader(QString(), QStringLiteral("JAMTOT"))));
  q.bind(QStringLiteral(":from"), y + QStringLiteral("/01/01")).bind(QStringLiteral(":to"), y + QStringLiteral("/12/31"));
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

ProducerSales SumProducerSales(db::Connection& conn, const ReportPeriod& period, const QString& company) {
  ProducerSales out;
  // Counts carry at most two decimals: summed as whole hundredths, never in floating point.
  // A customer return's lines are goods and money given back: taken off.
  common::SalesLinesSql rule;
  db::Query q(conn, QStringLiteral(
                        "SELECT l.\"COD1\", l.\"NAME1\", SUM(%1 * CAST(ROUND(l.\"NAMBER\" * 100) AS BIGINT)), "
                        "SUM(%2) FROM \"D\" d JOIN \"C22\" l ON l.\"COD1\" = d.\"COD1\" "
                        "WHERE TRIM(d.\"PRODUC\") = :company AND l.\"TARIKH\" >= :from AND l.\"TARIKH\" <= :to "
                        "GROUP BY l.\"COD1\", l.\"NAME1\" ORDER BY l.\"COD1\", l.\"NAME1\"")
                        .arg(rule.lineSign(QStringLiteral("l")), rule.signedLine(QStringLiteral("l"), QStringLiteral("SALTOT"))));
  q.bind(QStringLiteral(":company"), company.trimmed())
      .bind(QStringLiteral(":from"), period.from)
      .bind(QStringLiteral(":to"), period.to);
  rule.bind(q);
  q.exec();
  while (q.next()) {
    ProducerSalesRow r;
    r.code = q.value(0).toLongLong();
    r.name = q.value(1).toString();
    r.count = common::Quantity::FromUnits(q.value(2).toLongLong() * (common::Quantity::kUnitsPerOne / 100));
    r.amount = q.value(3).toLongLong();
    out.count += r.count;
    out.amount += r.amount;
    out.rows.push_back(std::move(r));
  }
  return out;
}

}  // namespace dispensing::archive
