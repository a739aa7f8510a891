// The reception's two upkeep lists, the physicians (DBGrid3) and the work groups' names
// (DBGrid5), driven through their keys once the access code is typed: a cell stops at its
// column's width, a changed row is stored when it is left or when the list closes, and a
// refused one stays on its row as typed until the operator says to drop it ("بله"), by F9,
// Esc or the navigator's cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTableWidget>

#include "clinic/core/physician_list.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "db/dataset.h"
#include "tests/clinic/reception_fixture.h"

namespace {

class UpkeepListsTest : public testsupport::ReceptionFixture {
 protected:
  void unlock() {
    key(Qt::Key_F2);
    ASSERT_TRUE(form->Panel5->isVisible());
    form->Edit21->setFocus();
    type(QStringLiteral("4321"));
    ASSERT_TRUE(form->physicianUpkeepOpen());
  }
  common::MessageWindow* shownMessage() const {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }
  static int rowOf(const QTableWidget* list, int column, const QString& text) {
    for (int r = 0; r < list->rowCount(); ++r)
      if (list->item(r, column) && list->item(r, column)->text() == text) return r;
    return -1;
  }
  // Ctrl+V into the cell editor that has the focus, its text selected first.
  void paste(const QString& text) const {
    QGuiApplication::clipboard()->setText(text);
    QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(focused(), &all);
    QKeyEvent v(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(focused(), &v);
    QApplication::processEvents();
  }
  // The list's navigator opens its current cell ("^"; F2 is the screen's own key).
  void editCell(QTableWidget* list) const {
    const QString nav = list == form->DBGrid3 ? QStringLiteral("DBNavigator2") : QStringLiteral("DBNavigator4");
    common::NavigatorBarButton(list == form->DBGrid3 ? form->DBNavigator2 : form->DBNavigator4, nav + "Edit")->click();
    QApplication::processEvents();
  }
  // The keys that leave a row of a list for its neighbour.
  static int awayFrom(int row) { return row == 0 ? Qt::Key_Down : Qt::Key_Up; }
  QString stored(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values).toString(); }
  int groupRowOf(const QString& name) const { return rowOf(form->DBGrid5, 0, name); }
  // Types `typed` over the work group `name` in its list, then Enter; the group's row, or -1
  // (nothing typed) when no row holds that name.
  int typeOverGroup(const QString& name, const QString& typed) {
    const int g = groupRowOf(name);
    if (g < 0) return g;
    form->DBGrid5->setCurrentCell(g, 0);
    form->DBGrid5->setFocus();
    type(typed);
    key(Qt::Key_Return);
    return g;
  }
};

// Typed letter by letter or pasted whole, a physician's text stops at 50 characters and the
// tariff at the digits of an amount; a work group's name at 50.
TEST_P(UpkeepListsTest, EveryUpkeepCellStopsAtItsColumnsWidthTypedOrPasted) {
  unlock();
  const int r = rowOf(form->DBGrid3, 3, QStringLiteral("رضايي"));
  ASSERT_GE(r, 0);
  const QString letters(300, QChar(0x0628));
  struct Case {
    QTableWidget* list;
    int row, column;
    bool pasted;
    QString text;
    int kept;
  } const cases[] = {
      {form->DBGrid3, r, 3, true, letters, clinic::kPhysicianTextWidth},
      {form->DBGrid3, r, 4, false, letters.left(60), clinic::kPhysicianTextWidth},
      {form->DBGrid3, r, 0, true, letters, clinic::kPhysicianTextWidth},
      {form->DBGrid3, r, 2, false, QString(25, QLatin1Char('9')), clinic::kPhysicianTariffWidth},
      {form->DBGrid5, 0, 0, true, letters, clinic::kPhysicianTextWidth},
      {form->DBGrid5, 0, 0, false, letters.left(60), clinic::kPhysicianTextWidth},
  };
  for (const Case& c : cases) {
    c.list->setCurrentCell(c.row, c.column);
    c.list->setFocus();
    if (c.pasted) {
      editCell(c.list);  // the cell opens on its text
      ASSERT_NE(focused(), c.list) << c.column;
      paste(c.text);
    } else {
      type(c.text);  // the first letter opens the cell
    }
    EXPECT_EQ(qobject_cast<QLineEdit*>(focused()) ? int(qobject_cast<QLineEdit*>(focused())->text().size()) : -1, c.kept)
        << c.list->objectName().toStdString() << " " << c.column;
    key(Qt::Key_Escape);  // the cell closes on the text it had
    EXPECT_EQ(focused(), c.list);
  }
  EXPECT_EQ(shownMessage(), nullptr);
}

// A physician row refused when left keeps its highlight on the refused row, on the column
// to correct; Esc asks before the typing goes, "خير" keeping it, "بله" reading the list again.
TEST_P(UpkeepListsTest, ARefusedPhysicianStaysOnItsRowUntilEscAndYesDropIt) {
  unlock();
  const int r = rowOf(form->DBGrid3, 3, QStringLiteral("رضايي"));
  ASSERT_GE(r, 0);
  form->DBGrid3->setCurrentCell(r, 3);
  form->DBGrid3->setFocus();
  editCell(form->DBGrid3);
  key(Qt::Key_Backspace);  // the family name emptied, and the row left from its cell
  key(awayFrom(r));
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), QStringLiteral("نام خانوادگي پزشک را وارد کنيد."));
  key(Qt::Key_Return, m);
  EXPECT_EQ(focused(), form->DBGrid3);
  EXPECT_EQ(form->DBGrid3->currentRow(), r);
  EXPECT_EQ(form->DBGrid3->currentColumn(), 3) << "on the field to correct";
  const QModelIndexList selected = form->DBGrid3->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected.front().row(), r) << "the highlight stays on the refused row";
  EXPECT_TRUE(form->DBGrid3->item(r, 3)->text().isEmpty());

  key(Qt::Key_Escape);
  m = shownMessage();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->BitBtn2, nullptr);
  EXPECT_EQ(m->defaultButton(), m->BitBtn2);
  key(Qt::Key_Return, m);  // "خير"
  EXPECT_EQ(form->DBGrid3->currentRow(), r);
  EXPECT_TRUE(form->DBGrid3->item(r, 3)->text().isEmpty()) << "the typing kept";
  key(Qt::Key_Escape);
  m = shownMessage();
  ASSERT_NE(m, nullptr);
  m->BitBtn1->click();  // "بله"
  QApplication::processEvents();
  EXPECT_EQ(form->DBGrid3->item(form->DBGrid3->currentRow(), 3)->text(), QStringLiteral("رضايي"));
  EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM \"ppezeshk\" WHERE \"NAMEPZB\" = ?"), {QStringLiteral("رضايي")}),
            "1");
  key(Qt::Key_F9);
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_FALSE(form->Panel5->isVisible());
}

// A work group's name typed over is stored when its row is left, and when the list is
// closed with F9.
TEST_P(UpkeepListsTest, AWorkGroupTypedOverIsStoredWhenLeftOrWhenTheListCloses) {
  for (const bool byClosing : {false, true}) {
    SCOPED_TRACE(byClosing ? "F9" : "row left");
    openWindow();
    unlock();
    const QString before = byClosing ? QStringLiteral("EMR-X") : QStringLiteral("اورژانس");
    const QString typed = byClosing ? QStringLiteral("EMR-Y") : QStringLiteral("EMR-X");
    const int g = typeOverGroup(before, typed);
    ASSERT_GE(g, 0);
    key(byClosing ? Qt::Key_F9 : awayFrom(g));
    EXPECT_EQ(shownMessage(), nullptr);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM \"PGROHCAR\" WHERE \"grohcar\" = ?"), {typed}), "1");
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM \"PGROHCAR\" WHERE \"grohcar\" = ?"), {before}), "0");
    EXPECT_EQ(form->Panel5->isVisible(), !byClosing);
  }
}

// A work group renamed on another workstation meanwhile: the rename here is refused and
// stays typed on its row; F9 asks whether to drop it ("خير" keeps the list), Esc asks
// again, and "بله" reads the list again with the other workstation's name.
TEST_P(UpkeepListsTest, AWorkGroupRenamedElsewhereIsDroppedOnlyAfterTheQuestion) {
  unlock();
  const int g = typeOverGroup(QStringLiteral("اورژانس"), QStringLiteral("EMR-X"));
  ASSERT_GE(g, 0);
  auto elsewhere = testdb_->connect();
  elsewhere->exec(QStringLiteral("UPDATE \"PGROHCAR\" SET \"grohcar\" = 'ER-2' WHERE \"grohcar\" = ?"),
                  {QStringLiteral("اورژانس")});
  key(awayFrom(g));
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), db::Dataset::kRowChangedElsewhere);
  key(Qt::Key_Return, m);
  EXPECT_EQ(form->DBGrid5->currentRow(), g);
  EXPECT_EQ(form->DBGrid5->item(g, 0)->text(), "EMR-X");

  key(Qt::Key_F9);
  m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->Label1->text().startsWith(db::Dataset::kRowChangedElsewhere));
  EXPECT_EQ(m->defaultButton(), m->BitBtn2);
  key(Qt::Key_Return, m);  // "خير"
  EXPECT_TRUE(form->Panel5->isVisible());
  EXPECT_EQ(form->DBGrid5->item(g, 0)->text(), "EMR-X");

  form->DBGrid5->setFocus();
  key(Qt::Key_Escape);
  m = shownMessage();
  ASSERT_NE(m, nullptr);
  m->BitBtn1->click();  // "بله"
  QApplication::processEvents();
  EXPECT_GE(groupRowOf(QStringLiteral("ER-2")), 0);
  EXPECT_LT(groupRowOf(QStringLiteral("EMR-X")), 0);
  EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM \"PGROHCAR\" WHERE \"grohcar\" = 'EMR-X'")), "0");
  key(Qt::Key_F9);
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_FALSE(form->Panel5->isVisible());
}

// The window left with the physician list open (hidden from outside, or its back button
// clicked under the list) opens again on the entry, as it first opened: a work group typed
// over in the list is stored as F9 stores it; one refused as renamed elsewhere is asked
// about first, «خير» keeping the list on it.
TEST_P(UpkeepListsTest, OpenedAgainTheWindowShowsNoPhysicianListAndDropsNothingTypedThere) {
  const struct {
    const char* how;
    bool typed;
    std::function<void()> leave;
  } cases[] = {
      {"looked at, hidden", false, [&] { form->hide(); }},
      {"looked at, the back button", false, [&] { form->backButton->click(); }},
      {"a group typed over, hidden", true, [&] { form->hide(); }},
  };
  QString before = QStringLiteral("اورژانس");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    unlock();
    const QString typed = before + QStringLiteral("-2");
    if (c.typed) ASSERT_GE(typeOverGroup(before, typed), 0);
    c.leave();
    QApplication::processEvents();
    form->showReception();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
    EXPECT_EQ(shownMessage(), nullptr);
    EXPECT_FALSE(form->Panel5->isVisible());
    if (c.typed) {
      EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM \"PGROHCAR\" WHERE \"grohcar\" = ?"), {typed}), "1");
      before = typed;
    }
  }

  // Refused as renamed elsewhere: asked about as the window opens again.
  unlock();
  const int g = typeOverGroup(before, QStringLiteral("EMR-X"));
  ASSERT_GE(g, 0);
  testdb_->connect()->exec(QStringLiteral("UPDATE \"PGROHCAR\" SET \"grohcar\" = 'ER-2' WHERE \"grohcar\" = ?"), {before});
  form->hide();
  form->showReception();
  QApplication::setActiveWindow(form);
  QApplication::processEvents();
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr) << "the refused name was dropped without asking";
  EXPECT_EQ(m->defaultButton(), m->BitBtn2);
  key(Qt::Key_Return, m);  // "خير"
  EXPECT_TRUE(form->Panel5->isVisible()) << "«خير» keeps the list on what was typed";
  EXPECT_EQ(form->DBGrid5->item(g, 0)->text(), "EMR-X");
  form->hide();
  form->showReception();
  QApplication::setActiveWindow(form);
  QApplication::processEvents();
  m = shownMessage();
  ASSERT_NE(m, nullptr);
  m->BitBtn1->click();  // "بله"
  QApplication::processEvents();
  EXPECT_FALSE(form->Panel5->isVisible());
  EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM \"PGROHCAR\" WHERE \"grohcar\" = 'EMR-X'")), "0");
}

INSTANTIATE_TEST_SUITE_P(Backends, UpkeepListsTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
