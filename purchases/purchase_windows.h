#pragma once

class QWidget;
namespace db {
class Connection;
}

// Creates the purchase invoice screen Form5 on the program's connection; called once at
// start.
void CreatePurchaseWindows(db::Connection* conn, QWidget* parent = nullptr);
void DestroyPurchaseWindows();
