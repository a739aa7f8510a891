#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

// Price lists arrive as spreadsheet files (.xls).  A sheet is read whole into texts: the
// first row names the columns (its text, or "F" and the column's number, from 1, where
// the first-row cell is empty), every further row that is not blank is a data row.
// Numbers read as plain digit texts ("125000", "12.5"), never with exponents or group
// separators.
namespace goods {

struct Sheet {
  QStringList columns;
  std::vector<QStringList> rows;      // one text per column
  std::vector<int> rowNumbers;        // the spreadsheet's row number of each (header = 1)

  // The column's index, or -1.
  int column(const QString& name) const { return int(columns.indexOf(name)); }
  QString cell(size_t row, int column) const {
    return column >= 0 && column < rows[row].size() ? rows[row][column] : QString();
  }
};

struct SheetError {
  QString message;  // Persian
};

// Reads one sheet of a file by its name.
std::variant<Sheet, SheetError> ReadSheet(const QString& path, const QString& sheetName);

}  // namespace goods
