#pragma once
#include <vector>

#include "db/name_widths.h"
#include "db/schema.h"

namespace db {
class Connection;
}

// The tables of the social-security screen: the pharmacy's credentials "tamintoken";
// the work tables of the prescription being handled, each partitioned by the owner's
// user id "OPRUID" with the display name beside it: "taminc2" (lines), "tamintajviz"
// (heads), "taminbarcod" (authenticity codes) and "PADRES" (the lines handed to the
// dispensing screen); the insurer's pick lists "taminshekl" (drug forms),
// "taminmeghdar" (times of use) and "taminzaman" (amounts of use).
namespace eprescription::social_security {

inline constexpr const char* kModule = "eprescription";

std::vector<db::Migration> EprescriptionMigrations();

// The counter the simulator draws its numbers from, shared by every workstation.
inline constexpr const char* kSimulatorCounter = "tamin_simulator_serial";

// The widths of the handed-back items' texts ("PADRES", written by both insurers'
// hand-backs): a longer name or generic code is cut to them.
inline constexpr int kHandBackNameWidth = 200;         // "ADRES2"
inline constexpr int kHandBackGenericCodeWidth = 10;   // "ADRES3"
// The operator who handed the items back ("ADRES6"): a user's whole display name.
inline constexpr int kHandBackOperatorWidth = db::kOperatorNameWidth;

// The Persian names of the handed-back items' columns, as the dispensing screen's grid
// shows them, for the messages about a text that does not fit.
void CaptionHandBackColumns();

// Demonstration data: credentials the simulator accepts and a few pick-list codes.
void SeedEprescriptionDemo(db::Connection& conn);

}  // namespace eprescription::social_security
