/*
 * Builds a workbook from the sales card's columns and rows and writes it into the given folder.
 */
#include "dispensing/goods_sales_card_export.h"

#include "printing/workbook.h"

namespace dispensing {

QString ExportSalesCard(db::Connection& conn, const archive::SalesCardRange& range, const QString& folder,
                        QString* error) {
  printing::Workbook book;
  for (const archive::SalesCardExportColumn& c : archive::SalesCardExportColumns())
    book.columns.push_back({c.caption, c.number ? printing::WorkbookColumn::Decimal : printing::WorkbookColumn::Text});
  // The cells of each row must follow the order of the columns pushed above.
  book.rows = archive::SalesCardExportRows(conn, range);
  const QString path = printing::WorkbookPath(folder, archive::kSalesCardWorkbook);
  // A failed write gives an empty path.
  if (!printing::WriteWorkbook(book, path, error)) return {};
  return path;
}

}  // namespace dispensing
