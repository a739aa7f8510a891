// The follow-up visit window driven as the physician does: opened for a call, typed,
// ticked, registered with Enter on "ثبت", reopened and corrected with "ثبت ويرايش",
// printed; the job codes that only correct.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/core/session.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/schema.h"
#include "db/tables.h"
#include "eprescription/healthrecord/core/schema.h"
#include "tests/support/message_windows.h"
#include "tests/support/screen_driver.h"
#include "tests/support/test_db.h"
#include "triage/core/schema.h"
#include "triage/core/visits.h"
#include "triage/tform119.h"

namespace {

using triage::TForm119;

// Every test starts with call 42 in the database and one window on the test's own connection. form
// and screen_ name the same window, so they are set together and cleared together.
class VisitWindow : public testsupport::DatabaseTest, protected testsupport::ScreenDriver {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), eprescription::healthrecord::HealthRecordMigrations(),
                                 triage::TriageMigrations()});
  }
  void SetUp() override {
    testsupport::DatabaseTest::SetUp();
    // A skip or fatal failure in the base set-up doesn't stop this function by itself, so it must
    // return before conn() is used. TearDown still runs then, with form null.
    if (IsSkipped() || HasFatalFailure()) return;
    // The session is shared by the whole process. The window takes the physician's name from it,
    // and job code 1 may register a new visit. The date here differs from the call's time below,
    // so a test can tell which one was stored.
    common::Session().today = QStringLiteral("1405/09/24");
    common::Session().operatorName = QStringLiteral("دکتر احمدي");
    common::Session().jobCode = QStringLiteral("1");
    // AGHDAM is left out, so it reads as an empty string until a visit is registered.
    db::InsertRow(conn(), "ANFOLANZA4",
                  {{"SHOMARH", 42}, {"NAMEBEMAR", "مريم"}, {"NAMEKHANEVADGIBEMAR", "کريمي"},
                   {"TAREKHTAMAS", "1405/09/22"}, {"SAATTAMAS", "21:30:05"}});
    form = new TForm119(&conn());
    screen_ = form;
    // Printing is replaced by a note of the call and action, such as "42/3", so no report is made
    // here.
    form->printVisit = [this](qint64 call, const QString& action) { printed << QStringLiteral("%1/%2").arg(call).arg(action); };
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    // form is null when the set-up returned early or the test deleted the window itself; the
    // delete then does nothing.
    delete form;
    // Puts the session back to its defaults, or the operator and job code would reach the next
    // test.
    common::Session() = {};
  }
  // Opens the one window for call 42. Tests call it again after the window closes, so it must also
  // replace whatever the last opening left on show.
  void open(const QString& action = QStringLiteral("1")) {
    // The triage window's call time, as the records panel hands it over.
    form->openFor({42, action, QStringLiteral("مريم"), QStringLiteral("کريمي"), QStringLiteral("21:30:05")});
    QApplication::setActiveWindow(form);  // the offscreen platform activates a shown window only once
    QApplication::processEvents();
  }
  // The check boxes stand in the order of VisitBoxColumns, so a column's position there finds its
  // box. The name must be in that list, as indexOf gives -1 for any other.
  QCheckBox* box(const char* column) { return form->boxes[triage::VisitBoxColumns().indexOf(QLatin1String(column))]; }
  // Types into a field in place of what it holds.
  void typeInto(QWidget* field, const QString& text) {
    // The keys go to the focused widget, so the focus comes first. Only a line edit is emptied by
    // the next step; other widgets are typed into without that clear.
    field->setFocus(Qt::TabFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(field)) e->clear();
    type(text);
  }
  // Works a button by keyboard alone, with focus and then Return, instead of click(). On a
  // disabled button this must do nothing, which the job code test depends on.
  void press(QPushButton* button) {
    button->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return, button);
  }
  // Counts the whole table, not just call 42, so a row stored under a wrong call would show up
  // too.
  int visits() { return conn().scalar("SELECT COUNT(*) FROM \"ANFOLANZA9\"").toInt(); }

  TForm119* form = nullptr;
  QStringList printed;
};

TEST_P(VisitWindow, RegisterReopenUntickAndStoreTheEdit) {
  QList<qint64> registered;
  // Only a registration may emit this signal. The list must still hold a single call at the end,
  // after the edit through Button3.
  QObject::connect(form, &TForm119::visitRegistered, [&](qint64 call, const QString&) { registered << call; });
  open();
  EXPECT_TRUE(form->isVisible());
  // openFor gets the given name first, but the window shows the family name first.
  EXPECT_EQ(form->Edit19->text(), "کريمي مريم");
  EXPECT_EQ(form->Edit17->text(), "دکتر احمدي");
  EXPECT_TRUE(form->Button2->isEnabled());
  EXPECT_FALSE(form->Button3->isEnabled());

  // Only digits are typed; the field's mask adds the separators, so 14050923 becomes 1405/09/23
  // and 1015 below becomes 10:15.
  typeInto(form->MaskEdit1, "14050923");
  typeInto(form->MaskEdit2, "1015");
  typeInto(form->ComboBox1, "38.5");
  typeInto(form->Edit8, "96");
  box("HOSHYAR2")->click();
  box("MORAGHBAT10")->click();
  typeInto(form->household[0][0], "زهرا کريمي");
  typeInto(form->household[0][2], "دارد");
  press(form->Button2);

  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(registered, QList<qint64>({42}));
  EXPECT_EQ(visits(), 1);
  // Registering also writes the visit's action number to the call's own row.
  EXPECT_EQ(conn().scalar("SELECT \"AGHDAM\" FROM \"ANFOLANZA4\" WHERE \"SHOMARH\" = 42").toString(), "1");
  auto stored = triage::FindVisit(conn(), 42, "1");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->date, "1405/09/23");
  EXPECT_EQ(stored->time, "10:15");
  // The visit keeps the time of the call it follows, not the day it was registered.
  EXPECT_EQ(stored->registered, "21:30:05");
  EXPECT_EQ(stored->household[0].fever, "دارد");

  // This opening finds the stored visit, so the buttons change over: registering is off, editing
  // is on, and the fields are filled from the database.
  open();
  EXPECT_FALSE(form->Button2->isEnabled());
  EXPECT_TRUE(form->Button3->isEnabled());
  EXPECT_EQ(form->MaskEdit1->text(), "1405/09/23");
  EXPECT_EQ(form->Edit8->text(), "96");
  EXPECT_TRUE(box("HOSHYAR2")->isChecked());
  EXPECT_EQ(form->household[0][0]->property("text").toString(), "زهرا کريمي");
  // The box was read back as ticked, so this click unticks it.
  box("HOSHYAR2")->click();
  form->Edit8->clear();
  press(form->Button3);
  EXPECT_FALSE(form->isVisible());

  // Opening once more reads the row again, which proves that the untick and the emptied field were
  // stored and that the untouched box kept its tick.
  open();
  EXPECT_FALSE(box("HOSHYAR2")->isChecked());
  EXPECT_TRUE(box("MORAGHBAT10")->isChecked());
  EXPECT_EQ(form->Edit8->text(), "");
  EXPECT_EQ(visits(), 1);
  EXPECT_EQ(registered.size(), 1);
}

// Another workstation stored an edit of the visit after this window read it: a field
// changed there and another here are both kept; the same field is refused, the window
// stays open with what was typed.
TEST_P(VisitWindow, AnEditOverAVisitChangedElsewhereKeepsBothOrRefusesTheSameField) {
  // Stored directly, without the window. The fever is left empty, so the 39 written later can only
  // come from the other connection.
  triage::Visit v;
  v.call = 42;
  v.action = QStringLiteral("1");
  v.date = QStringLiteral("1405/09/23");
  v.physician = QStringLiteral("دکتر احمدي");
  v.time = QStringLiteral("10:15");
  v.heartRate = QStringLiteral("90");
  ASSERT_EQ(triage::RegisterVisit(conn(), v, QStringLiteral("21:30:05")).status, triage::VisitStatus::kStored);
  auto other = testdb_->connect();
  auto column = [&](const char* name) {
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"ANFOLANZA9\" WHERE \"SHOMARH\" = 42").arg(QLatin1String(name)))
        .toString();
  };

  // The window must read the visit before the other connection writes; otherwise it would simply
  // load the new fever and there would be nothing to merge.
  open();
  other->exec("UPDATE \"ANFOLANZA9\" SET \"TAB\" = '39' WHERE \"SHOMARH\" = 42");
  // Only the heart rate changes here, from 90 to 96, while the fever on screen is still the old
  // empty one. Storing every field as shown would wipe out the 39.
  typeInto(form->Edit8, "96");
  press(form->Button3);
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(column("TEDAD.ZARABAN.GHALB1"), "96");
  EXPECT_EQ(column("TAB"), "39") << "the other workstation's fever is kept";

  open();
  // Now three values meet in one field: the window read 96, the other connection stored 100, and
  // 110 is typed here.
  other->exec("UPDATE \"ANFOLANZA9\" SET \"TEDAD.ZARABAN.GHALB1\" = '100' WHERE \"SHOMARH\" = 42");
  typeInto(form->Edit8, "110");
  press(form->Button3);
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{db::Dataset::kRowChangedElsewhere});
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->Edit8->text(), "110") << "the typing stays";
  EXPECT_EQ(column("TEDAD.ZARABAN.GHALB1"), "100") << "nothing overwritten";
}

TEST_P(VisitWindow, AHalfTypedDateOrTimeTakesTheFocusAndWritesNothing) {
  open();
  // Seven digits leave the day with one digit, as in 1405/09/2 and a blank, while the time is
  // complete. The date alone must stop the registration.
  typeInto(form->MaskEdit1, "1405092");
  typeInto(form->MaskEdit2, "1015");
  press(form->Button2);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(focusIn(form->MaskEdit1));
  // The date is now whole and the time has a single digit, so the focus must go to the time
  // instead.
  typeInto(form->MaskEdit1, "14050923");
  typeInto(form->MaskEdit2, "1");
  press(form->Button2);
  EXPECT_TRUE(focusIn(form->MaskEdit2));
  EXPECT_EQ(visits(), 0);
  EXPECT_EQ(conn().scalar("SELECT \"AGHDAM\" FROM \"ANFOLANZA4\" WHERE \"SHOMARH\" = 42").toString(), "");
}

TEST_P(VisitWindow, AVisitRegisteredElsewhereMeanwhileIsShownForEditing) {
  // The window opens while no visit exists, so it is ready to register; the other connection
  // stores the same call and action only after that.
  open();
  triage::Visit other;
  other.call = 42;
  other.action = "1";
  other.date = "1405/09/23";
  other.time = "09:00";
  other.heartRate = "88";
  auto second = testdb_->connect();
  ASSERT_EQ(triage::RegisterVisit(*second, other, "1405/09/23").status, triage::VisitStatus::kStored);

  typeInto(form->MaskEdit1, "14050923");
  typeInto(form->MaskEdit2, "1015");
  typeInto(form->Edit8, "96");
  press(form->Button2);
  // The refused registration gives one message and then loads the stored visit: 88 replaces the
  // typed 96 and 09:00 replaces 10:15. The window is now in its editing state.
  EXPECT_EQ(testsupport::AnswerMessages().size(), 1);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(visits(), 1);
  EXPECT_EQ(form->Edit8->text(), "88");
  EXPECT_EQ(form->MaskEdit2->text(), "09:00");
  EXPECT_FALSE(form->Button2->isEnabled());
  EXPECT_TRUE(form->Button3->isEnabled());
}

TEST_P(VisitWindow, JobCodesEightAndThreeCannotRegisterButStoreTheEditOfAFoundVisit) {
  triage::Visit stored;
  stored.call = 42;
  stored.action = "1";
  stored.date = "1405/09/23";
  stored.time = "09:00";
  ASSERT_EQ(triage::RegisterVisit(conn(), stored, "1405/09/23").status, triage::VisitStatus::kStored);
  for (const char* code : {"8", "3"}) {
    SCOPED_TRACE(code);
    // Set before the window opens, because the buttons are checked right after opening.
    common::Session().jobCode = QLatin1String(code);
    open("2");  // no visit under action 2
    EXPECT_FALSE(form->Button2->isEnabled());
    EXPECT_FALSE(form->Button3->isEnabled());
    // Date and time are made valid so that nothing but the disabled button stands between Return
    // and a second row.
    typeInto(form->MaskEdit1, "14050923");
    typeInto(form->MaskEdit2, "1015");
    press(form->Button2);
    EXPECT_EQ(visits(), 1);
    form->Button1->click();

    open("1");
    EXPECT_FALSE(form->Button2->isEnabled());
    EXPECT_TRUE(form->Button3->isEnabled());
    // The job code doubles as the breathing rate, so each pass stores a different value, 8 and
    // then 3, and the second can't pass on what the first one wrote.
    form->Edit5->setText(QLatin1String(code));
    press(form->Button3);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(triage::FindVisit(conn(), 42, "1")->breathingRate, QLatin1String(code));
  }
}

TEST_P(VisitWindow, PrintShowsTheOpenedVisitAndBackClearsTheWindow) {
  open("3");
  typeInto(form->Edit8, "96");
  // No visit is stored under action 3, yet the print is still asked for with the call and action
  // the window was opened with.
  form->Button5->click();
  EXPECT_EQ(printed, QStringList({"42/3"}));
  form->Button1->click();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->Edit8->text(), "");
  // Once cleared, both buttons are enabled; after an opening the tests above find at most one of
  // them enabled.
  EXPECT_TRUE(form->Button2->isEnabled());
  EXPECT_TRUE(form->Button3->isEnabled());
}

TEST_P(VisitWindow, TheWindowFitsTheScreen) {
  open();
  // The layout can't shrink below this size, so it is what must fit, whatever size the window
  // happens to have.
  const QSize need = form->minimumSizeHint();
  EXPECT_LE(need.width(), 1366);
  EXPECT_LE(need.height(), 740);
}

// The records panel opens the visit through triage::Form119: a window deleted must not be
// found there and used.
TEST_P(VisitWindow, ADeletedWindowIsNoLongerTheOneTheRecordsPanelOpens) {
  // Constructing the window in SetUp is enough to make it the one the global pointer names.
  EXPECT_EQ(triage::Form119, form);
  delete form;
  // Cleared so that TearDown doesn't delete the window a second time.
  form = nullptr;
  screen_ = nullptr;
  EXPECT_EQ(triage::Form119, nullptr);
}

// Runs each TEST_P above once for every backend, with the backend's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, VisitWindow, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
