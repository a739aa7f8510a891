// The drug-usage lookup over the archive, through its keys: Ctrl+Ins lists the open stays'
// lines with the focus in the trade name, typing narrows them, Enter goes round the six
// fields and Esc to the back key, return lines are drawn in the return colour, and F9
// empties the fields and hides the panel with the focus back on the archive.
#include "common/db_controls.h"
#include "db/dataset.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/archive/drug_usage_panel.h"
#include "tests/hospital/archive/archive_sheets.h"
#include "tests/hospital/sheet/sheet_screen_fixture.h"

namespace hospitaltest {
namespace {

class DrugUsagePanelTest : public SheetScreen {
 protected:
  void SetUp() override {
    SheetScreen::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    panel = form->Panel38;
    line(1, "AMOXI", "*", QStringLiteral("-"));
    line(2, "AMPI", "*", QStringLiteral("مرجوعي"));
    line(3, "BRUFEN", "*", QStringLiteral("-"));
    line(4, "AMOXI", "-", QStringLiteral("-"));  // a discharged stay's
  }
  void line(int numfa, const char* name1, const char* star, const QString& marjoo) {
    hospitaltest::InsertArchiveLine(conn(), {{"NUMFA", numfa}, {"RADEF", 1}, {"COD1", 100 + numfa}, {"NAME1", name1}, {"FORM", "TAB"},
                   {"DOZ", "5MG"}, {"NAMBER", 2}, {"TB", "1405/09/01"}, {"TARIK1", "14050910"}, {"STAR", star},
                   {"NBKHSH", QStringLiteral("بخش جراحي")}, {"MARJOO", marjoo}});
  }
  QStringList listed() {
    QStringList out;
    db::Dataset* d = panel->ADOQuery24;
    if (!d->isOpen()) return out;
    for (bool more = d->first(); more; more = d->next()) out << d->text(QStringLiteral("NAME1"));
    return out;
  }
  hospital::DrugUsagePanel* panel = nullptr;
};

TEST_P(DrugUsagePanelTest, CtrlInsListsTheOpenLinesTypingNarrowsThemAndF9ClearsAndCloses) {
  form->Panel8->open(QStringLiteral("1405/09/19"));
  key(Qt::Key_Insert, Qt::ControlModifier);
  ASSERT_FALSE(panel->isHidden());
  ASSERT_EQ(focused(), panel->Edit94);
  EXPECT_EQ(listed(), (QStringList{"AMOXI", "AMPI", "BRUFEN"}));
  // The return line in the return colour, the others in the grid's own.
  const QAbstractItemModel* grid = panel->DBGrid18->model();
  EXPECT_EQ(grid->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(176, 19, 74));
  EXPECT_FALSE(grid->index(0, 0).data(Qt::ForegroundRole).value<QColor>().isValid());
  EXPECT_EQ(grid->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("نام تجاري کالا"));
  EXPECT_EQ(grid->columnCount(), 11);
  // The count as a decimal with two places.
  EXPECT_EQ(grid->index(0, 3).data(Qt::DisplayRole).toString(), QStringLiteral("2.00"));
  conn().exec("UPDATE \"AA22\" SET \"NAMBER\" = 2.5 WHERE \"NUMFA\" = 1");
  panel->Edit94->setText(QStringLiteral("x"));
  panel->Edit94->clear();
  EXPECT_EQ(panel->DBGrid18->model()->index(0, 3).data(Qt::DisplayRole).toString(), QStringLiteral("2.50"));

  type("am");
  EXPECT_EQ(listed(), (QStringList{"AMOXI", "AMPI"}));
  type("o");
  EXPECT_EQ(listed(), QStringList{"AMOXI"});

  // Enter goes round the fields; Esc from any of them to the back key.
  for (QWidget* next : std::initializer_list<QWidget*>{panel->Edit93, panel->Edit92, panel->Edit90, panel->MaskEdit4,
                                                       panel->Edit91, panel->Edit94}) {
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), next);
  }
  panel->MaskEdit4->setFocus(Qt::MouseFocusReason);
  type("1404");
  EXPECT_TRUE(listed().isEmpty());
  key(Qt::Key_Escape);
  ASSERT_EQ(focused(), panel->Button54);

  key(Qt::Key_F9);
  EXPECT_TRUE(panel->isHidden());
  EXPECT_TRUE(panel->Edit94->text().isEmpty());
  EXPECT_TRUE(panel->MaskEdit4->text().isEmpty());
  EXPECT_FALSE(panel->ADOQuery24->isOpen());
  EXPECT_EQ(focused(), form->Panel8->Button10);

  // Opened again: every open line, the fields empty.
  key(Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(listed(), (QStringList{"AMOXI", "AMPI", "BRUFEN"}));
}

// A line of a sub-pharmacy shows its whole location, which alone tells the seven apart.
TEST_P(DrugUsagePanelTest, TheLocationOfASubPharmacysLineShowsWhole) {
  const QString location = QStringLiteral("داروخانه فرعي7");
  conn().exec(QStringLiteral("UPDATE \"AA22\" SET \"ANTGAL\" = ? WHERE \"NUMFA\" = 1"), {location});
  form->Panel8->open(QStringLiteral("1405/09/19"));
  key(Qt::Key_Insert, Qt::ControlModifier);
  ASSERT_EQ(listed().value(0), QStringLiteral("AMOXI"));
  const QAbstractItemModel* grid = panel->DBGrid18->model();
  int at = -1;
  for (int c = 0; c < grid->columnCount(); ++c)
    if (grid->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == QStringLiteral("انتقال")) at = c;
  ASSERT_GE(at, 0);
  ASSERT_EQ(grid->index(0, at).data().toString(), location);
  EXPECT_GE(panel->DBGrid18->columnWidth(at), panel->DBGrid18->fontMetrics().horizontalAdvance(location) + 8);
}

INSTANTIATE_TEST_SUITE_P(Backends, DrugUsagePanelTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace hospitaltest
