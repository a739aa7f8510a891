/*
 * Turns a label sheet into a printable page in two halves that meet through field names alone.
 * LabelSheetLayout places the fields of every cell, and RenderLabelSheet puts values under the
 * same names into one header row, which the renderer then matches to the places. Both halves and
 * LabelSheetGrid start from GeometryOf, so the tick grid and the printed page agree on rows and
 * columns. A change to the numbering or naming in one half must be made in the other as well.
 */
#include "goods/label_sheets.h"

#include "printing/report_data.h"

namespace goods {

namespace {

// The header table the sheet's fields read (a name of our own: the rows are never stored).
const QString kLabelRow = QStringLiteral("LABELS");

struct SheetGeometry {
  int rows, columns;
  double pageWidth, pageHeight;  // millimetres
  double barcodeHeight, pointSize;
};

SheetGeometry GeometryOf(LabelSheet sheet) {
  switch (sheet) {
    case LabelSheet::k3x10: return {10, 3, 210, 297, 14, 9};
    case LabelSheet::k4x4Landscape: return {4, 4, 297, 210, 22, 10};
    case LabelSheet::k4x4Portrait: return {4, 4, 210, 297, 22, 10};
  }
  // Reached only by a value outside the enumeration, which is then given the 3x10 measures.
  return {10, 3, 210, 297, 14, 9};
}

}  // namespace

LabelGrid LabelSheetGrid(LabelSheet sheet) {
  const SheetGeometry g = GeometryOf(sheet);
  return LabelGrid(g.rows, g.columns);
}

printing::ReportLayout LabelSheetLayout(LabelSheet sheet) {
  const SheetGeometry g = GeometryOf(sheet);
  printing::ReportLayout l;
  l.id = sheet == LabelSheet::k3x10 ? QStringLiteral("C/BARCOD") : QStringLiteral("C/BARCOD4");
  l.titleFa = QStringLiteral("برچسب باركد");
  l.titleEn = QStringLiteral("Barcode labels");
  l.headerTables = {kLabelRow};
  l.rows = printing::RowSource::None;
  l.paper = printing::Paper::Custom;
  l.paperMm = QSizeF(g.pageWidth, g.pageHeight);
  // The page is divided without margins or gaps: 3x10 gives cells of 70 by 29.7 mm, the landscape
  // 4x4 gives 74.25 by 52.5 mm.
  const double cellW = g.pageWidth / g.columns, cellH = g.pageHeight / g.rows;
  const bool withPrice = sheet != LabelSheet::k3x10;
  for (int n = 1; n <= g.rows * g.columns; ++n) {
    // Labels count from 1, row by row: on a 4x4 sheet label 6 falls in row 1, column 1 (both from
    // 0) and owns the fields B11, B12 and P6.
    const int row = (n - 1) / g.columns, column = (n - 1) % g.columns;
    const double x = column * cellW + cellW * 0.1, y = row * cellH + cellH * 0.12;
    const double w = cellW * 0.8;
    printing::PlacedField bars;
    bars.name = QStringLiteral("B%1").arg(2 * n - 1);
    bars.kind = printing::PlacedField::Code39;
    bars.xMm = x;
    bars.yMm = y;
    bars.widthMm = w;
    bars.heightMm = g.barcodeHeight;
    l.placed.append(bars);
    printing::PlacedField text;
    text.name = QStringLiteral("B%1").arg(2 * n);
    text.xMm = x;
    text.yMm = y + g.barcodeHeight + 1;
    text.widthMm = w;
    text.pointSize = g.pointSize;
    text.align = Qt::AlignHCenter;
    l.placed.append(text);
    if (withPrice) {
      printing::PlacedField price = text;
      price.name = QStringLiteral("P%1").arg(n);
      price.yMm = text.yMm + 6;
      l.placed.append(price);
    }
  }
  return l;
}

printing::ReportDocument RenderLabelSheet(LabelSheet sheet, const LabelGrid& grid, const LabelCode& code,
                                          const QString& salePrice) {
  const printing::ReportLayout layout = LabelSheetLayout(sheet);
  printing::ReportData data;
  QVariantMap row;
  // A code that was not accepted leaves the row empty, so the sheet comes out with its places but
  // no values.
  if (code.outcome == LabelCode::kAccepted) {
    const QString price = salePrice.trimmed().isEmpty() ? QString()
                                                        : QStringLiteral("قيمت فروش: ") + salePrice.trimmed();
    for (int n : grid.tickedLabels()) {
      row.insert(QStringLiteral("B%1").arg(2 * n - 1), code.barcodeText());
      row.insert(QStringLiteral("B%1").arg(2 * n), code.code);
      // The 3x10 layout has no P places, so a price passed for that sheet has nowhere to appear.
      if (!price.isEmpty()) row.insert(QStringLiteral("P%1").arg(n), price);
    }
  }
  data.headers.insert(printing::HeaderKey(kLabelRow), row);
  return printing::RenderReport(layout, data);
}

}  // namespace goods
