// The reception's personnel search and the physician list's upkeep, driven through the
// keys: the family listed in its relation colours with the first person's employment
// names, a number that is no booklet number, the access code that unlocks the upkeep, the
// work group given by a double click and the deletion that asks first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include "app/core/app_schema.h"
#include "clinic/core/schema.h"
#include "clinic/tform97.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "db/connection.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "tests/support/screen_driver.h"
#include "tests/support/test_db.h"
#include "tests/clinic/reception_fixture.h"

namespace {


// Drives the window through key presses, then reads the widgets and the database back. The two
// upkeep checks are deliberately not opposites: a half-unlocked window, say one navigator shown
// while the cells stay closed, makes both false, so a test expecting either state fails on it.
class ReceptionPersonnelTest : public testsupport::ReceptionFixture {
 protected:
  // A message window is a top-level widget of its own, not a child of the form, so it is looked
  // for across the application. Hidden ones are skipped; null means no message is on screen.
  common::MessageWindow* shownMessage() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }
  // Whether the physicians' cells take typing (every one, or none).
  bool physicianCellsOpen() const {
    // One editable cell is enough for true. False therefore means that no cell takes typing, which
    // also holds for an empty list or for positions without an item.
    for (int r = 0; r < form->DBGrid3->rowCount(); ++r)
      for (int c = 0; c < form->DBGrid3->columnCount(); ++c)
        if (form->DBGrid3->item(r, c) && (form->DBGrid3->item(r, c)->flags() & Qt::ItemIsEditable)) return true;
    return false;
  }
  bool upkeepShown() const {
    return form->DBNavigator2->isVisible() && form->DBNavigator4->isVisible() && form->DBGrid5->isVisible() &&
           physicianCellsOpen();
  }
  bool upkeepHidden() const {
    return !form->DBNavigator2->isVisible() && !form->DBNavigator4->isVisible() && !form->DBGrid5->isVisible() &&
           !physicianCellsOpen();
  }
  void typeCode(const QString& text) {
    form->Edit21->setFocus();
    type(text);
  }
  // Compares the text of column 3 and gives the first matching row, or -1 when the name is not
  // listed. The row number holds only until the list is filled again, so tests look it up anew
  // after a write.
  int physicianRow(const QString& lastName) const {
    for (int r = 0; r < form->DBGrid3->rowCount(); ++r)
      if (form->DBGrid3->item(r, 3) && form->DBGrid3->item(r, 3)->text() == lastName) return r;
    return -1;
  }
  int rows(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values).toInt(); }

};

TEST_P(ReceptionPersonnelTest, TheFamilyInItsColoursWithTheFirstPersonsNamesWhileMoving) {
  // The spouse is employed elsewhere: the employment names stay the employee's.
  db::InsertRow(conn(), "NTbl_ManageMent", {{"IDCo", 2}, {"Name", QStringLiteral("مديريت پخش")}});
  // Must run before the search below, which reads these rows. The second person gets management 2,
  // status 2 and exit reason 1, so a card that followed the selected person would show the
  // management inserted above.
  conn().exec(QStringLiteral("UPDATE \"NEmployeeInfoTbl\" SET \"IDManagement\" = 2, \"StatusCode\" = 2, "
                             "\"IDExitReason\" = 1 WHERE \"IDPerson\" = ?"),
              {QStringLiteral("A0000000-0000-0000-0000-000000000002")});
  ASSERT_TRUE(focusIn(form->Edit1));
  type("1001");
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->DBGrid1));
  // Fatal checks, because the loops below dereference the items of rows 0 to 2 and of columns up
  // to 67 without testing for null.
  ASSERT_EQ(form->DBGrid1->rowCount(), 3);
  ASSERT_EQ(form->DBGrid1->columnCount(), 68);
  EXPECT_EQ(form->DBGrid1->horizontalHeaderItem(0)->text(), "نام");
  EXPECT_EQ(form->DBGrid1->horizontalHeaderItem(2)->text(), "نام پدر");
  EXPECT_EQ(form->DBGrid1->horizontalHeaderItem(67)->text(), "شناسه پرونده استخدام");
  // Indexed by row, in the same order as the steps below: employee, spouse, child.
  const QColor colours[] = {QColor(184, 168, 56), QColor(215, 138, 152), QColor(12, 182, 211)};
  // The first column, one further in and the last stand for the whole row, so a colour given to
  // the name cell alone would fail.
  for (int r = 0; r < 3; ++r)
    for (int c : {0, 6, 67}) EXPECT_EQ(form->DBGrid1->item(r, c)->foreground().color(), colours[r]) << r << " " << c;
  EXPECT_EQ(form->DBGrid1->palette().color(QPalette::Base), QColor(0, 0, 108));

  struct Step {
    const char *relation, *status, *exitReason, *sex, *age;
  } const steps[] = {
      {"خود", "شاغل", "", "مرد", "55"},
      {"همسر", "بازنشسته", "بازنشستگي", "زن", "50"},
      {"فرزند", "شاغل", "", "زن", "20"},
  };
  for (int r = 0; r < 3; ++r) {
    // The search leaves row 0 current, so Down is pressed only ahead of rows 1 and 2.
    if (r > 0) key(Qt::Key_Down);
    ASSERT_EQ(form->DBGrid1->currentRow(), r);
    EXPECT_EQ(form->DBText1->text(), QString::fromUtf8(steps[r].relation)) << r;
    EXPECT_EQ(form->Edit35->text(), QString::fromUtf8(steps[r].status)) << r;
    EXPECT_EQ(form->DBEdit22->text(), QString::fromUtf8(steps[r].exitReason)) << r;
    EXPECT_EQ(form->Edit45->text(), QString::fromUtf8(steps[r].sex)) << r;
    EXPECT_EQ(form->Edit4->text(), QString::fromUtf8(steps[r].age)) << r;
    EXPECT_EQ(form->DBText5->text(), "14051229");
    // The same text is expected on all three rows although the spouse's own record now points to
    // management 2; the relation, status, exit reason, sex and age above do change with the row.
    EXPECT_EQ(form->DBText4->text(), "مديريت پالايش") << r;
    EXPECT_EQ(form->DBText2->text(), "شرکت پالايش نفت");
    EXPECT_EQ(form->DBText3->text(), "تهران");
    EXPECT_EQ(form->DBText7->text(), "مرکز تهران");
    EXPECT_EQ(form->DBText6->text(), "رسمي");
  }
  // The spouse taken: retired, so marked; the row filled and the focus in the physician code.
  key(Qt::Key_Up);
  key(Qt::Key_Return);
  EXPECT_EQ(form->Edit19->text(), "-");
  EXPECT_EQ(form->Edit5->text(), "1001");
  EXPECT_EQ(form->Edit6->text(), "*فاطمه");
  EXPECT_EQ(form->Edit7->text(), "کريمي");
  EXPECT_EQ(form->Edit8->text(), "همسر");
  EXPECT_EQ(form->Edit31->text(), "50");
  EXPECT_EQ(form->ComboBox1->currentText(), "زن");
  EXPECT_EQ(form->Edit29->text(), "24");
  EXPECT_TRUE(focusIn(form->Edit34));
}

TEST_P(ReceptionPersonnelTest, TheSearchFieldsCarryTheirCaptions) {
  key(Qt::Key_F2);
  ASSERT_TRUE(form->Panel5->isVisible());
  QStringList shown;
  // The search goes through nested children too, and a label counts as visible only if its parents
  // are shown, so captions lying on a closed panel are left out.
  for (const QLabel* l : form->findChildren<QLabel*>())
    if (l->isVisible()) shown << l->text();
  for (const char* caption : {"شماره دفترچه:", "جستجو براساس نام خانوادگي :"})
    EXPECT_TRUE(shown.contains(QString::fromUtf8(caption))) << caption;
}

TEST_P(ReceptionPersonnelTest, ANumberThatIsNoBookletNumberFindsNobodyWithoutAnErrorBox) {
  // Letters after digits, a quote that would alter an SQL text built by joining strings, a number
  // too large for 32 bits and a well-formed number nobody has. 4294968297 is 4294967296 + 1001:
  // cut to 32 bits it would become 1001 and find the family.
  for (const char* typed : {"12a", "1001' OR '1'='1", "4294968297", "2002"}) {
    form->Edit1->clear();
    form->Edit1->setFocus();
    type(QString::fromUtf8(typed));
    key(Qt::Key_Return);
    EXPECT_EQ(form->DBGrid1->rowCount(), 0) << typed;
    EXPECT_EQ(shownMessage(), nullptr) << typed;
    EXPECT_TRUE(focusIn(form->Edit1)) << typed;
  }
}

TEST_P(ReceptionPersonnelTest, TheAccessCodeUnlocksTheUpkeepAndOneMoreCharacterLocksIt) {
  struct Case {
    const char* accessCode;
    const char* typed;
    bool open;
  } const cases[] = {
      {"4321", "", false}, {"4321", "432", false}, {"4321", "4321", true}, {"4321", "43215", false},
      {"4321", "۴۳۲۱", true}, {"", "", false}, {"", "1", false},
  };
  for (const Case& c : cases) {
    // A new window for each case, so that an unlocked state cannot carry over from the case
    // before.
    openWindow(QString::fromUtf8(c.accessCode));
    key(Qt::Key_F2);
    ASSERT_TRUE(form->Panel5->isVisible());
    ASSERT_TRUE(upkeepHidden());
    typeCode(QString::fromUtf8(c.typed));
    EXPECT_EQ(upkeepShown(), c.open) << c.accessCode << " " << c.typed;
    EXPECT_EQ(upkeepHidden(), !c.open) << c.accessCode << " " << c.typed;
    // Emptied again: locked, also with no code set.
    form->Edit21->clear();
    EXPECT_TRUE(upkeepHidden()) << c.accessCode << " " << c.typed;
  }
}

TEST_P(ReceptionPersonnelTest, TakingAPhysicianLocksAgainAndStartsTheAmountAtZero) {
  key(Qt::Key_F2);
  typeCode(QStringLiteral("4321"));
  ASSERT_TRUE(upkeepShown());
  EXPECT_EQ(form->DBGrid5->rowCount(), rows(QStringLiteral("SELECT COUNT(*) FROM \"PGROHCAR\"")));
  const int r = physicianRow(QStringLiteral("رضايي"));
  ASSERT_GE(r, 0);
  // The current row decides who is taken, the focus decides who receives Enter; both are needed.
  form->DBGrid3->setCurrentCell(r, 0);
  form->DBGrid3->setFocus();
  key(Qt::Key_Return);
  EXPECT_FALSE(form->Panel5->isVisible());
  EXPECT_TRUE(form->Edit21->text().isEmpty());
  EXPECT_EQ(form->Edit23->text(), "رضايي");
  EXPECT_EQ(form->Edit15->text(), "0");
  // Opening the list again shows that the lock really returned, not merely that the panel was
  // hidden.
  key(Qt::Key_F2);
  EXPECT_TRUE(upkeepHidden());
}

TEST_P(ReceptionPersonnelTest, LettersTypedOnTheListSearchTheFamilyNameAndEnterTakesThePhysician) {
  key(Qt::Key_F2);
  ASSERT_TRUE(focusIn(form->DBGrid3));
  // Counted before the filter, so the comparison below proves that the list became shorter and did
  // not hold a single physician from the start.
  const int all = form->DBGrid3->rowCount();
  // The first letter is typed while the list has the focus and the field must still hold both, so
  // the letter that moves the focus is not lost.
  type(QStringLiteral("رض"));
  EXPECT_TRUE(focusIn(form->Edit22));
  EXPECT_EQ(form->Edit22->text(), "رض");
  ASSERT_EQ(form->DBGrid3->rowCount(), 1);
  EXPECT_LT(form->DBGrid3->rowCount(), all);
  // The first Enter only leads from the search field back to the list; the second takes the
  // physician.
  key(Qt::Key_Return);
  ASSERT_TRUE(focusIn(form->DBGrid3));
  key(Qt::Key_Return);
  EXPECT_FALSE(form->Panel5->isVisible());
  EXPECT_EQ(form->Edit23->text(), "رضايي");
  EXPECT_EQ(form->Edit15->text(), "0");
  // Unlocked, typing in the list edits its cell and searches nothing.
  key(Qt::Key_F2);
  typeCode(QStringLiteral("4321"));
  ASSERT_TRUE(upkeepShown());
  form->DBGrid3->setFocus();
  type(QStringLiteral("x"));
  EXPECT_TRUE(form->Edit22->text().isEmpty());
}

TEST_P(ReceptionPersonnelTest, AWorkGroupDoubleClickedGoesToThePhysicianAndDeletionAsksFirst) {
  key(Qt::Key_F2);
  typeCode(QStringLiteral("4321"));
  ASSERT_TRUE(upkeepShown());
  int r = physicianRow(QStringLiteral("رضايي"));
  ASSERT_GE(r, 0);
  form->DBGrid3->setCurrentCell(r, 0);
  int g = -1;
  for (int i = 0; i < form->DBGrid5->rowCount(); ++i)
    if (form->DBGrid5->item(i, 0)->text() == QStringLiteral("اورژانس")) g = i;
  ASSERT_GE(g, 0);
  form->DBGrid5->setCurrentCell(g, 0);
  // The signal is emitted directly, without mouse events, so the row passed here must be the one
  // made current above.
  emit form->DBGrid5->cellDoubleClicked(g, 0);
  // Read from the database, since the cell's text alone would not prove that the group was stored.
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"GROHKAR\" FROM \"ppezeshk\" WHERE \"NAMEPZB\" = ?"),
                          {QStringLiteral("رضايي")}).toString(),
            "اورژانس");
  r = physicianRow(QStringLiteral("رضايي"));
  ASSERT_GE(r, 0);
  EXPECT_EQ(form->DBGrid3->currentRow(), r);
  EXPECT_EQ(form->DBGrid3->item(r, 0)->text(), "اورژانس");

  // Deleting asks; Enter gives "خير" and the physician stays.
  const int physicians = rows(QStringLiteral("SELECT COUNT(*) FROM \"ppezeshk\""));
  // The click returns with the question still open, which is why the window can be looked up and
  // answered on the next lines.
  common::NavigatorBarButton(form->DBNavigator2, QStringLiteral("DBNavigator2Delete"))->click();
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->defaultButton()->text(), "خير");
  m->defaultButton()->click();
  EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM \"ppezeshk\"")), physicians);
  common::NavigatorBarButton(form->DBNavigator2, QStringLiteral("DBNavigator2Delete"))->click();
  m = shownMessage();
  ASSERT_NE(m, nullptr);
  // The other button confirms, and only now does the count drop by one.
  m->BitBtn1->click();
  EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM \"ppezeshk\"")), physicians - 1);
  EXPECT_LT(physicianRow(QStringLiteral("رضايي")), 0);
}

TEST_P(ReceptionPersonnelTest, APhysicianInsertedInTheListIsWrittenOnlyThroughItsChecks) {
  key(Qt::Key_F2);
  typeCode(QStringLiteral("4321"));
  const int physicians = rows(QStringLiteral("SELECT COUNT(*) FROM \"ppezeshk\""));
  common::NavigatorBarButton(form->DBNavigator2, QStringLiteral("DBNavigator2Insert"))->click();
  const int r = form->DBGrid3->currentRow();
  // The inserted row is expected last and current; the cells below are filled through this index.
  ASSERT_EQ(r, form->DBGrid3->rowCount() - 1);
  // Column 2 is the tariff, 3 the family name and 5 the code, as the query at the end confirms.
  // "12a" is no number, so the first posting must be refused.
  form->DBGrid3->item(r, 2)->setText(QStringLiteral("12a"));
  form->DBGrid3->item(r, 3)->setText(QStringLiteral("نوري"));
  form->DBGrid3->item(r, 5)->setText(QStringLiteral("130"));
  common::NavigatorBarButton(form->DBNavigator2, QStringLiteral("DBNavigator2Post"))->click();
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  // Closed before the second posting, otherwise the check for no message would find this one.
  m->BitBtn1->click();
  EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM \"ppezeshk\"")), physicians);
  // Only the tariff is corrected: the refused row is still in the list with its name and code, and
  // the second posting stores all three.
  form->DBGrid3->item(r, 2)->setText(QStringLiteral("180000"));
  common::NavigatorBarButton(form->DBNavigator2, QStringLiteral("DBNavigator2Post"))->click();
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM \"ppezeshk\" WHERE \"pasword\" = ? AND \"TARIFH\" = 180000"),
                 {QStringLiteral("130")}),
            1);
  EXPECT_GE(physicianRow(QStringLiteral("نوري")), 0);
}

// The tests above are parameterised and run only through this line, once for each database
// backend, with the backend's name in the test name.
INSTANTIATE_TEST_SUITE_P(Backends, ReceptionPersonnelTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
