#pragma once
#include <QString>
#include <vector>

#include "eprescription/healthrecord/core/rows.h"

namespace db {
class Connection;
}

// The prescribed items of the prescription an operator fetched by health id ("APRIN4",
// the operator's rows by "OPRUID").  The table also holds other operators' items and the
// hospital bill's staging rows; only the operator's own rows are ever replaced or deleted.
namespace eprescription::healthrecord {

// Replaces the owner's items with those of a fetched prescription, in one transaction:
// a failure leaves the previous items.  Returns how many were written.
int ReplaceItems(db::Connection& conn, const Owner& owner, const std::vector<PrescribedItemRow>& items);

struct StoredItem {
  qint64 key = 0;  // "PRIMAR"
  PrescribedItemRow item;
};
// The owner's items in the order they were fetched.
std::vector<StoredItem> OwnerItems(db::Connection& conn, const Owner& owner);

// Deletes the owner's items (the window asks first); returns how many went.
int DeleteItems(db::Connection& conn, const Owner& owner);

}  // namespace eprescription::healthrecord
