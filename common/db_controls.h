#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QComboBox>
#include <functional>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVector>
#include <vector>

#include "db/dataset.h"

// Data-aware controls: an edit bound to one column of a dataset's current row, and a
// grid over a dataset's rows whose selected row is the dataset's current row.
namespace common {

// The width of the text column a dataset's field writes (db::ColumnWidth of the
// dataset's key table, or of the one table its statement reads), 0 when it has none.
int BoundWidth(const db::Dataset* dataset, const QString& column);

// An edit that is not bound but whose text is written into table.column takes at most
// the column's width; its caption names the field in the message about a text too long.
void LimitToColumn(QLineEdit* edit, const QString& table, const QString& column, const QString& caption = {});

// The link of one control to one column of a dataset's current row: it tells the
// control to show the row's value whenever the row, the rows or the values change, and
// writes what the user enters into the row's buffer.
class DataLink : public QObject {
  Q_OBJECT
 public:
  DataLink(QObject* owner, std::function<void(const QString&)> show);
  void setDataSource(db::Dataset* dataset, const QString& column);
  db::Dataset* dataset() const { return dataset_; }
  const QString& column() const { return column_; }
  // The current row's value as text ("" without a row).
  QString currentText() const;
  // Writes a value into the current row.  With startEdit, a row in browse state is put
  // into edit first (and an empty dataset gets a new row); without it, only a row
  // already being edited or inserted takes the value.  A read-only dataset takes
  // nothing: the typed text stays in the field alone.
  void write(const QString& text, bool startEdit);
  void reload();

 private:
  QPointer<db::Dataset> dataset_;
  QString column_;
  std::function<void(const QString&)> show_;
  bool busy_ = false;
};

class DBEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit DBEdit(QWidget* parent = nullptr);
  // The edit takes at most the width of the column it writes (a stored text already
  // longer is shown whole); a smaller maximum length the screen sets stays.
  void setDataSource(db::Dataset* dataset, const QString& column);
  db::Dataset* dataset() const { return link_.dataset(); }
  const QString& column() const { return link_.column(); }

 private:
  void showValue(const QString& text);
  DataLink link_;
  QMetaObject::Connection opened_;
  int appliedLimit_ = 32767;  // the maximum length this edit last took from its column
  int screenLimit_ = 0;       // a maximum length the screen set itself (0: none)
};

// A list bound to one column: it shows the row's value (a stored value outside the list
// is added to it) and writes a choice, or typed text when editable, into a row that is
// being edited or inserted.
class DBComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit DBComboBox(QWidget* parent = nullptr);
  // An editable list takes typed text up to the width of the column it writes.
  void setDataSource(db::Dataset* dataset, const QString& column);
  db::Dataset* dataset() const { return link_.dataset(); }
  const QString& column() const { return link_.column(); }

 private:
  void showValue(const QString& text);
  DataLink link_;
  bool showing_ = false;
};

// Columns of a grid: the dataset column and its caption.  The field kRowNumberField is
// the row's position in the list, counted from 1.
inline const QString kRowNumberField = QStringLiteral("#row");
struct GridColumn {
  QString field;
  QString caption;
  int width = -1;
};

// How a grid's cells are edited in place.  The typed value goes into the dataset's
// pending row; the dataset's post (its navigator, moving to another row) writes it.
enum class CellEditing {
  kNone,          // never: the grid only shows the rows
  kWhileEditing,  // once the current row was put into edit or insert (by a navigator)
  kDirect,        // typing in a cell starts the edit of its row
};

class DatasetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit DatasetModel(QObject* parent = nullptr);
  // Cells of the columns not named in readOnlyFields become editable as mode says.
  void setCellEditing(CellEditing mode, QStringList readOnlyFields = {});
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  void setDataset(db::Dataset* dataset);
  void setColumns(QVector<GridColumn> columns);  // empty: every column of the dataset
  // The width of the text column a grid column writes (0: none); a longer text typed into
  // a cell is refused with a message naming the column.
  int textWidth(int column) const;
  // The dataset column a grid column shows ("" past the columns).
  QString fieldName(int column) const;
  // The font colour of a row, chosen from its values (invalid: the grid's own).
  using RowColour = std::function<QColor(db::Dataset&, int row)>;
  void setRowColour(RowColour colour) { rowColour_ = std::move(colour); }
  db::Dataset* dataset() const { return dataset_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  int fieldOf(int column) const;
  QPointer<db::Dataset> dataset_;
  QVector<GridColumn> columns_;
  RowColour rowColour_;
  int rows_ = 0;
  CellEditing editing_ = CellEditing::kNone;
  QStringList readOnly_;
};

// The cells of a grid bound to a dataset: a cell's editor takes at most the width of the
// text column it writes (DatasetModel::textWidth), so a longer text is neither typed nor
// pasted.  A grid's own delegate (its colours, its texts) derives from it.
class BoundCells : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class DBGrid : public QTableView {
  Q_OBJECT
 public:
  explicit DBGrid(QWidget* parent = nullptr);
  void setDataSource(db::Dataset* dataset, QVector<GridColumn> columns = {});
  db::Dataset* dataset() const { return model_->dataset(); }
  DatasetModel* datasetModel() const { return model_; }
  // In-place editing of the cells (none by default); Esc drops the pending row's change,
  // once its post was refused only after "بله".
  void setCellEditing(CellEditing mode, QStringList readOnlyFields = {});
  // A cell's editor is open (the Enter that closes it reaches the grid as well).
  bool cellEditorOpen() const { return state() == QAbstractItemView::EditingState; }
  // The text in an open cell editor goes into the row and the editor closes.  Every post
  // of the bound dataset does this first (from the navigator's post, a screen's own post
  // or a key), so a value still being typed is never left out of what is written.
  void commitCellEditor();
  void setRowColour(DatasetModel::RowColour colour) { model_->setRowColour(std::move(colour)); }

 protected:
  void changeEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void followDataset(int row);
  // Column widths: the designed width grown with the font, and never narrower than the
  // column's caption.
  void fitColumns();
  DatasetModel* model_;
  QVector<GridColumn> columns_;
  qreal designFontHeight_ = 0;
  bool syncing_ = false;
  bool committing_ = false;
};

// Before a list bound to a dataset is closed or read again: a row still being edited or
// inserted is posted.  A refusal asks whether to drop it, its reason first; "خير" keeps the
// row as typed and the list as it is, "بله" cancels the row.  then runs once every list's
// row is stored or dropped (at once when none is pending).  A failure of the database is
// shown and leaves the row as typed.
void SettleRows(QWidget* over, std::vector<db::Dataset*> lists, std::function<void()> then);
// A list's cancel (its navigator's "x", Esc): the row being edited or inserted is dropped;
// once its post was refused, only after "بله" ("خير" keeps it as typed).
void DropRow(QWidget* over, db::Dataset* list);

}  // namespace common
