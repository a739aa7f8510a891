#pragma once
#include <QtGlobal>

#include "dispensing/core/confirmed_items.h"
#include "dispensing/core/line_amounts.h"

namespace db {
class Connection;
}

namespace dispensing {

// The shares an insurer confirmed for an item of the operator's handed-back electronic
// prescription: those the hand-back recorded for the item's line (an item handed back
// before the items named their line: the first line of the item's generic code), from
// the insurer's confirmation as the journal of outside calls keeps it: the health
// insurer's confirmation, the social-security registration.  Nothing for an item of a
// prescription the insurer confirmed nothing of, and the line is priced by the formula;
// never the insurer's work lines ("CINTERNET", "taminc2"), which a fetch after the
// confirmation leaves unchecked and a refused registration fills with what it did not
// confirm.
class DbServiceShareLookup : public ServiceShareLookup {
 public:
  DbServiceShareLookup(db::Connection& conn, qint64 ownerId) : conn_(conn), owner_(ownerId) {}
  std::optional<ServiceShares> healthInsurer(const PrescribedItem& item) override;
  std::optional<ServiceShares> socialSecurity(const PrescribedItem& item) override;

 private:
  db::Connection& conn_;
  qint64 owner_;
};

// The shares one line claims, worked out beforehand (its part of a confirmed item,
// PlaceOnConfirmedItems): the same whatever item asks.
class FixedServiceShares : public ServiceShareLookup {
 public:
  explicit FixedServiceShares(const ItemShares& s)
      : shares_{QString::number(s.organisation), QString::number(s.insured), QString::number(s.total)} {}
  std::optional<ServiceShares> healthInsurer(const PrescribedItem&) override { return shares_; }
  std::optional<ServiceShares> socialSecurity(const PrescribedItem&) override { return shares_; }

 private:
  ServiceShares shares_;
};

}  // namespace dispensing
