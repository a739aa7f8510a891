/*
 * Binds Qt widgets to the rows of a db::Dataset: single fields through DataLink, whole lists
 * through DatasetModel and DBGrid. A signal of the dataset makes the control show its value again,
 * and what the user enters goes back through DataLink::write or DatasetModel::setData into the
 * pending row, which a later post stores. The flags busy_, showing_, syncing_ and committing_ keep
 * these two directions from setting each other off. Column widths come from the database side and
 * limit the editors, while captions go to it, so that a refusal can name the field. SettleRows and
 * DropRow deal with a row still pending before its list is closed or its change dropped.
 */
#include "common/db_controls.h"
#include "common/window_owner.h"

#include <QBrush>
#include <QFontMetrics>

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "common/message_window.h"
#include "db/column_captions.h"
#include "db/column_widths.h"
#include "db/connection.h"
#include "db/db_error.h"

namespace common {

// 0 means "no limit known", and callers then leave the text unlimited. The dataset's key table
// decides when it has one; otherwise the table is read out of the SQL text, provided the statement
// clearly has a single source.
int BoundWidth(const db::Dataset* dataset, const QString& column) {
  if (!dataset || column.isEmpty()) return 0;
  QString table = dataset->keyTable();
  if (table.isEmpty()) {
    // A statement that reads one table and joins no other.
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+(\"[^\"]+\"|[A-Za-z_][A-Za-z0-9_]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Any of these means the column may come from another table than the first, so no width is
    // claimed: "FROM a, b" is caught by the comma, "FROM (SELECT" by the bracket.
    static const QRegularExpression other(QStringLiteral("\\b(JOIN|UNION)\\b|\\bFROM\\s+\\S+\\s*,|\\(\\s*SELECT\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(dataset->sql());
    if (!m.hasMatch() || other.match(dataset->sql()).hasMatch()) return 0;
    table = m.captured(1);
    // The pattern captures a quoted name with its quotes: "Sale" is 6 characters long, and mid(1,
    // 4) leaves Sale.
    if (table.startsWith('"')) table = table.mid(1, table.size() - 2);
  }
  return db::ColumnWidth(table, column);
}

void LimitToColumn(QLineEdit* edit, const QString& table, const QString& column, const QString& caption) {
  const int width = db::ColumnWidth(table, column);
  // 32767 is QLineEdit's own default, so a column without a width also lifts a limit left by an
  // earlier call.
  edit->setMaxLength(width > 0 ? width : 32767);
  if (!caption.isEmpty()) db::SetColumnCaption(table, column, caption);
  edit->setProperty(kWrittenColumn, QString(table + QLatin1Char('.') + column));
}

// A QPlainTextEdit has no maximum length of its own, so the text is cut back after each change
// instead. The width is read once, here; a column without one gets no handler at all.
void LimitToColumn(QPlainTextEdit* box, const QString& table, const QString& column, const QString& caption) {
  if (!caption.isEmpty()) db::SetColumnCaption(table, column, caption);
  box->setProperty(kWrittenColumn, QString(table + QLatin1Char('.') + column));
  const int width = db::ColumnWidth(table, column);
  if (width <= 0) return;
  // The box is also the context of the connection, which ends with it, so the captured pointer is
  // not used after the box is gone.
  QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, width] {
    const QString text = box->toPlainText();
    const int excess = db::TextLength(text) - width;
    if (excess <= 0) return;
    // What was just typed or pasted ends at the cursor: its end is cut off there, the
    // text before and after it stays.  (A character outside the basic plane is two
    // units, one character.)
    QTextCursor c = box->textCursor();
    // With width 5, "XY" pasted after "ab" in "abcde" gives "abXYcde": the excess is 2, the cursor
    // stands at 4, start walks back to 2 and "XY" goes.
    int end = c.position(), start = end;
    for (int chars = 0; chars < excess && start > 0; ++chars) start -= (start >= 2 && text[start - 1].isLowSurrogate()) ? 2 : 1;
    // The cursor stands at 0, for instance after the text was set by the program. When fewer
    // characters than the excess precede the cursor, those go first, and the change signal brings
    // the rest here on the next pass.
    if (end - start <= 0) {  // nothing before the cursor: the end of the text goes
      end = int(text.size());
      start = end;
      for (int chars = 0; chars < excess && start > 0; ++chars) start -= (start >= 2 && text[start - 1].isLowSurrogate()) ? 2 : 1;
    }
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.removeSelectedText();  // the change comes back here, within the width
    box->setTextCursor(c);
  });
}

namespace {

// A caption as a label shows it, without its colon and extra blanks.
QString CaptionText(const QLabel* l) {
  QString t = l->text();
  t.remove(QLatin1Char(':'));
  return t.simplified();
}

// Null for an empty grid cell, a spacer, a nested layout or a widget that is no label, so callers
// can pass whatever itemAt returns.
QLabel* LabelItem(QLayoutItem* item) { return item && item->widget() ? qobject_cast<QLabel*>(item->widget()) : nullptr; }

// The caption beside a field in the layout that holds it: the label before it in its row
// (the one on its right, right to left), else the one after it.
QString CaptionInLayout(QLayout* layout, QWidget* field) {
  if (!layout) return {};
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    const int at = grid->indexOf(field);
    // indexOf knows only the items held directly by this layout; a field inside a nested one gives
    // -1 and is looked for by the recursion at the end.
    if (at >= 0) {
      int row, col, rows, cols;
      grid->getItemPosition(at, &row, &col, &rows, &cols);
      // The second candidate lies past the field's whole span: a field at column 1 spanning 2
      // columns is checked against columns 0 and 3.
      for (const int c : {col - 1, col + cols})
        if (c >= 0 && c < grid->columnCount())
          if (QLabel* l = LabelItem(grid->itemAtPosition(row, c)); l && !CaptionText(l).isEmpty()) return CaptionText(l);
      return {};
    }
  } else if (const int at = layout->indexOf(field); at >= 0) {
    // At either end of the layout one index lies outside it; itemAt then gives null, which
    // LabelItem accepts.
    for (const int i : {at - 1, at + 1})
      if (QLabel* l = LabelItem(layout->itemAt(i)); l && !CaptionText(l).isEmpty()) return CaptionText(l);
    return {};
  }
  for (int i = 0; i < layout->count(); ++i)
    if (QLayout* inner = layout->itemAt(i)->layout())
      if (const QString c = CaptionInLayout(inner, field); !c.isEmpty()) return c;
  return {};
}

// The caption a screen shows for a field: a label that names it as its buddy, else the
// label beside it.
QString FieldCaption(QWidget* field) {
  if (!field) return {};
  // A buddy is an explicit statement of which field a label belongs to, so it wins over position,
  // wherever in the window the label stands.
  for (QLabel* l : field->window()->findChildren<QLabel*>())
    if (l->buddy() == field && !CaptionText(l).isEmpty()) return CaptionText(l);
  // The climb ends with the window itself: the parent of a dialog is another screen, whose labels
  // say nothing about this field.
  for (QWidget* p = field->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
    if (const QString c = CaptionInLayout(p->layout(), field); !c.isEmpty()) return c;
  return {};
}

// Every data-aware control's link, newest last: the fields a width refusal may name.
QVector<QPointer<DataLink>>& Links() {
  // A static inside the function exists from the first call on, whichever control is built first.
  // The QPointers turn null when a link is destroyed, so links need not take themselves out.
  static QVector<QPointer<DataLink>> links;
  return links;
}

// The caption of the field bound to table.column: one on the screen the operator is on
// first, then one shown, then any.
QString LinkedCaption(const QString& table, const QString& column) {
  QVector<QPointer<DataLink>>& links = Links();
  // Clears out the links destroyed since the last call; the loop below relies on it when it
  // dereferences every entry.
  links.removeAll(nullptr);
  QString shown, any;
  // Backwards, so that among equally good fields the newest one gives the caption.
  for (auto it = links.crbegin(); it != links.crend(); ++it) {
    const DataLink* link = *it;
    auto* field = qobject_cast<QWidget*>(link->parent());
    if (!field || !link->dataset() || link->column().compare(column, Qt::CaseInsensitive) != 0) continue;
    if (link->dataset()->keyTable().compare(table, Qt::CaseInsensitive) != 0) continue;
    const bool visible = field->isVisible();
    // A hidden field can serve only as the last resort; once there is one, the search through its
    // window's labels is spared.
    if (!visible && !any.isEmpty()) continue;
    const QString caption = FieldCaption(field);
    if (caption.isEmpty()) continue;
    if (visible && field->window()->isActiveWindow()) return caption;
    if (visible && shown.isEmpty()) shown = caption;
    if (any.isEmpty()) any = caption;
  }
  return shown.isEmpty() ? any : shown;
}

}  // namespace

DataLink::DataLink(QObject* owner, std::function<void(const QString&)> show) : QObject(owner), show_(std::move(show)) {
  // The initialiser of a static runs once, so the first link built installs the resolver and later
  // ones skip it.
  static const bool resolving = [] {
    db::SetCaptionResolver(&LinkedCaption);
    return true;
  }();
  Q_UNUSED(resolving);
  Links().append(this);
}

// The old dataset's signals are cut first; otherwise it would go on refreshing this control, and
// binding the same dataset twice would reload twice for each change. A null dataset unbinds the
// control and shows an empty text.
void DataLink::setDataSource(db::Dataset* dataset, const QString& column) {
  if (dataset_) disconnect(dataset_, nullptr, this, nullptr);
  dataset_ = dataset;
  column_ = column;
  if (dataset_) {
    connect(dataset_, &db::Dataset::currentChanged, this, &DataLink::reload);
    connect(dataset_, &db::Dataset::rowsReset, this, &DataLink::reload);
    connect(dataset_, &db::Dataset::rowValuesChanged, this, &DataLink::reload);
  }
  reload();
}

QString DataLink::currentText() const {
  if (dataset_ && dataset_->isOpen() && dataset_->recNo() >= 0 && dataset_->hasField(column_)) return dataset_->text(column_);
  return QString();
}

void DataLink::reload() {
  // Set while write() is storing a value: the dataset's change signal would otherwise put the text
  // back into the field under the user's cursor. It also stops a control that reports the shown
  // text as a change from writing it back.
  if (busy_) return;
  busy_ = true;
  show_(currentText());
  busy_ = false;
}

void DataLink::write(const QString& text, bool startEdit) {
  if (busy_ || !dataset_ || !dataset_->isOpen() || !dataset_->hasField(column_)) return;
  const bool editing = dataset_->state() == db::Dataset::Edit || dataset_->state() == db::Dataset::Insert;
  if (!editing && (!startEdit || !dataset_->isWritable())) return;  // a read-only row: the text stays in the field
  busy_ = true;
  if (!editing) {
    // Without a current row there is nothing to edit, so typing into an empty list begins a new
    // row.
    if (dataset_->recNo() < 0) dataset_->append();
    else dataset_->edit();
  }
  // Looked at again because append() or edit() has run in between; without a current row there is
  // nowhere to put the value.
  if (dataset_->recNo() >= 0) dataset_->setValue(column_, text);
  busy_ = false;
}

// textEdited comes from the user's typing and not from setText, so showing a value starts no edit.
// The link is a member and also a child of the edit; being destroyed before the QObject base, it
// leaves the list of children in time and is not deleted twice.
DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), link_(this, [this](const QString& t) { showValue(t); }) {
  connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { link_.write(t, true); });
}

void DBEdit::setDataSource(db::Dataset* dataset, const QString& column) {
  link_.setDataSource(dataset, column);
  // The key table is taken when the dataset opens: the width is looked at again then.
  disconnect(opened_);
  // This connection belongs to the edit and not to its link, so the link's own disconnect does not
  // reach it; the handle kept in opened_ is what removes it on the next binding.
  if (dataset) opened_ = connect(dataset, &db::Dataset::opened, this, [this] { showValue(link_.currentText()); });
  showValue(link_.currentText());
}

// Sets the maximum length before the text, since QLineEdit cuts a text to the limit in force. The
// limit is the column's width, stretched to a longer stored text and then capped by the screen's
// own limit.
void DBEdit::showValue(const QString& t) {
  const int width = BoundWidth(link_.dataset(), link_.column());
  // A stored text longer than the column (kept by SQLite before widths were checked) is
  // shown whole rather than cut unseen; the write then refuses it with a message.
  int limit = width > 0 ? qMax(width, int(t.size())) : 32767;
  const int current = maxLength();
  // A maximum other than the one last applied here must have been set from outside. With 20
  // applied and 10 found, 10 is remembered as the screen's and caps every later limit; setting
  // 32767 from outside removes the cap.
  if (current != appliedLimit_) screenLimit_ = current == 32767 ? 0 : current;  // set by the screen since
  if (screenLimit_ > 0 && screenLimit_ < limit) limit = screenLimit_;
  if (current != limit) setMaxLength(limit);
  appliedLimit_ = limit;
  // Setting an equal text would still move the cursor to the end and clear the undo history.
  if (t != text()) setText(t);
}

void DBComboBox::setDataSource(db::Dataset* dataset, const QString& column) {
  link_.setDataSource(dataset, column);
  // Only an editable list has a line edit. The width is read at binding time, unlike DBEdit, which
  // looks again when the dataset opens.
  if (lineEdit()) {
    const int width = BoundWidth(dataset, column);
    lineEdit()->setMaxLength(width > 0 ? width : 32767);
  }
}

// currentTextChanged also fires when the program changes the text, so showing_ tells a shown value
// from a choice. With startEdit false, a choice made while the row is only browsed is not written.
DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent), link_(this, [this](const QString& t) { showValue(t); }) {
  connect(this, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (!showing_) link_.write(t, false);
  });
}

void DBComboBox::showValue(const QString& t) {
  showing_ = true;
  if (isEditable()) {
    if (currentText() != t) setEditText(t);
  } else {
    int i = findText(t);
    // setCurrentIndex can show only what is in the list, so an unknown stored value is added, and
    // it stays there for later rows. An empty value that is not in the list leaves -1, which
    // selects nothing.
    if (i < 0 && !t.isEmpty()) {
      addItem(t);
      i = count() - 1;
    }
    setCurrentIndex(i);
  }
  showing_ = false;
}

namespace {
// A failed post met while the view handles an event: reported once the event is over, a
// refused row as a message, any other failure in the standard error box.
void ReportLater(QObject* context, QWidget* parent, const db::DbError& e) {
  // Everything needed is copied out now, the exception's type included: the exception ends with
  // the caller's catch block, before the timer fires.
  const QString message = e.message();
  const QString details = e.details();
  const bool refused = dynamic_cast<const db::RowRefused*>(&e) != nullptr;
  const bool unexpected = e.unexpected();
  // With context as the receiver, the report is dropped if that object is destroyed before the
  // event loop gets to it.
  QTimer::singleShot(0, context, [parent, message, details, refused, unexpected] {
    QWidget* p = parent ? parent : MainWindow();
    if (refused) ShowMessage(p, message);
    else ShowErrorBox(p, unexpected ? message + QLatin1Char('\n') + QString::fromUtf8(kNothingWritten) : message, details);
  });
}
}  // namespace

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

// rows_ is the row count the view has been told of, not the dataset's live one. It changes only
// between a begin and end call, as Qt's model contract demands.
void DatasetModel::setDataset(db::Dataset* dataset) {
  beginResetModel();
  if (dataset_) disconnect(dataset_, nullptr, this, nullptr);
  dataset_ = dataset;
  rows_ = dataset_ ? dataset_->fetchedCount() : 0;
  if (dataset_) {
    connect(dataset_, &db::Dataset::rowsReset, this, [this] {
      beginResetModel();
      rows_ = dataset_->fetchedCount();
      endResetModel();
    });
    // Only rows past the known count are announced: with 50 rows known and last 99, rows 50 to 99
    // are inserted and rows_ becomes 100. A range already counted is ignored.
    connect(dataset_, &db::Dataset::rowsFetched, this, [this](int, int last) {
      if (last + 1 <= rows_) return;
      beginInsertRows({}, rows_, last);
      rows_ = last + 1;
      endInsertRows();
    });
    connect(dataset_, &db::Dataset::rowValuesChanged, this, [this](int row) {
      // A row the view has not been told of yet has no index to refresh.
      if (row >= 0 && row < rows_) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
  }
  endResetModel();
}

void DatasetModel::setColumns(QVector<GridColumn> columns) {
  beginResetModel();
  columns_ = std::move(columns);
  endResetModel();
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DatasetModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !dataset_) return 0;
  return columns_.isEmpty() ? dataset_->fieldNames().size() : columns_.size();
}

// Without a column list, grid columns and dataset fields share their numbering; with one, the
// field is looked up by name.
int DatasetModel::fieldOf(int column) const {
  if (!dataset_) return -1;
  return columns_.isEmpty() ? column : dataset_->fieldIndex(columns_.value(column).field);
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
  // Asked for while the view paints. A database error is swallowed here, since an exception must
  // not pass through Qt's event handling; the row then keeps the grid's own colour.
  if (role == Qt::ForegroundRole && rowColour_ && dataset_ && dataset_->isOpen() && index.isValid()) {
    try {
      const QColor c = rowColour_(*dataset_, index.row());
      return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    } catch (const db::DbError&) {
      return {};
    }
  }
  if (!dataset_ || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  // Answered before fieldOf, because the row number is not a field of the dataset. It follows the
  // position: row 0 shows "1".
  if (!columns_.isEmpty() && columns_.value(index.column()).field == kRowNumberField) return QString::number(index.row() + 1);
  try {
    // Display and edit roles give the same text; setData compares against it to tell whether a
    // cell was changed.
    return db::Dataset::displayText(dataset_->valueAt(index.row(), fieldOf(index.column())));
  } catch (const db::DbError&) {
    return QString();  // the failure is reported where the rows are fetched
  }
}

void DatasetModel::setCellEditing(CellEditing mode, QStringList readOnlyFields) {
  editing_ = mode;
  readOnly_ = std::move(readOnlyFields);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  // These conditions hold in every editing mode; the mode itself is looked at last. setData asks
  // flags() too, so a cell that is not editable cannot be written by another path.
  if (editing_ == CellEditing::kNone || !dataset_ || !index.isValid() || !dataset_->isWritable()) return f;
  const QString field = columns_.isEmpty() ? dataset_->fieldNames().value(index.column()) : columns_.value(index.column()).field;
  if (field == kRowNumberField || readOnly_.contains(field, Qt::CaseInsensitive)) return f;
  // In kWhileEditing mode only the row held in edit or insert qualifies; the cells of the other
  // rows stay closed.
  const bool pending = (dataset_->state() == db::Dataset::Edit || dataset_->state() == db::Dataset::Insert) &&
                       dataset_->recNo() == index.row();
  if (editing_ == CellEditing::kDirect || pending) f |= Qt::ItemIsEditable;
  return f;
}

QString DatasetModel::fieldName(int column) const {
  if (!dataset_) return {};
  return columns_.isEmpty() ? dataset_->fieldNames().value(column) : columns_.value(column).field;
}

// Asking for the width also registers the grid's caption for the column, so a later refusal of a
// long text can name it as the grid does. It therefore has to be called before TextTooLong is
// thrown, as setData does.
int DatasetModel::textWidth(int column) const {
  if (!dataset_) return 0;
  const QString field = fieldName(column);
  if (field == kRowNumberField) return 0;
  if (!columns_.isEmpty() && !columns_.value(column).caption.isEmpty() && !dataset_->keyTable().isEmpty())
    db::SetColumnCaption(dataset_->keyTable(), field, columns_.value(column).caption);
  return BoundWidth(dataset_, field);
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  // Opening a cell and leaving it unchanged must not put a browsed row into edit. In a row already
  // pending, an equal value still goes through.
  if (data(index, Qt::EditRole) == value && dataset_->state() == db::Dataset::Browse) return false;
  try {
    // A text longer than its column (an editor of the screen's own, or pasted) is refused
    // here, before the row is touched.
    if (value.typeId() == QMetaType::QString) {
      const int width = textWidth(index.column());
      if (width > 0 && db::TextLength(value.toString()) > width) {
        throw db::TextTooLong(dataset_->keyTable(), fieldName(index.column()), width, db::TextLength(value.toString()));
      }
    }
    // The move comes before the state is looked at: it may post another row's pending change, and
    // after it the state is that of the target row. If that post is refused, the exception skips
    // the write and the cell keeps its old value.
    if (dataset_->recNo() != index.row()) dataset_->moveTo(index.row());
    if (dataset_->state() == db::Dataset::Browse) dataset_->edit();
    dataset_->setValue(columns_.isEmpty() ? dataset_->fieldNames().value(index.column()) : columns_.value(index.column()).field,
                       value);
  } catch (const db::DbError& e) {
    ReportLater(this, nullptr, e);
    return false;
  }
  return true;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (o == Qt::Vertical) return section + 1;
  if (!columns_.isEmpty()) return columns_.value(section).caption;
  return dataset_ ? dataset_->fieldNames().value(section) : QVariant();
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && dataset_ && dataset_->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || !dataset_) return;
  try {
    // No insertion is announced here; the rowsFetched handler connected in setDataset does that.
    dataset_->fetchMore();
  } catch (const db::DbError& e) {
    // Called from the view's painting: report once the event is over.
    const QString message = e.message();
    const QString details = e.details();
    QTimer::singleShot(0, this, [message, details] { ShowErrorBox(MainWindow(), message, details); });
  }
}

// Applies only to a line edit over a DatasetModel directly. Under a proxy model or with another
// kind of editor no limit is set here, and the check in setData is what refuses the text.
QWidget* BoundCells::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  auto* line = qobject_cast<QLineEdit*>(editor);
  const auto* model = qobject_cast<const DatasetModel*>(index.model());
  if (line && model) {
    const int width = model->textWidth(index.column());
    if (width > 0) line->setMaxLength(width);
  }
  return editor;
}

// setModel comes first because it creates the selection model that the connection below is made
// to.
DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new DatasetModel(this)) {
  setModel(model_);
  setItemDelegate(new BoundCells(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    // syncing_ is set while followDataset moves the selection to match the dataset; moving the
    // dataset in answer would go round in a circle.
    if (syncing_ || !model_->dataset() || !current.isValid()) return;
    syncing_ = true;
    try {
      // Leaving a row with a pending change posts it; a refusal keeps the row current.
      model_->dataset()->moveTo(current.row());
    } catch (const db::DbError& e) {
      ReportLater(this, this, e);
      // Put off because syncing_ is still set, which would make followDataset return at once, and
      // because the view is still in the middle of its own change of row. It then takes the
      // selection back to the row the dataset stayed on.
      QTimer::singleShot(0, this, [this] {
        if (model_->dataset()) followDataset(model_->dataset()->recNo());
      });
    }
    syncing_ = false;
  });
}

// The triggers only let a key open an editor; whether a given cell accepts it is still decided by
// the model's flags().
void DBGrid::setCellEditing(CellEditing mode, QStringList readOnlyFields) {
  model_->setCellEditing(mode, std::move(readOnlyFields));
  setEditTriggers(mode == CellEditing::kNone ? QAbstractItemView::NoEditTriggers
                                             : QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

void DBGrid::keyPressEvent(QKeyEvent* e) {
  db::Dataset* ds = model_->dataset();
  // While a cell editor is open, Esc belongs to that editor and the row's change is left alone;
  // with the editor closed, Esc drops the row's change.
  if (e->key() == Qt::Key_Escape && ds && state() != QAbstractItemView::EditingState &&
      (ds->state() == db::Dataset::Edit || ds->state() == db::Dataset::Insert)) {
    // Esc drops the row's change; once its post was refused, only after "بله".
    DropRow(this, ds);
    e->accept();
    return;
  }
  QTableView::keyPressEvent(e);
}

void DBGrid::setDataSource(db::Dataset* dataset, QVector<GridColumn> columns) {
  // Cuts only the grid's own connections; the model drops its own in setDataset.
  if (model_->dataset()) disconnect(model_->dataset(), nullptr, this, nullptr);
  model_->setColumns(columns);
  model_->setDataset(dataset);
  columns_ = columns;
  // Taken at the first binding only, so later font changes are measured against the same base and
  // do not add up.
  if (designFontHeight_ <= 0) designFontHeight_ = QFontMetricsF(font()).height();
  fitColumns();
  if (dataset) {
    connect(dataset, &db::Dataset::currentChanged, this, &DBGrid::followDataset);
    connect(dataset, &db::Dataset::aboutToPost, this, &DBGrid::commitCellEditor);
    // The dataset may already stand on a row, and no signal announces that to a grid bound
    // afterwards.
    followDataset(dataset->recNo());
  }
}

void DBGrid::commitCellEditor() {
  // Committing can itself lead to a post, as setData may move the dataset, and the post's
  // aboutToPost signal calls this again; committing_ ends that loop.
  if (committing_ || state() != QAbstractItemView::EditingState) return;
  QWidget* editor = indexWidget(currentIndex());
  if (!editor) return;
  committing_ = true;
  // The text is taken before the editor is closed, since closing releases it. NoHint keeps the
  // view from going on to another cell while the dataset is posting.
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
  committing_ = false;
}

void DBGrid::changeEvent(QEvent* e) {
  QTableView::changeEvent(e);
  if (e->type() == QEvent::FontChange) fitColumns();
}

void DBGrid::fitColumns() {
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  // A column designed 80 wide at a font height of 16 becomes 100 when the height is 20 (80 *
  // 1.25). Columns without a designed width keep their current one as the starting point.
  const qreal grow = designFontHeight_ > 0 ? QFontMetricsF(font()).height() / designFontHeight_ : 1.0;
  const QFontMetrics header(horizontalHeader()->font());
  for (int i = 0; i < columns_.size(); ++i) {
    // A column that takes the width left keeps doing so.
    if (horizontalHeader()->sectionResizeMode(i) == QHeaderView::Stretch) continue;
    int w = columns_[i].width > 0 ? qRound(columns_[i].width * grow) : columnWidth(i);
    // A column designed a few pixels wide (a key kept out of sight) stays so.
    if (columns_[i].width < 0 || columns_[i].width >= 8) w = qMax(w, header.horizontalAdvance(columns_[i].caption) + 16);
    setColumnWidth(i, w);
  }
}

void DBGrid::followDataset(int row) {
  if (syncing_) return;
  syncing_ = true;
  // A row number of -1, or one beyond the rows the model has announced, has no index; the current
  // cell is cleared instead.
  if (row >= 0 && row < model_->rowCount()) {
    // The column is kept so that moving through rows does not throw the user back to the first
    // cell; without a current cell it is -1, raised to 0.
    const QModelIndex idx = model_->index(row, qMax(0, currentIndex().column()));
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  } else {
    selectionModel()->clearCurrentIndex();
  }
  syncing_ = false;
}

// Settles one pending list per call and calls itself for the rest, because the question after a
// refusal is answered through a callback. Null, closed and merely browsed datasets are skipped.
void SettleRows(QWidget* over, std::vector<db::Dataset*> lists, std::function<void()> then) {
  const auto pending = [](const db::Dataset* ds) {
    return ds && ds->isOpen() && (ds->state() == db::Dataset::Edit || ds->state() == db::Dataset::Insert);
  };
  while (!lists.empty() && !pending(lists.front())) lists.erase(lists.begin());
  if (lists.empty()) {
    if (then) then();
    return;
  }
  const QPointer<db::Dataset> list(lists.front());
  // Taken off before the post, so both ways onward, success and a dropped row, continue with the
  // remaining lists.
  lists.erase(lists.begin());
  const quint64 writesBefore = db::WritesKept();
  try {
    list->post();
  } catch (const db::RowRefused& e) {
    const QPointer<QWidget> owner(over);
    AskToDropRefusedRow(
        over,
        [owner, list, lists, then, pending] {
          // Looked at again when the answer comes: by then the dataset may be gone or its row
          // already settled. Only this answer carries on to the remaining lists.
          if (pending(list)) list->cancel();
          SettleRows(owner, lists, then);
        },
        e.message());
    return;
  } catch (const db::DbError& e) {
    // Returning without calling then keeps the caller from closing or rereading a list whose row
    // was not stored.
    ShowFailure(over, e, writesBefore);
    return;
  }
  SettleRows(over, std::move(lists), std::move(then));
}

void DropRow(QWidget* over, db::Dataset* list) {
  const auto pending = [](const db::Dataset* ds) {
    return ds && ds->isOpen() && (ds->state() == db::Dataset::Edit || ds->state() == db::Dataset::Insert);
  };
  if (!pending(list)) return;
  // Without an earlier refusal the row is dropped at once, with no question.
  if (!list->postRefused()) return list->cancel();
  const QPointer<db::Dataset> ds(list);
  AskToDropRefusedRow(over, [ds, pending] {
    if (pending(ds)) ds->cancel();
  });
}

}  // namespace common
