#pragma once

class QLabel;
class QWidget;

namespace db {
class Connection;
}

// The hospital screen with its message windows, created at start beside the other
// screens and kept; the main window's link to it.
namespace hospital {

void CreateHospitalWindows(db::Connection* conn);
void DestroyHospitalWindows();

}  // namespace hospital
