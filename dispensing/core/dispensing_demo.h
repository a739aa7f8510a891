#pragma once

namespace db {
class Connection;
}

namespace dispensing {

// The sale types a pharmacy starts with (free prescription, over the counter, cosmetics,
// a customer return and three insurer contracts), written only into an empty sale-type
// table.
void SeedSaleTypes(db::Connection& conn);

// The sale types above (free prescription, over the counter, cosmetics, a
// customer return and three insurer contracts), the health insurer's price list for some
// demonstration drugs and coverage lists of two insurers.  Written only into an empty
// sale-type table; the price list and coverage lists need the goods demonstration
// catalogue to be there first.
void SeedDispensingDemo(db::Connection& conn);

}  // namespace dispensing
