#pragma once
#include <QString>

#include "goods/core/labels.h"
#include "printing/report_layout.h"
#include "printing/report_renderer.h"

// The printed label sheets of the label printing window: every ticked label carries the
// registered code as a Code 39 barcode with the code under it (and, on the 4×4 sheet,
// the sale price).  One renderer draws them for the screen, the printer and a PDF.
namespace goods {

enum class LabelSheet { k3x10, k4x4Landscape, k4x4Portrait };

// The sheet's layout: a form on A4 with the places of all its labels.
printing::ReportLayout LabelSheetLayout(LabelSheet sheet);
LabelGrid LabelSheetGrid(LabelSheet sheet);

// The sheet with the given labels filled; the others stay blank.
printing::ReportDocument RenderLabelSheet(LabelSheet sheet, const LabelGrid& grid, const LabelCode& code,
                                          const QString& salePrice = QString());

}  // namespace goods
