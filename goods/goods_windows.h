#pragma once

class QWidget;
namespace db {
class Connection;
}

// Creates the goods catalogue's windows (the goods screen Form2, the confirmation Form4,
// the duplicate notice Form7) on the program's connection; called once at start.
void CreateGoodsWindows(db::Connection* conn, QWidget* parent = nullptr);
