// Every cell the operator types into stops at its column's width, while typing and when a
// longer text is pasted: a list never holds a text its table cannot take, to be refused
// only when the row is stored (or, on SQLite, kept whole).  The walk below visits every
// window of the program and every list of it whose cells open for typing, opens each
// column's cell editor as the list itself opens it, pastes a text longer than any column
// of the schema into it and reads back what the cell then holds.  A list bound to a
// table's rows must cut the text at its column's width; any other list must cut it at
// all.  The cells that may keep any length are listed below, each with its reason; a
// listed one that is gone fails too, so the table stays the program's own.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>
#include <functional>

#include "app/modules.h"
#include "app/start.h"
#include "common/db_controls.h"
#include "common/grid_cells.h"
#include "db/dialect.h"
#include "db/query.h"
#include "dispensing/claims/tform139.h"
#include "dispensing/tform132.h"
#include "dispensing/tform29.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"

namespace {

// The cells allowed to keep any length, by list and column caption, with why.
const struct {
  const char* list;
  const char* column;
  const char* reason;
} kUnlimitedCells[] = {
    {"Form54.DBGrid1", "کد عبور",
     "a user's new password: never stored as typed, only its hash of a fixed length, whatever its length"},
    {"Form54.DBGrid1", "شناسه", "the user's key, a column one pixel wide whose cells never open"},
};

QString CellName(const QString& list, const QString& column) { return list + " «" + column + "»"; }

// Where a list is, by the names of the widgets that hold it, from its window down.
QString ListPath(const QWidget* w) {
  QStringList names;
  for (const QWidget* p = w; p; p = p->parentWidget()) {
    if (!p->objectName().isEmpty() || p->isWindow())
      names.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
    if (p->isWindow()) break;
  }
  return names.join(QLatin1Char('.'));
}

// The line an editor of a cell types into (itself, an editable box's, or one inside it).
QLineEdit* LineOf(QWidget* editor) {
  if (auto* line = qobject_cast<QLineEdit*>(editor)) return line;
  if (auto* box = qobject_cast<QComboBox*>(editor)) return box->lineEdit();
  return editor ? editor->findChild<QLineEdit*>() : nullptr;
}

// Whether the list's cells open for typing: it opens them on keys, or it is bound to the
// rows of a table it may write.
bool OpensCells(const QAbstractItemView* v) {
  if (v->inherits("QHeaderView") || v->inherits("QComboBoxListView") || !v->model()) return false;
  if (const auto* m = qobject_cast<const common::DatasetModel*>(v->model()); m && m->dataset() && m->dataset()->isWritable())
    return true;
  return v->editTriggers() != QAbstractItemView::NoEditTriggers;
}

// Whether a column's cells may open: a list of cells of its own (QTableWidget) opens a
// row's cells while that row is being changed, and a list bound to a table it writes may
// open any of its columns, so every column counts; another model says so by its cells'
// flags.
bool ColumnOpens(const QAbstractItemView* v, int column, bool writesItsTable) {
  if (qobject_cast<const QTableWidget*>(v) || writesItsTable) return true;
  const QAbstractItemModel* m = v->model();
  for (int r = 0; r < qMin(m->rowCount(), 20); ++r)
    if (m->flags(m->index(r, column)) & Qt::ItemIsEditable) return true;
  return m->rowCount() == 0 && qobject_cast<const QStandardItemModel*>(m);  // a new item takes typing
}

// The tables of the schema by their columns, upper case, as the database's catalogue holds them.
using Catalogue = QHash<QString, QSet<QString>>;
Catalogue ReadCatalogue(db::Connection& conn) {
  Catalogue tables;
  db::Query q(conn, conn.dialect().isPostgres()
                        ? QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                                         "WHERE table_schema = current_schema()")
                        : QStringLiteral("SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                                         "WHERE m.type = 'table'"));
  q.exec();
  while (q.next()) tables[q.value(0).toString()].insert(q.value(1).toString().toUpper());
  return tables;
}

// A table holding every column a bound list shows (its screen opens the list on it later;
// any one such table gives its widths to the cells); empty when none does.
QString TableOfColumns(const Catalogue& tables, const common::DatasetModel* m) {
  QStringList found;
  for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
    bool all = m->columnCount() > 0;
    for (int c = 0; c < m->columnCount() && all; ++c) {
      const QString f = m->fieldName(c);
      if (f != common::kRowNumberField && !it.value().contains(f.toUpper())) all = false;
    }
    if (all) found << it.key();
  }
  found.sort();
  return found.isEmpty() ? QString() : found.front();
}

// One cell: what its editor holds once the text is pasted, and what the cell then holds.
struct PastedCell {
  QString list, column;
  int width = 0;      // the column's width when the list is bound to a table's rows, else 0
  int editor = -1;    // characters the editor kept (-1: it types no text)
  int cell = -1;      // characters the cell kept (-1: not read, a bound list writes its row)
};

// Pastes text into every column's cell of the list's first row, as Ctrl+V in the cell's
// editor does; a list with no row gets one for the walk, taken away after it.
std::vector<PastedCell> PasteIntoEveryColumn(QAbstractItemView* v, const QString& text, const Catalogue& tables,
                                             QStringList& notWalked) {
  std::vector<PastedCell> cells;
  QAbstractItemModel* m = v->model();
  auto* bound = qobject_cast<common::DatasetModel*>(m);
  const bool writesItsTable = bound && bound->dataset() && bound->dataset()->isWritable();
  bool addedRow = false, openedList = false;
  QString sqlBefore, tableBefore, keyBefore;
  if (bound && bound->dataset() && !bound->dataset()->isOpen()) {
    // A list its screen opens when it is shown: opened here on the table of its columns.
    db::Dataset* ds = bound->dataset();
    const QString table = ds->keyTable().isEmpty() ? TableOfColumns(tables, bound) : ds->keyTable();
    if (table.isEmpty()) {
      notWalked << ListPath(v) + QStringLiteral(": no one table holds its columns");
      return cells;
    }
    sqlBefore = ds->sql();
    tableBefore = ds->keyTable();
    keyBefore = ds->keyColumn();
    ds->setSql(QStringLiteral("SELECT * FROM %1").arg(db::Dialect::quote(table)));
    ds->setKeyTable(table, keyBefore.isEmpty() ? bound->fieldName(0) : keyBefore);
    ds->open();
    openedList = true;
  }
  if (m->rowCount() == 0) {
    if (bound) {
      // A row being added, as its screen's insert starts one (a list that writes one
      // column only, as the dispensing lines' count, is let add a row for the walk).
      db::Dataset* ds = bound->dataset();
      const bool writable = ds->isWritable();
      ds->setWritable(true);
      if (!ds->keyTable().isEmpty()) ds->append();
      ds->setWritable(writable);
    } else {
      const QSignalBlocker quiet(v);
      addedRow = m->insertRows(0, 1);
    }
  }
  if (m->rowCount() == 0) notWalked << ListPath(v) + QStringLiteral(": no row to type into");
  if (m->rowCount() == 0) return cells;
  QClipboard* clipboard = QGuiApplication::clipboard();
  for (int c = 0; c < m->columnCount(); ++c) {
    if (auto* table = qobject_cast<QTableView*>(v); table && table->isColumnHidden(c)) continue;
    if (!ColumnOpens(v, c, writesItsTable)) continue;
    const QModelIndex index = m->index(0, c);
    QAbstractItemDelegate* delegate = v->itemDelegateForIndex(index);
    QStyleOptionViewItem option;
    option.initFrom(v->viewport());
    QWidget* editor = delegate->createEditor(v->viewport(), option, index);
    if (!editor) continue;
    PastedCell cell;
    cell.list = ListPath(v);
    cell.column = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    if (cell.column.isEmpty()) cell.column = QString::number(c);
    if (bound) cell.width = bound->textWidth(c);
    if (bound && cell.width <= 0) {  // a number or a date: no text to cut
      delete editor;
      continue;
    }
    delegate->setEditorData(editor, index);
    if (QLineEdit* line = LineOf(editor)) {
      clipboard->setText(text);
      line->selectAll();
      QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
      QApplication::sendEvent(line, &paste);
      cell.editor = int(line->text().size());
      if (!bound) {
        // Into the cell as Enter puts it there; the list's own handlers do not see it.
        const QSignalBlocker quiet(m);
        const QVariant before = m->data(index, Qt::EditRole);
        delegate->setModelData(editor, m, index);
        cell.cell = int(m->data(index, Qt::EditRole).toString().size());
        m->setData(index, before, Qt::EditRole);
      }
    }
    delete editor;
    cells.push_back(cell);
  }
  if (addedRow) {
    const QSignalBlocker quiet(v);
    m->removeRows(0, 1);
  }
  if (bound) {
    db::Dataset* ds = bound->dataset();
    if (ds->state() == db::Dataset::Insert || ds->state() == db::Dataset::Edit) ds->cancel();
    if (openedList) {
      ds->setSql(sqlBefore);
      ds->setKeyTable(tableBefore, keyBefore);
    }
  }
  return cells;
}

// The widest text column of the schema, as the database's catalogue declares it.
int WidestColumn(db::Connection& conn) {
  int widest = 0;
  if (conn.dialect().isPostgres()) {
    db::Query q(conn, "SELECT MAX(character_maximum_length) FROM information_schema.columns "
                      "WHERE table_schema = current_schema()");
    q.exec();
    if (q.next()) widest = q.value(0).toInt();
  } else {
    db::Query q(conn, "SELECT p.type FROM sqlite_master m JOIN pragma_table_info(m.name) p WHERE m.type = 'table'");
    q.exec();
    static const QRegularExpression width(QStringLiteral("CHAR.*\\(\\s*(\\d+)\\s*\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    while (q.next())
      if (const auto m = width.match(q.value(0).toString()); m.hasMatch()) widest = qMax(widest, m.captured(1).toInt());
  }
  return widest;
}

// The check sees the fault it is for: a list whose cells keep a pasted text whole is
// found, cell by cell; the same list with its cells stopped at their widths keeps no more
// than each width, in the editor and in the cell.
TEST(EditableCellsCheck, FindsACellThatKeepsAPastedTextAndPassesOneThatStops) {
  QWidget window;
  window.setObjectName(QStringLiteral("ListFixture"));
  auto* list = new QTableWidget(1, 2, &window);
  list->setObjectName(QStringLiteral("DBGrid1"));
  list->setHorizontalHeaderLabels({QStringLiteral("نام"), QStringLiteral("کد")});
  list->setEditTriggers(QAbstractItemView::AnyKeyPressed);
  ASSERT_TRUE(OpensCells(list));
  const QString text(300, QChar(0x0628));
  QStringList notWalked;
  std::vector<PastedCell> cells = PasteIntoEveryColumn(list, text, {}, notWalked);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].list, "ListFixture.DBGrid1");
  EXPECT_EQ(cells[0].column, QStringLiteral("نام"));
  EXPECT_EQ(cells[0].editor, 300);
  EXPECT_EQ(cells[0].cell, 300);
  common::LimitCells(list, {50, 10});
  cells = PasteIntoEveryColumn(list, text, {}, notWalked);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].editor, 50);
  EXPECT_EQ(cells[0].cell, 50);
  EXPECT_EQ(cells[1].cell, 10);
  EXPECT_TRUE(notWalked.isEmpty());
  EXPECT_EQ(list->rowCount(), 1) << "the list as it was";
  // A list that opens no cell is not walked.
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(OpensCells(list));
}

class EditableCells : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override { return app::AllMigrations(); }
  void TearDown() override {
    testsupport::DropMessageWindows();
    if (created_) app::DestroyAllWindows();
  }
  bool created_ = false;
};

TEST_P(EditableCells, EveryCellOfEveryListStopsAtItsColumnsWidth) {
  app::SeedDemo(conn());
  app::CreateAllWindows(&conn());
  created_ = true;
  ASSERT_NE(OpenGoodsSalesCard(&conn(), Form29), nullptr);
  std::unique_ptr<TForm139> claimSheet(new TForm139(&conn(), Form29));
  const int widest = WidestColumn(conn());
  ASSERT_GE(widest, 500);
  const QString longText(widest + 20, QChar(0x0628));  // "ب", one letter after another
  const Catalogue tables = ReadCatalogue(conn());
  QStringList wrong, seen, notWalked, unlimited, listed;
  for (const auto& u : kUnlimitedCells) listed << CellName(QString::fromUtf8(u.list), QString::fromUtf8(u.column));
  for (QWidget* w : QApplication::topLevelWidgets())
    for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>()) {
      if (!OpensCells(v)) continue;
      seen << ListPath(v);
      for (const PastedCell& c : PasteIntoEveryColumn(v, longText, tables, notWalked)) {
        const int limit = c.width > 0 ? c.width : widest;
        const QString where = CellName(c.list, c.column);
        if (c.editor > limit || c.cell > limit) unlimited << where;
        if ((c.editor > limit || c.cell > limit) && !listed.contains(where))
          wrong << QStringLiteral("%1 keeps %2 letters (editor %3), its column takes %4")
                       .arg(where)
                       .arg(qMax(c.editor, c.cell))
                       .arg(c.editor)
                       .arg(limit);
      }
    }
  for (const QString& l : listed)
    if (!unlimited.contains(l)) wrong << QStringLiteral("listed but it stops at a width now (or is gone): %1").arg(l);
  seen.sort();
  EXPECT_GT(seen.size(), 20) << "the walk reaches the program's lists";
  EXPECT_TRUE(notWalked.isEmpty()) << notWalked.join('\n').toStdString();
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString() << "\n\nlists walked:\n"
                               << seen.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, EditableCells, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
