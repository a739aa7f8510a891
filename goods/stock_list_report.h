#pragma once
#include <functional>

#include "printing/report_request.h"

class TForm2;
namespace printing {
class ReportViewer;
}

// The goods screen's stock lists as a request to the report viewer: the report code of
// Edit8, the group and language choices, the barcode list's check box, whether the main
// window's service panel is shown, and the grid's rows.
printing::ReportRequest StockListRequest(TForm2* form, bool servicePanelShown);

// Sends the goods screen's stock lists to a viewer (the general viewer Form70).
void UseStockListViewer(printing::ReportViewer* viewer, std::function<bool()> servicePanelShown = {});
