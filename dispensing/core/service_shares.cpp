/*
 * Prices an insured item from what its insurer confirmed of the operator's handed-back
 * prescription. Both lookups go through one helper and differ only in the origin they pass; no
 * confirmed share gives nothing.
 */
#include "dispensing/core/service_shares.h"

#include "dispensing/core/sale_claims.h"

namespace dispensing {

namespace {

std::optional<ServiceShares> Confirmed(db::Connection& conn, qint64 owner, PrescriptionOrigin origin,
                                       const PrescribedItem& item) {
  const std::optional<ConfirmedShare> s = HandedBackShare(conn, owner, origin, item.line, item.adres3);
  if (!s) return std::nullopt;
  // The figures travel as text, in the order organisation, insured, approved.
  return ServiceShares{QString::number(s->organisation), QString::number(s->insured), QString::number(s->approved)};
}

}  // namespace

std::optional<ServiceShares> DbServiceShareLookup::healthInsurer(const PrescribedItem& item) {
  return Confirmed(conn_, owner_, PrescriptionOrigin::kHealthInsurer, item);
}

std::optional<ServiceShares> DbServiceShareLookup::socialSecurity(const PrescribedItem& item) {
  return Confirmed(conn_, owner_, PrescriptionOrigin::kSocialSecurity, item);
}

}  // namespace dispensing
