/*
 * Limits what cell editors accept, commits an edit still open, and holds a table's current cell in
 * place. Both limiting functions install the same delegate and differ only in how a column number
 * becomes a length.
 */
#include "common/grid_cells.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QTimer>
#include <QStyledItemDelegate>
#include <algorithm>
#include <functional>

#include "db/column_widths.h"

namespace common {

namespace {

class ColumnWidthDelegate : public QStyledItemDelegate {
 public:
  ColumnWidthDelegate(std::function<int(int)> length, QObject* parent)
      : QStyledItemDelegate(parent), length_(std::move(length)) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      const int width = length_(index.column());
      // A length of 0 leaves the editor as Qt made it, since setMaxLength(0) would let nothing be
      // typed.
      if (width > 0) line->setMaxLength(width);
    }
    return editor;
  }

 private:
  std::function<int(int)> length_;
};

}  // namespace

void LimitCellsToColumns(QAbstractItemView* view, const QString& table, const QStringList& columns) {
  // Asked as each editor opens: the widths are known once the schema is declared.
  view->setItemDelegate(new ColumnWidthDelegate(
      [table, columns](int c) {
        return c < columns.size() && !columns[c].isEmpty() ? db::ColumnWidth(table, columns[c]) : 0;
      },
      view));
}

void LimitCells(QAbstractItemView* view, const QVector<int>& lengths) {
  view->setItemDelegate(new ColumnWidthDelegate([lengths](int c) { return c < lengths.size() ? lengths[c] : 0; }, view));
}

bool CommitOpenCell(QAbstractItemView* view) {
  QWidget* editor = QApplication::focusWidget();
  // The focus may sit on a control inside the editor, so the climb below ends at the viewport's
  // direct child, which the view knows as its editor.
  if (!editor || !view->viewport()->isAncestorOf(editor)) return false;
  // The view's own slots, as the delegate calls them when the cell is left with Enter.
  struct Slots : QAbstractItemView {
    using QAbstractItemView::closeEditor;
    using QAbstractItemView::commitData;
  };
  while (editor->parentWidget() && editor->parentWidget() != view->viewport()) editor = editor->parentWidget();
  (view->*&Slots::commitData)(editor);
  (view->*&Slots::closeEditor)(editor, QAbstractItemDelegate::NoHint);
  return true;
}

void KeepCurrentCell(QTableWidget* list, int row, int column, bool* quiet) {
  const auto putBack = [list, row, column, quiet] {
    if (row < 0 || row >= list->rowCount()) return;
    // Restores the earlier value of *quiet, so a caller that had it set already keeps it set.
    const QScopedValueRollback still(*quiet, true);
    list->setCurrentCell(row, std::max(0, column));
  };
  putBack();
  // The list as context drops the second run if the list is destroyed first; quiet must stay valid
  // until that run.
  QTimer::singleShot(0, list, putBack);
}

}  // namespace common
