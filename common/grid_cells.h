#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

class QAbstractItemView;

// Cells of the lists that are tables of their own (QTableWidget), not bound to a dataset.
namespace common {

// Each column's cell editor takes at most the width of the text column it is written
// into (db::ColumnWidth of table.columns[i]); a column named empty, or one with no width,
// is not limited.  Pasted text is cut as well.
void LimitCellsToColumns(QAbstractItemView* view, const QString& table, const QStringList& columns);
// The same with each column's length given (0: not limited), for a list whose rule is
// narrower than its table's column.
void LimitCells(QAbstractItemView* view, const QVector<int>& lengths);

// A cell still being typed in puts its text into the list and closes; false when no cell
// editor was open.  For a post pressed while the typing goes on.
bool CommitOpenCell(QAbstractItemView* view);

}  // namespace common
