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

// The main window's link "نسخه پيچي بيمارستاني": a click, while the link is enabled,
// shows the hospital screen over the main window; the screen's cancel brings the main
// window back.
void WireHospitalLink(QLabel* link, QWidget* mainWindow);

}  // namespace hospital
