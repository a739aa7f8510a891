#pragma once
#include <QString>
#include <QVariant>
#include <QVector>

// Spreadsheet files (.xlsx) written from a list the screen shows: one sheet, the column
// captions in bold on the first row, numbers as numbers, right to left.
namespace printing {

struct WorkbookColumn {
  enum Kind { Text, Integer, Decimal };
  QString caption;
  Kind kind = Text;
};

struct Workbook {
  QString sheetName = QStringLiteral("Sheet 1");
  QVector<WorkbookColumn> columns;
  QVector<QVector<QVariant>> rows;
};

// Writes the file; false with the reason (in Persian) in *error when it cannot.
bool WriteWorkbook(const Workbook& book, const QString& path, QString* error = nullptr);

// The file a folder chosen by the user gets: folder + name + ".xlsx", whether the
// folder's path ends in a separator or not.
QString WorkbookPath(const QString& folder, const QString& baseName);

}  // namespace printing
