// Texts within their columns over the program's whole schema: the widths kept in memory
// are the ones the database holds, and every data-aware field of every window takes the
// width of the text column it writes.
#include <gtest/gtest.h>

#include <QApplication>
#include <iostream>
#include <QHash>
#include <QRegularExpression>

#include "app/modules.h"
#include "app/start.h"
#include "common/db_controls.h"
#include "common/window_owner.h"
#include "db/column_widths.h"
#include "db/query.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"

namespace {

QString Key(const QString& table, const QString& column) { return table.toUpper() + '.' + column.toUpper(); }

// Columns a step widens on PostgreSQL alone (SQLite keeps any length, and its declared type
// stays), with the width each is given: every step's declared widths.
const QHash<QString, int>& WidenedOnPostgres() {
  static const QHash<QString, int> widened = [] {
    static const QRegularExpression alter(
        QStringLiteral("^\\s*ALTER\\s+TABLE\\s+\"([^\"]+)\"\\s+ALTER\\s+COLUMN\\s+\"([^\"]+)\"\\s+TYPE\\s+VARCHAR\\((\\d+)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    QHash<QString, int> out;
    for (const db::Migration& m : app::AllMigrations())
      for (const QString& s : m.declared)
        if (const auto x = alter.match(s); x.hasMatch()) out.insert(Key(x.captured(1), x.captured(2)), x.captured(3).toInt());
    return out;
  }();
  return widened;
}

class TextWidths : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override { return app::AllMigrations(); }
  void TearDown() override {
    testsupport::DropMessageWindows();
    if (created_) app::DestroyAllWindows();
  }
  // table.column → width, as the database's own catalogue gives it.
  QHash<QString, int> catalogue() {
    QHash<QString, int> widths;
    if (conn().dialect().isPostgres()) {
      db::Query q(conn(), "SELECT table_name, column_name, character_maximum_length FROM information_schema.columns "
                          "WHERE table_schema = current_schema() AND character_maximum_length IS NOT NULL");
      q.exec();
      while (q.next()) widths.insert(Key(q.value(0).toString(), q.value(1).toString()), q.value(2).toInt());
    } else {
      db::Query q(conn(), "SELECT m.name, p.name, p.type FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                          "WHERE m.type = 'table'");
      q.exec();
      static const QRegularExpression width(QStringLiteral("CHAR.*\\(\\s*(\\d+)\\s*\\)"), QRegularExpression::CaseInsensitiveOption);
      while (q.next())
        if (const auto m = width.match(q.value(2).toString()); m.hasMatch())
          widths.insert(Key(q.value(0).toString(), q.value(1).toString()), m.captured(1).toInt());
    }
    return widths;
  }
  // The width a column's texts may take on both databases: PostgreSQL's.
  int expected(const QHash<QString, int>& widths, const QString& table, const QString& column) {
    const QString k = Key(table, column);
    if (!conn().dialect().isPostgres() && WidenedOnPostgres().contains(k)) return db::ColumnWidth(table, column);
    return widths.value(k);
  }
  bool created_ = false;
};

TEST_P(TextWidths, EveryTextColumnIsKnownInMemoryWithTheDatabasesWidth) {
  const QHash<QString, int> widths = catalogue();
  EXPECT_GT(widths.size(), 1000);
  for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
    const QString table = it.key().section('.', 0, 0), column = it.key().section('.', 1);
    if (!conn().dialect().isPostgres() && WidenedOnPostgres().contains(it.key())) {
      EXPECT_GT(db::ColumnWidth(table, column), it.value()) << it.key().toStdString();
      continue;
    }
    EXPECT_EQ(db::ColumnWidth(table, column), it.value()) << it.key().toStdString();
  }
  EXPECT_GE(WidenedOnPostgres().size(), 4);
  for (auto it = WidenedOnPostgres().cbegin(); it != WidenedOnPostgres().cend(); ++it)
    EXPECT_EQ(db::ColumnWidth(it.key().section('.', 0, 0), it.key().section('.', 1)), it.value()) << it.key().toStdString();
}

TEST_P(TextWidths, EveryFieldBoundToATextColumnTakesItsWidth) {
  app::SeedDemo(conn());
  app::CreateAllWindows(&conn());
  created_ = true;
  const QHash<QString, int> widths = catalogue();
  int edits = 0, cells = 0;
  for (QWidget* w : QApplication::allWidgets()) {
    if (auto* e = qobject_cast<common::DBEdit*>(w); e && e->dataset() && !e->dataset()->keyTable().isEmpty()) {
      const int width = expected(widths, e->dataset()->keyTable(), e->column());
      if (width <= 0) continue;
      ++edits;
      // At most the width (a screen may ask less; a stored text longer is shown whole).
      EXPECT_LE(e->maxLength(), qMax(width, int(e->text().size())))
          << e->objectName().toStdString() << " " << e->dataset()->keyTable().toStdString() << "." << e->column().toStdString();
    } else if (auto* c = qobject_cast<common::DBComboBox*>(w); c && c->isEditable() && c->dataset() &&
                                                                 !c->dataset()->keyTable().isEmpty()) {
      const int width = expected(widths, c->dataset()->keyTable(), c->column());
      if (width <= 0) continue;
      ++edits;
      EXPECT_LE(c->lineEdit()->maxLength(), width) << c->objectName().toStdString();
    } else if (auto* g = qobject_cast<common::DBGrid*>(w); g && g->dataset() && g->dataset()->isWritable() &&
                                                           !g->dataset()->keyTable().isEmpty()) {
      const common::DatasetModel* m = g->datasetModel();
      for (int col = 0; col < m->columnCount(); ++col) {
        const int width = expected(widths, g->dataset()->keyTable(), m->fieldName(col));
        if (width <= 0) continue;
        ++cells;
        EXPECT_EQ(m->textWidth(col), width) << g->objectName().toStdString() << " " << m->fieldName(col).toStdString();
      }
    }
  }
  // The demonstration's windows bind fields to text columns.
  EXPECT_GT(edits + cells, 0);
  std::cout << "bound text fields: " << edits << ", grid text columns: " << cells << "\n";
}

// A refusal of a text too long names the field as the screen shows it: every text column
// a screen writes (through a data-aware control, a grid's column, or a field that stops
// at a column's width) has a Persian caption, never its code.
TEST_P(TextWidths, EveryTextColumnAScreenWritesIsNamedAsTheScreenNamesIt) {
  app::SeedDemo(conn());
  app::CreateAllWindows(&conn());
  created_ = true;
  // The captions of fields that are not data-aware, as their screens show them.
  const struct {
    const char* table;
    const char* column;
    const char* caption;
  } known[] = {
      {"T", "N", "نام"},
      {"T", "NKH", "نام خانوادگي"},
      {"T", "NSH", "نام شرکت.اداره..."},
      {"T", "ELOCTR", "آدرس پست الکترونيک"},
      {"AA2", "TOZHAT", "توضيحات"},
      {"FA2", "TOZIHT", "توضيحات"},
      {"BA2", "TOZIHT", "توضيحات"},
      {"M2", "TOZIHT", "توضيحات"},
      {"PPDARMANGAH", "TOZIHAT", "توضيحات"},
  };
  for (const auto& k : known)
    EXPECT_EQ(db::ColumnCaption(k.table, k.column), QString::fromUtf8(k.caption)) << k.table << "." << k.column;

  static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
  QStringList unnamed;
  int columns = 0;
  const auto check = [&](const QString& table, const QString& column, const QObject* where) {
    if (table.isEmpty() || db::ColumnWidth(table, column) <= 0) return;
    ++columns;
    const QString caption = db::ColumnCaption(table, column);
    if (caption.trimmed().isEmpty() || latin.match(caption).hasMatch())
      unnamed << QStringLiteral("%1.%2 (%3 in %4): %5")
                     .arg(table, column, where->objectName(),
                          where->isWidgetType() ? static_cast<const QWidget*>(where)->window()->objectName() : QString(),
                          caption);
  };
  for (QWidget* w : QApplication::allWidgets()) {
    if (const QString written = w->property(common::kWrittenColumn).toString(); !written.isEmpty()) {
      check(written.section('.', 0, 0), written.section('.', 1), w);
    } else if (auto* e = qobject_cast<common::DBEdit*>(w); e && e->dataset() && e->dataset()->isWritable() && !e->isReadOnly()) {
      check(e->dataset()->keyTable(), e->column(), w);
    } else if (auto* c = qobject_cast<common::DBComboBox*>(w); c && c->isEditable() && c->dataset() &&
                                                                c->dataset()->isWritable()) {
      check(c->dataset()->keyTable(), c->column(), w);
    } else if (auto* g = qobject_cast<common::DBGrid*>(w); g && g->dataset() && g->dataset()->isWritable()) {
      // A grid's column is named by its heading, whatever the screen heads it with.
      const common::DatasetModel* m = g->datasetModel();
      for (int col = 0; col < m->columnCount(); ++col) {
        const QString table = g->dataset()->keyTable(), field = m->fieldName(col);
        if (table.isEmpty() || db::ColumnWidth(table, field) <= 0) continue;
        m->textWidth(col);  // the grid names its columns as it heads them
        ++columns;
        const QString heading = m->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString().simplified();
        const QString caption = db::ColumnCaption(table, field);
        // (A column the screen heads with nothing has no name to give.)
        if (heading.isEmpty()) continue;
        if (caption != heading && latin.match(caption).hasMatch())
          unnamed << QStringLiteral("%1.%2 (%3 in %4): %5, headed %6")
                         .arg(table, field, g->objectName(), g->window()->objectName(), caption, heading);
      }
    }
  }
  EXPECT_GT(columns, 0);
  EXPECT_TRUE(unnamed.isEmpty()) << unnamed.size() << " of " << columns << ":\n"
                                 << unnamed.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, TextWidths, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
