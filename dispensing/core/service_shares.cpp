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

std::optional<ServiceShares> DbServiceShareLookup::read(const QString& table, const QString& columns,
                                                         const PrescribedItem& item) {
  const bool byLine = item.line > 0;
  db::Query q(conn_, QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"OPRUID\" = ? AND %3 ORDER BY \"PRIMAR\" LIMIT 1")
                         .arg(columns, table, byLine ? QStringLiteral("\"PRIMAR\" = ?") : QStringLiteral("\"COD5\" = ?")));
  q.add(owner_);
  if (byLine) q.add(item.line);
  else q.add(item.adres3);
  q.exec();
  if (!q.next()) return std::nullopt;
  return ServiceShares{decimalText(q.value(0)), decimalText(q.value(1)), decimalText(q.value(2))};
}

std::optional<ServiceShares> DbServiceShareLookup::healthInsurer(const PrescribedItem& item) {
  // A line the insurer has not priced (no approved total) is priced by the family formula.
  std::optional<ServiceShares> s =
      read(QStringLiteral("CINTERNET"), QStringLiteral("\"a9\", \"CONTOROL2\", \"CONTOROL1\""), item);
  if (s && (s->organisation.isEmpty() || s->insured.isEmpty() || s->approved.isEmpty())) return std::nullopt;
  return s;
}

std::optional<ServiceShares> DbServiceShareLookup::socialSecurity(const PrescribedItem& item) {
  return read(QStringLiteral("taminc2"), QStringLiteral("\"DRTOTA\", \"SAHMBE\", \"SALTOT\""), item);
}

}  // namespace dispensing
