#pragma once

#include <QtCore/qnamespace.h>

class QLabel;
class QWidget;

namespace common {
class FunctionKeys;
}

namespace db {
class Connection;
}

// The hospital screen with its message windows, created at start beside the other
// screens and kept; the main window's link to it.
namespace hospital {

void CreateHospitalWindows(db::Connection* conn);
void DestroyHospitalWindows();

// The main window's link "نسخه پيچي بيمارستاني": a click, or the main window's key
// Shift+F1 (given, with the other entries' keys, in keys), while the link is enabled,
// shows the hospital screen over the main window; the screen's cancel brings the main
// window back.
void WireHospitalLink(QLabel* link, QWidget* mainWindow, common::FunctionKeys* keys = nullptr);

// The key of the main window's hospital link.
inline constexpr int kHospitalLinkKey = int(Qt::Key_F1) | int(Qt::ShiftModifier);

}  // namespace hospital
