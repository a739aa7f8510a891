#pragma once

namespace db {
class Connection;
}

namespace purchases {

// A few registered purchase invoices from the demonstration suppliers on the first
// demonstration goods, numbered from the invoice counter, for a new installation to try
// the screens that look invoices up (purchase returns).  Their counts are in store 1, as
// registration brings them.  Nothing when invoices exist.
void SeedPurchaseDemo(db::Connection& conn);

}  // namespace purchases
