#include "hospital/reports/core/order_reports.h"

#include "common/core/sales_lines.h"

namespace hospital::reports {

QString OrderWithUseSql() {
  using dispensing::archive::OrderWithConsumptionSql;
  // A return sheet's line gives its goods back: it counts against the day's use.
  common::SalesLinesSql rule;
  // Each pass is the counter's own statement over its lines table, kept whole as a
  // subquery; the pass number orders the rows and is left out of the result.
  return QStringLiteral(
             "SELECT u.\"COD1\", u.\"NAMBER\", u.\"TARIKH\", u.\"BUYUNI\", u.\"BUYTOT\", u.\"NUMEFR\", "
             "u.\"SALEDAY\", u.\"NAMBE1\" FROM ("
             "SELECT 1 AS \"PASS\", h.* FROM (%1) h "
             "UNION ALL "
             "SELECT 2 AS \"PASS\", c.* FROM (%2) c"
             ") u ORDER BY u.\"COD1\", u.\"PASS\", u.\"SALEDAY\"")
      .arg(OrderWithConsumptionSql(kHospitalSheetLines, rule.signedSheet(QStringLiteral("s"), QStringLiteral("NAMBER"))),
           dispensing::archive::CounterOrderWithConsumptionSql());
}

QVariantMap OrderWithUseValues(const QString& today) {
  return dispensing::archive::OrderWithConsumptionValues(OrderWithUseSql(), today);
}

}  // namespace hospital::reports
