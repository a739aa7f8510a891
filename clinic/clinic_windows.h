#pragma once

namespace db {
class Connection;
}

// The clinic's windows, created at start beside the others and kept.
namespace clinic {

void CreateClinicWindows(db::Connection* conn);
void DestroyClinicWindows();

}  // namespace clinic
