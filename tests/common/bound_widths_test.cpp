// Data-aware controls take at most the width of the text column they write, read from
// the table definitions: an edit, an editable list, a grid's cells.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "common/db_controls.h"
#include "db/column_widths.h"
#include "db/dataset.h"
#include "db/tables.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"

namespace {

class BoundWidths : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return {{"bound", 1,
             {"CREATE TABLE \"BW\" (\"RID\" {ID}, \"NAME1\" VARCHAR(12), \"CODE\" CHAR(3), \"NOTE\" TEXT, \"SALE\" BIGINT)"},
             {}}};
  }
  void TearDown() override { testsupport::DropMessageWindows(); }
};

// Which column a control is bound to, through which statement, and the width it takes
// (32767: Qt's own, no limit).
TEST_P(BoundWidths, EveryBoundFieldTakesItsColumnsWidth) {
  db::InsertRow(conn(), "BW", {{"NAME1", QStringLiteral("آموکسي")}, {"CODE", "A1"}});
  const struct {
    const char* sql;
    const char* keyTable;
    const char* column;
    int maxLength;
  } cases[] = {
      {"SELECT * FROM \"BW\" ORDER BY \"RID\"", "BW", "NAME1", 12},
      {"SELECT * FROM \"BW\" ORDER BY \"RID\"", "BW", "name1", 12},
      {"SELECT * FROM \"BW\" ORDER BY \"RID\"", "BW", "CODE", 3},
      {"SELECT * FROM \"BW\" ORDER BY \"RID\"", "BW", "NOTE", 32767},
      {"SELECT * FROM \"BW\" ORDER BY \"RID\"", "BW", "SALE", 32767},
      // Without a key table: the one table the statement reads.
      {"SELECT \"NAME1\", \"CODE\" FROM \"BW\"", "", "NAME1", 12},
      // A join names no one table.
      {"SELECT b.\"NAME1\" FROM \"BW\" b JOIN \"BW\" c ON c.\"RID\" = b.\"RID\"", "", "NAME1", 32767},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sql) + " " + c.column);
    db::Dataset ds(&conn());
    ds.setSql(QString::fromUtf8(c.sql));
    if (*c.keyTable) ds.setKeyTable(c.keyTable, "RID");
    common::DBEdit edit;
    edit.setDataSource(&ds, c.column);
    ds.open();
    EXPECT_EQ(edit.maxLength(), c.maxLength);
    common::DBComboBox list;
    list.setEditable(true);
    list.setDataSource(&ds, c.column);
    EXPECT_EQ(list.lineEdit()->maxLength(), c.maxLength);
  }
  // A smaller maximum the screen sets itself stays, before the binding or after.
  db::Dataset ds(&conn());
  ds.setSql("SELECT * FROM \"BW\" ORDER BY \"RID\"");
  ds.setKeyTable("BW", "RID");
  common::DBEdit before, after;
  before.setMaxLength(5);
  before.setDataSource(&ds, "NAME1");
  after.setDataSource(&ds, "NAME1");
  ds.open();
  after.setMaxLength(7);
  ds.refresh();
  ds.refresh();
  EXPECT_EQ(before.maxLength(), 5);
  EXPECT_EQ(after.maxLength(), 7);
}

// A text stored before the widths were kept (SQLite took any length) is shown whole, not
// cut unseen; writing it back is refused with a message.
TEST_P(BoundWidths, AStoredTextLongerThanTheColumnIsShownWhole) {
  if (conn().dialect().isPostgres()) GTEST_SKIP() << "PostgreSQL never stored it";
  const QString longer(20, QChar(0x0628));
  // As an older program wrote it: the width not yet known.
  db::DeclareColumns("ALTER TABLE \"BW\" ALTER COLUMN \"NAME1\" TYPE TEXT");
  db::InsertRow(conn(), "BW", {{"NAME1", longer}});
  db::DeclareColumns("ALTER TABLE \"BW\" ALTER COLUMN \"NAME1\" TYPE VARCHAR(12)");
  db::Dataset ds(&conn());
  ds.setSql("SELECT * FROM \"BW\" ORDER BY \"RID\"");
  ds.setKeyTable("BW", "RID");
  ds.setWritable(true);
  ds.open();
  common::DBEdit edit;
  edit.setDataSource(&ds, "NAME1");
  EXPECT_EQ(edit.text(), longer);
  ds.edit();
  ds.setValue("SALE", 5);
  ds.setValue("NAME1", longer + "x");
  EXPECT_THROW(ds.post(), db::TextTooLong);
}

TEST_P(BoundWidths, AGridCellTakesItsColumnsWidthAndRefusesALongerText) {
  db::InsertRow(conn(), "BW", {{"NAME1", QStringLiteral("آموکسي")}});
  db::Dataset ds(&conn());
  ds.setSql("SELECT * FROM \"BW\" ORDER BY \"RID\"");
  ds.setKeyTable("BW", "RID");
  ds.setWritable(true);
  ds.open();
  common::DBGrid grid;
  grid.setDataSource(&ds, {{"NAME1", QStringLiteral("نام دارو")}, {"NOTE", QStringLiteral("توضيح")}});
  grid.setCellEditing(common::CellEditing::kDirect);
  grid.resize(400, 200);
  grid.show();
  QApplication::processEvents();
  const QModelIndex name = grid.model()->index(0, 0);
  grid.setCurrentIndex(name);
  grid.edit(name);
  QApplication::processEvents();
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (!editor) {
    const auto editors = grid.viewport()->findChildren<QLineEdit*>();
    ASSERT_FALSE(editors.isEmpty());
    editor = editors.front();
  }
  EXPECT_EQ(editor->maxLength(), 12);
  QMetaObject::invokeMethod(&grid, "closeEditor", Q_ARG(QWidget*, editor), Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
  // A text set by other means (a screen's own editor, a paste) is refused, naming the column.
  EXPECT_FALSE(grid.model()->setData(name, QString(13, QChar(0x0628)), Qt::EditRole));
  QApplication::processEvents();
  const QStringList said = testsupport::AnswerMessages();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said.front().contains(QStringLiteral("«نام دارو»"))) << said.front().toStdString();
  EXPECT_EQ(ds.state(), db::Dataset::Browse);
  EXPECT_TRUE(grid.model()->setData(grid.model()->index(0, 1), QString(500, QChar(0x0628)), Qt::EditRole));
}

INSTANTIATE_TEST_SUITE_P(Backends, BoundWidths, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
