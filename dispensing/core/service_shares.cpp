#include "dispensing/core/service_shares.h"

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"

namespace dispensing {

namespace {

// A number column's value in its shortest text ("175000", not "175000.0000"); null reads as "".
QString decimalText(const QVariant& v) {
  if (v.isNull()) return QString();
  const common::Parsed<common::Quantity> q = common::Quantity::FromVariant(v);
  return q ? q->toString() : v.toString();
}

}  // namespace

std::optional<ServiceShares> DbServiceShareLookup::healthInsurer(const QString&) { return std::nullopt; }

std::optional<ServiceShares> DbServiceShareLookup::socialSecurity(const QString& cod5) {
  db::Query q(conn_, QStringLiteral("SELECT \"DRTOTA\", \"SAHMBE\", \"SALTOT\" FROM \"taminc2\" "
                                    "WHERE \"OPRUID\" = ? AND \"COD5\" = ? ORDER BY \"PRIMAR\" LIMIT 1"));
  q.add(owner_).add(cod5).exec();
  if (!q.next()) return std::nullopt;
  return ServiceShares{decimalText(q.value(0)), decimalText(q.value(1)), decimalText(q.value(2))};
}

}  // namespace dispensing
