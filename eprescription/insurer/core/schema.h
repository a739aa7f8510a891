#pragma once
#include <QString>
#include <vector>

#include "db/schema.h"

namespace db {
class Connection;
}

// The tables of the health-insurer prescriptions, each partitioned by the owner's user id
// "OPRUID" with the display name beside it in "OPRATO": "CINTERNET" (the lines of the
// prescription being handled), "insurer_prescription" (its header: who, which tracking
// code, and the confirmation once the insurer gave it), "insurer_physician" (the
// physicians a council-number search found) and "insurer_pack_code" (the authenticity
// codes of a line's packs, "TARHK2" the line's "PRIMAR"), "insurer_delivered" (the
// delivered prescriptions the operator last listed; see delivered.h) and
// "insurer_product" (the products the operator's last search found; see searches.h).
namespace eprescription::insurer {

inline constexpr const char* kModule = "eprescription_insurer";
std::vector<db::Migration> InsurerMigrations();

// The widths of the work table's text columns; every text written there is cut to them.
namespace width {
inline constexpr int kOperator = 200;  // as widened for the widest display name
inline constexpr int kCod5 = 50;
inline constexpr int kName1 = 500;
inline constexpr int kShort = 100;  // a1, b5, a3, a4, a6, a2, a5, a8
inline constexpr int kFlag = 50;    // a11, b3, SALE1T, a12
inline constexpr int kCheckCode = 2000;  // a10
inline constexpr int kFirstCheckCode = 500;  // b6
inline constexpr int kName3 = 500;
inline constexpr int kHeaderText = 200;
inline constexpr int kPackCode = 200;
}  // namespace width

// A text cut to a column's width.
QString Fit(const QString& text, int width);

// The demonstration settings the simulator accepts, written where none are set.
void SeedInsurerDemo(db::Connection& conn);

}  // namespace eprescription::insurer
