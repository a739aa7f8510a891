#pragma once

class QWidget;
namespace db {
class Connection;
}

// The dispensing screen's windows: the screen Form29 and its price and code dialogs,
// created once at start on the program's connection.
void CreateDispensingWindows(db::Connection* conn, QWidget* parent = nullptr);
void DestroyDispensingWindows();

// The main window's F1 entry: prepares the dispensing screen (the operator's unfinished
// lines deleted, fields and panels reset, options and this workstation's settings
// loaded) and shows it.
void OpenDispensingScreen();
