#pragma once

namespace db {
class Connection;
}

// The clinic's windows, created at start beside the others and kept.
namespace clinic {

void CreateClinicWindows(db::Connection* conn);
void DestroyClinicWindows();
// Creates the referral letters and the patient files and wires the reception's hand-overs
// to them (the reception must exist).
void WireReceptionHandOvers(db::Connection* conn);

}  // namespace clinic
