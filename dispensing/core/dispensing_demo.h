#pragma once
#include <QString>

namespace db {
class Connection;
}

namespace dispensing {

// The sale types a pharmacy starts with (free prescription, over the counter, cosmetics,
// a customer return and three insurer contracts), written only into an empty sale-type
// table.  pharmacyCode is the pharmacy's identification code with the insurers ("CODB"):
// a real pharmacy starts without one and its manager enters it on the sale types panel;
// the claim file and the cover forms refuse a contract without it.
void SeedSaleTypes(db::Connection& conn, const QString& pharmacyCode);

// The demonstration pharmacy's identification code with the insurers.
inline const QString kDemoPharmacyCode = QStringLiteral("1001");

// The sale types above (free prescription, over the counter, cosmetics, a
// customer return and three insurer contracts), the health insurer's price list for some
// demonstration drugs and coverage lists of two insurers.  Written only into an empty
// sale-type table; the price list and coverage lists need the goods demonstration
// catalogue to be there first.
void SeedDispensingDemo(db::Connection& conn);

}  // namespace dispensing
