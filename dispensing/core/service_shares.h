#pragma once
#include <QtGlobal>

#include "dispensing/core/line_amounts.h"

namespace db {
class Connection;
}

namespace dispensing {

// The shares an insurer's service computed for the items of the operator's fetched
// electronic prescription, read from the operator's work rows of that prescription.
// Social security: the first "taminc2" row of the operator with the item's generic code
// ("DRTOTA" the organisation's share, "SAHMBE" the insured person's, "SALTOT" the
// approved total); a row the service has not priced yet gives empty shares, which the
// pricing takes as none.  The health insurer's work rows are not kept in this database:
// its items are priced by the family formula.
class DbServiceShareLookup : public ServiceShareLookup {
 public:
  DbServiceShareLookup(db::Connection& conn, qint64 ownerId) : conn_(conn), owner_(ownerId) {}
  std::optional<ServiceShares> healthInsurer(const QString& cod5) override;
  std::optional<ServiceShares> socialSecurity(const QString& cod5) override;

 private:
  db::Connection& conn_;
  qint64 owner_;
};

}  // namespace dispensing
