#pragma once
#include <QtGlobal>

#include "dispensing/core/line_amounts.h"

namespace db {
class Connection;
}

namespace dispensing {

// The shares an insurer's service computed for an item of the operator's fetched
// electronic prescription, read from the operator's work line the item was handed back
// from (an item handed back before the items named their line: the operator's first work
// line of the item's generic code).  A work line no longer there (another prescription
// fetched since) gives none.
// Health insurer: the "CINTERNET" line ("a9" the organisation's share, "CONTOROL2" the
// insured person's, "CONTOROL1" the approved total).  Social security: the "taminc2" line
// ("DRTOTA", "SAHMBE", "SALTOT"); a line the service has not priced yet gives empty
// shares, which the pricing takes as none.
class DbServiceShareLookup : public ServiceShareLookup {
 public:
  DbServiceShareLookup(db::Connection& conn, qint64 ownerId) : conn_(conn), owner_(ownerId) {}
  std::optional<ServiceShares> healthInsurer(const PrescribedItem& item) override;
  std::optional<ServiceShares> socialSecurity(const PrescribedItem& item) override;

 private:
  std::optional<ServiceShares> read(const QString& table, const QString& columns, const PrescribedItem& item);

  db::Connection& conn_;
  qint64 owner_;
};

}  // namespace dispensing
