/*
 * Builds two read-only reports from the registered sales lines, both with SalesLinesSql supplying
 * the SQL expression that signs a customer return. That expression is spliced into the query text,
 * so rule.bind must run on the query before exec. The period bounds are inclusive at both ends.
 * The seller list checks the typed limit first and returns an error text without querying when it
 * is unusable.
 */
#include "goods/core/sales_figures.h"

#include "common/core/money.h"
#include "common/core/sales_lines.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"

namespace goods {

std::optional<common::Rials> TechnicalFees(db::Connection& conn, const Period& period) {
  // The fees earned: a customer return's fee is paid back with it.
  common::SalesLinesSql rule;
  db::Query q(conn, QStringLiteral("SELECT SUM(%1) FROM \"C2\" WHERE \"TARIKS\" >= :from AND \"TARIKS\" <= :to")
                        .arg(rule.signedHeader(QString(), QStringLiteral("HAGHFA"))));
  q.bind(QStringLiteral(":from"), period.from).bind(QStringLiteral(":to"), period.to);
  rule.bind(q);
  q.exec();
  // SUM without GROUP BY gives one row even when no header matches, and its value is then NULL.
  // That becomes nullopt, which keeps "no prescriptions" apart from fees that add up to 0.
  if (!q.next() || q.value(0).isNull()) return std::nullopt;
  return q.value(0).toLongLong();
}

SellerList ListSellers(db::Connection& conn, const QString& limitText, const Period& period, const QString& group,
                       bool best) {
  SellerList out;
  // Typed on a Persian keyboard the digits may be Persian or Arabic-Indic ones.
  const common::Parsed<common::Rials> typed = common::ParseRials(limitText);
  // Text that does not parse becomes 0, so the check below refuses it together with a typed 0 or a
  // negative number.
  const qint64 limit = typed.ok() ? typed.value() : 0;
  if (limit < 1) {
    out.error = QStringLiteral("تعدادکالا بايد عددي صحيح ومثبت باشد");
    return out;
  }
  const QString order = best ? QStringLiteral("DESC") : QStringLiteral("ASC");
  ReportReading reading(conn);
  // A customer return's goods come off the goods sold.
  common::SalesLinesSql rule;
  const QString signedCount = rule.signedLine(QString(), QStringLiteral("NAMBER"));
  db::Query q(conn, QStringLiteral("SELECT \"COD1\", \"NAME1\", \"FORM\", \"DOZ\", SUM(%2) FROM \"C22\" "
                                   "WHERE \"TARIKH\" >= :from AND \"TARIKH\" <= :to AND \"GROHKA\" LIKE :group ESCAPE '\\' "
                                   "GROUP BY \"COD1\", \"NAME1\", \"FORM\", \"DOZ\" "
                                   "ORDER BY SUM(%2) %1, \"COD1\" LIMIT :limit")
                        .arg(order, signedCount));
  rule.bind(q);
  q.bind(QStringLiteral(":from"), period.from).bind(QStringLiteral(":to"), period.to);
  // Wildcards typed in the group are escaped and match literally; the % added here makes it a
  // prefix search.
  q.bind(QStringLiteral(":group"), db::Dialect::escapeLike(group.trimmed()) + QLatin1Char('%'));
  q.bind(QStringLiteral(":limit"), limit);
  q.exec();
  while (q.next()) {
    SellerRow r;
    r.cod1 = q.value(0).toLongLong();
    r.name1 = q.value(1).toString();
    r.form = q.value(2).toString();
    r.doz = q.value(3).toString();
    const auto count = common::Quantity::FromVariant(q.value(4));
    r.count = count ? *count : common::Quantity();
    out.rows.append(r);
  }
  reading.finish();
  return out;
}

}  // namespace goods
