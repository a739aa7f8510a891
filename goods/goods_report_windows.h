#pragma once
#include <QString>

class QLabel;
class QWidget;
class TForm2;
namespace db {
class Connection;
}

// The windows of the goods reports, labels and price update: the stock card panel on
// the goods screen, the label windows Form96 and Form95, the calculations window
// Form126 and the price update window Form130.
void CreateGoodsReportWindows(TForm2* goodsScreen, db::Connection* conn, QWidget* parent = nullptr);
void DestroyGoodsReportWindows();

// The main window's F2: the calculations window with today's date in its end dates.
void OpenCalculations(const QString& today);
// The main window's link "بروزرساني قيمتها": shows Form130 and disables the main window
// until it closes.
void WirePriceUpdateLink(QLabel* link, QWidget* mainWindow);
