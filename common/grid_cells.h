#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

class QAbstractItemView;
class QTableWidget;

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

// Puts the list's current cell back on (row, column), at once and again when the move under
// way (a key, a click) has ended, which would otherwise leave the highlight on the row moved
// to: a row whose storing was refused stays current and highlighted.  *quiet is set while the
// list is moved back, for the list's own handler of a moved row.
void KeepCurrentCell(QTableWidget* list, int row, int column, bool* quiet);

}  // namespace common
