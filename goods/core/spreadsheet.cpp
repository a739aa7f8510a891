/*
 * Reads one named worksheet of an .xls file into rows of text through FreeXL. ReadSheet opens the
 * file, finds the sheet by name, makes it the active one and then reads the header and the data
 * rows cell by cell. A failure at one of these steps ends the reading with a Persian message, so a
 * caller does not receive a partly read sheet.
 */
#include "goods/core/spreadsheet.h"

#include <freexl.h>

#include <QFile>
#include <cmath>

namespace goods {

namespace {

QString numberText(double d) {
  // Below 1e15 a whole double converts to qint64 exactly, so 125000.0 gives "125000". Other values
  // get ten decimals and lose the trailing zeros: 12.5 goes from "12.5000000000" to "12.5".
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
  QString t = QString::number(d, 'f', 10);
  while (t.endsWith('0')) t.chop(1);
  // The zero trimming stops at the decimal point, so the zeros of the whole part stay.
  if (t.endsWith('.')) t.chop(1);
  return t;
}

QString cellText(const FreeXL_CellValue& v) {
  switch (v.type) {
    case FREEXL_CELL_INT: return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE: return numberText(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    // FreeXL hands dates and times over as text, so they share the text branch.
    case FREEXL_CELL_TIME: return QString::fromUtf8(v.value.text_value);
    default: return {};
  }
}

// Closes the workbook on whichever return ReadSheet takes. It must not be copied, or both copies
// would close the same handle.
struct Handle {
  const void* h = nullptr;
  ~Handle() {
    if (h) freexl_close(h);
  }
};

}  // namespace

std::variant<Sheet, SheetError> ReadSheet(const QString& path, const QString& sheetName) {
  if (!QFile::exists(path)) return SheetError{QStringLiteral("پرونده «%1» پيدا نشد.").arg(path)};
  Handle file;
  if (freexl_open(QFile::encodeName(path).constData(), &file.h) != FREEXL_OK)
    return SheetError{QStringLiteral("پرونده «%1» صفحه گسترده (xls) خوانا نيست.").arg(path)};
  unsigned int sheets = 0;
  freexl_get_info(file.h, FREEXL_BIFF_SHEET_COUNT, &sheets);
  int index = -1;
  for (unsigned int i = 0; i < sheets && index < 0; ++i) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(file.h, (unsigned short)i, &name) == FREEXL_OK && name &&
        QString::fromUtf8(name) == sheetName)
      index = int(i);
  }
  if (index < 0) return SheetError{QStringLiteral("پرونده «%1» برگه «%2» ندارد.").arg(path, sheetName)};
  unsigned int rowCount = 0;
  unsigned short columnCount = 0;
  // The sheet must be selected first: the dimensions and the cell reads below refer to the active
  // worksheet.
  if (freexl_select_active_worksheet(file.h, (unsigned short)index) != FREEXL_OK ||
      freexl_worksheet_dimensions(file.h, &rowCount, &columnCount) != FREEXL_OK)
    return SheetError{QStringLiteral("برگه «%1» خوانا نيست.").arg(sheetName)};
  Sheet sheet;
  auto readRow = [&](unsigned int r) -> std::optional<QStringList> {
    QStringList cells;
    for (unsigned short c = 0; c < columnCount; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(file.h, r, c, &v) != FREEXL_OK) return std::nullopt;
      cells << cellText(v);
    }
    return cells;
  };
  if (rowCount == 0) return sheet;
  const std::optional<QStringList> header = readRow(0);
  if (!header) return SheetError{QStringLiteral("سطر 1 برگه «%1» خوانا نيست.").arg(sheetName)};
  for (int c = 0; c < header->size(); ++c) {
    const QString name = header->at(c).trimmed();
    // Trimming only decides whether the name is empty; a name that has text keeps its spaces. An
    // empty third column becomes "F3".
    sheet.columns << (name.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : header->at(c));
  }
  for (unsigned int r = 1; r < rowCount; ++r) {
    std::optional<QStringList> cells = readRow(r);
    if (!cells) return SheetError{QStringLiteral("سطر %1 برگه «%2» خوانا نيست.").arg(r + 1).arg(sheetName)};
    bool blank = true;
    for (const QString& c : *cells) blank = blank && c.trimmed().isEmpty();
    if (blank) continue;
    sheet.rows.push_back(std::move(*cells));
    // Pushed together with the row so that both vectors share an index. Blank rows are skipped but
    // still counted: r = 4 is recorded as row 5.
    sheet.rowNumbers.push_back(int(r) + 1);
  }
  return sheet;
}

}  // namespace goods
