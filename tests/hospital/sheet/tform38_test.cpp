// The hospital screen driven by its keys: the cancel that gives the main window back and
// takes only the operator's lines away, the admission and settings overlays, the key that
// passes over the settings to the sheet's cancel, the location box as typed, and the
// operator and date fields from the session.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "app/core/app_schema.h"
#include "common/db_controls.h"
#include "common/screen_conventions.h"
#include "app/core/rights.h"
#include "common/core/session.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "goods/core/goods_schema.h"
#include "hospital/admission/admission_panel.h"
#include "hospital/hospital_windows.h"
#include "hospital/lists/core/lists.h"
#include "hospital/lists/settings_panel.h"
#include "hospital/sheet/core/schema.h"
#include "hospital/sheet/line_panel.h"
#include "hospital/sheet/tform38.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"

namespace {

// The SQL conditions passed to workLines() repeat these numbers as 7 and 8, so a change here has
// to be made there too.
constexpr qint64 kOperatorId = 7, kOtherId = 8;

// Drives a real form through key events and then looks at widgets and tables. The session is
// shared by the whole process, so the fixture fills it for the test and puts the earlier state
// back afterwards.
class HospitalScreen : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), hospital::HospitalMigrations()});
  }
  void SetUp() override {
    testsupport::DatabaseTest::SetUp();
    // A failed assertion in the base SetUp leaves only that function, just as a skip does. Going
    // on would build the form on a database that is not ready.
    if (IsSkipped() || HasFatalFailure()) return;
    // Has to be taken before the next lines overwrite the session, since TearDown restores from
    // this copy.
    saved_ = common::Session();
    common::Session().userId = kOperatorId;
    common::Session().operatorName = QStringLiteral("رضايي مريم");
    common::Session().today = QStringLiteral("1405/09/19");
    main_ = new QWidget;
    main_->setObjectName(QStringLiteral("main"));
    form = new hospital::TForm38(&conn());
    // The form calls this when it hands control back. Counting the calls lets a test see that it
    // happened once and not twice.
    form->onBack = [this] {
      ++backs_;
      main_->show();
    };
    open();
  }
  // The form goes before the main window because its onBack callback uses that window. If SetUp
  // stopped early both pointers are still null, which delete accepts.
  void TearDown() override {
    testsupport::DropMessageWindows();
    delete form;
    delete main_;
    common::Session() = saved_;
  }
  // Without an active window Qt reports no focus widget, and key() would then send its events to
  // the form instead of the focused field. The events are processed so that showing and focusing
  // are done before the test goes on.
  void open() {
    form->openFromMainWindow();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
  }
  // The key goes to the widget that has the focus, as a real one would, and to the form only when
  // nothing has it. sendEvent delivers at once; processEvents then runs whatever the handlers have
  // queued.
  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
    QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : form;
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
  }
  // Sends one event per character with key code 0, so the receiving widget can only go by the
  // text. Handlers that react to each change therefore see the intermediate values too.
  void type(QWidget* to, const QString& text) {
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(to, &press);
    }
    QApplication::processEvents();
  }
  void workLine(qint64 owner, const QString& name) {
    db::InsertRow(conn(), "AA", {{"OPRUID", owner}, {"OPRATO", name}, {"COD1", 10}, {"RADEF", 1}});
  }
  // The condition is put into the SQL text as it is, so pass only literals written in the tests.
  int workLines(const char* where) {
    return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"AA\" WHERE %1").arg(QLatin1String(where))).toInt();
  }

  hospital::TForm38* form = nullptr;
  QWidget* main_ = nullptr;
  int backs_ = 0;
  common::SessionState saved_;
};

TEST_P(HospitalScreen, F9OnTheSheetTakesAwayOnlyTheOperatorsLinesAndGivesTheMainWindowBack) {
  workLine(kOperatorId, QStringLiteral("رضايي مريم"));
  workLine(kOperatorId, QStringLiteral("رضايي مريم"));
  workLine(kOtherId, QStringLiteral("احمدي علي"));
  db::InsertRow(conn(), "AA", {{"COD1", 11}, {"NAME1", "PRICE LIST"}});  // a price-list row: no owner
  key(Qt::Key_F9);
  EXPECT_EQ(workLines("\"OPRUID\" = 7"), 0);
  EXPECT_EQ(workLines("\"OPRUID\" = 8"), 1);
  // The row without an owner needs IS NULL, because in SQL a comparison with = does not match a
  // null.
  EXPECT_EQ(workLines("\"OPRUID\" IS NULL"), 1);
  EXPECT_EQ(backs_, 1);
  EXPECT_TRUE(form->isHidden());
  EXPECT_TRUE(main_->isVisible());
  // Shown again, the screen is ready for a sheet: line entry waits for one.
  open();
  EXPECT_FALSE(form->Panel1->isEnabled());
  EXPECT_TRUE(form->Button26->isEnabled());
  // Asks whether the box would be enabled if Panel3 were, so a disabled panel around it does not
  // hide the box's own state.
  EXPECT_TRUE(form->ComboBox8->isEnabledTo(form->Panel3));
}

TEST_P(HospitalScreen, TheOverlaysOpenByTheirKeysAndF9OverTheSettingsCancelsTheSheet) {
  key(Qt::Key_F4, Qt::ShiftModifier);
  EXPECT_FALSE(form->Panel18->isHidden());
  // The whole overlay must lie inside the form, not just a part of it.
  EXPECT_TRUE(form->rect().contains(form->Panel18->geometry()));
  // Closed again so that the F9 below meets only the settings overlay.
  form->Panel18->hide();

  workLine(kOperatorId, QStringLiteral("رضايي مريم"));
  form->Button26->click();  // "#"
  ASSERT_FALSE(form->Panel22->isHidden());
  // Opening the settings moves the focus into their code field, so the next F9 is sent there and
  // must still reach the sheet's cancel.
  EXPECT_EQ(QApplication::focusWidget(), form->Panel22->Edit53);
  key(Qt::Key_F9);
  EXPECT_EQ(backs_, 1);
  EXPECT_TRUE(form->isHidden());
  EXPECT_EQ(workLines("\"OPRUID\" = 7"), 0);
}

// Leaving the screen with the lists unlocked locks them: the next showing asks for the
// access code again.
TEST_P(HospitalScreen, LeavingTheScreenLocksTheSettingsAgain) {
  db::InsertRow(conn(), "ADASTR", {{"DASTRE", "4321"}});
  hospital::SettingsPanel* settings = form->Panel22;
  form->Button26->click();  // "#"
  // The code is stored as "4321" above; typing it in full is what enables Button43.
  type(settings->Edit53, QStringLiteral("4321"));
  ASSERT_TRUE(settings->Button43->isEnabled());
  // Emitting the signal runs the connected handlers directly, without a mouse or key event.
  emit settings->Button43->clicked(false);
  ASSERT_FALSE(settings->Panel28->isHidden());
  key(Qt::Key_F9);
  ASSERT_TRUE(form->isHidden());
  // Uses show() and not open(), so the locked state found below cannot be the work of
  // openFromMainWindow().
  form->show();
  QApplication::processEvents();
  EXPECT_TRUE(settings->isHidden());
  EXPECT_TRUE(settings->Panel28->isHidden());
  EXPECT_FALSE(settings->Button43->isEnabled());
}

// The key table and the buttons are checked by counting clicked signals, with F3 going to Button6
// and Shift+F3 to Button33.
TEST_P(HospitalScreen, AKeyPressesItsButtonAlsoWhileTheButtonIsHiddenOrDisabled) {
  int deleteLine = 0, wardSheet = 0;
  QObject::connect(form->Button6, &QPushButton::clicked, form, [&] { ++deleteLine; });
  QObject::connect(form->Button33, &QPushButton::clicked, form, [&] { ++wardSheet; });
  ASSERT_TRUE(form->Button6->isHidden());
  // QPushButton::click() does nothing on a disabled button, so the count of 1 below shows that the
  // key does more than a plain click().
  form->Button6->setEnabled(false);
  key(Qt::Key_F3);
  EXPECT_EQ(deleteLine, 1);
  // The sheet-kind keys wait while the admission is open.
  key(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(wardSheet, 1);
  form->Panel18->show();
  key(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(wardSheet, 1);
  // Still 1 after three presses with Shift or without: Shift+F3 was never taken for F3, not even
  // while the admission blocked it.
  EXPECT_EQ(deleteLine, 1);
}

// The screen's key table takes Insert and Ctrl+Delete first; where it presses nothing for
// them, the settings' lists keep them as their grids' keys.
TEST_P(HospitalScreen, TheListsGridsKeepInsertAndCtrlDeleteUnderTheScreensKeys) {
  db::InsertRow(conn(), "ADASTR", {{"DASTRE", "4321"}});
  // The only entry of this list, so an empty list at the end means that exactly this one was
  // deleted.
  hospital::AddListEntry(conn(), hospital::HospitalList::kOperatingRooms, QStringLiteral("اتاق عمل 1"));
  hospital::SettingsPanel* settings = form->Panel22;
  form->Button26->click();  // "#"
  type(settings->Edit53, QStringLiteral("4321"));
  ASSERT_TRUE(settings->Button43->isEnabled());
  emit settings->Button43->clicked(false);
  ASSERT_FALSE(settings->Panel28->isHidden());
  // The focus decides which list the keys act on: Insert has to reach ADOQuery21 and leave
  // ADOQuery22 browsing.
  settings->DBGrid12->setFocus();
  key(Qt::Key_Insert);
  EXPECT_EQ(settings->ADOQuery21->state(), db::Dataset::Insert);
  EXPECT_EQ(settings->ADOQuery22->state(), db::Dataset::Browse);
  // Gives up the new, unsaved row so that Ctrl+Delete works on the stored entry.
  settings->ADOQuery21->cancel();
  key(Qt::Key_Delete, Qt::ControlModifier);
  // The deletion asks first. The loop answers each visible message window and notes its text, and
  // the size check then makes sure that there was just one question.
  QStringList asked;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) {
      asked << m->Label1->text();
      m->BitBtn1->click();  // "بله"
    }
  EXPECT_EQ(asked.size(), 1);
  QApplication::processEvents();
  EXPECT_TRUE(hospital::ReadList(conn(), hospital::HospitalList::kOperatingRooms).empty());
  // With the lists closed the keys do nothing.
  emit settings->Button45->clicked(false);
  key(Qt::Key_Insert);
  EXPECT_FALSE(settings->ADOQuery21->isOpen());
}

TEST_P(HospitalScreen, TheLocationBoxTakesADigitOrAPickAndKeepsTheFocusWhileEmpty) {
  QComboBox* box = form->ComboBox8;
  // No sheet has been started, so the panels are enabled by hand; a box inside a disabled panel
  // could not take the focus.
  form->Panel1->setEnabled(true);
  form->Panel3->setEnabled(true);
  box->setFocus();
  QApplication::processEvents();
  // A single digit is turned into the location's full name, with 0 for the main one without a
  // number and a Persian digit read like a Latin one. What names no location, such as 8 or x,
  // leaves the box empty, and so does 13, whose digits arrive one after the other.
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"3", "داروخانه فرعي3"}, {"8", ""}, {"13", ""}, {"x", ""}, {"0", "داروخانه"}, {"۵", "داروخانه فرعي5"}};
  for (const auto& c : cases) {
    // Selects the old text so that the first typed character replaces it instead of being added to
    // it.
    box->lineEdit()->selectAll();
    type(box, QString::fromUtf8(c.typed));
    EXPECT_EQ(box->currentText(), QString::fromUtf8(c.shown)) << c.typed;
  }
  // The list's index equals the digit, so picking entry 6 gives the same name as typing 6 would.
  box->setCurrentIndex(6);
  EXPECT_EQ(box->currentText(), QStringLiteral("داروخانه فرعي6"));
  key(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), form->Button4);
  box->setFocus();
  box->lineEdit()->selectAll();
  type(box, QStringLiteral("9"));
  ASSERT_TRUE(box->currentText().isEmpty());
  key(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), box);
  // Return is not the only way out: moving the focus directly must also bring it back while the
  // box is empty.
  form->Button4->setFocus(Qt::TabFocusReason);  // leaving the empty box
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), box);
}

TEST_P(HospitalScreen, TheOperatorAndTheDateComeFromTheSessionAndFollowTheNewDay) {
  EXPECT_EQ(form->Edit8->text(), QStringLiteral("رضايي مريم"));
  EXPECT_TRUE(form->Edit8->isReadOnly());
  EXPECT_EQ(form->Edit12->text(), QStringLiteral("1405/09/19"));
  // The same day in three forms: with slashes, as eight digits without them, and the year alone.
  EXPECT_EQ(form->Edit154->text(), QStringLiteral("14050919"));
  EXPECT_EQ(form->Edit28->text(), QStringLiteral("1405"));
  EXPECT_EQ(form->windowTitle().trimmed(), QStringLiteral("***   نسخه پيچي بيمارستاني   ***"));
  // After midnight the main window's new day reaches the open screen once.
  common::Session().today = QStringLiteral("1405/09/20");
  form->followMainWindowDate();
  EXPECT_EQ(form->Edit12->text(), QStringLiteral("1405/09/20"));
  EXPECT_EQ(form->Edit154->text(), QStringLiteral("14050920"));
  // The session's day has been followed already, so the second call must not overwrite a date that
  // was set in the field since.
  form->Edit12->setText(QStringLiteral("1405/01/05"));  // a stored sheet's date under review
  form->followMainWindowDate();
  EXPECT_EQ(form->Edit12->text(), QStringLiteral("1405/01/05"));
  // A new name shows at the next paint.
  common::Session().operatorName = QStringLiteral("کريمي حسن");
  // repaint() paints at once, so the changed session name is picked up without reopening the
  // screen.
  form->repaint();
  QApplication::processEvents();
  EXPECT_EQ(form->Edit8->text(), QStringLiteral("کريمي حسن"));
}

INSTANTIATE_TEST_SUITE_P(Backends, HospitalScreen, testsupport::AllBackends(), testsupport::BackendName);

// The main window's link: enabled for the jobs the screen belongs to, a click shows the
// screen, and its F9 gives the main window back.
TEST(HospitalLink, OpensTheScreenAndItsCancelGivesTheMainWindowBack) {
  QWidget mainWindow;
  QLabel link(QStringLiteral("نسخه پيچي بيمارستاني"), &mainWindow);
  // Built without a connection, since opening and closing the screen is all that is tested here.
  // It is not handed to the wiring below, so the link has to find it by itself.
  auto* form = new hospital::TForm38(nullptr);
  hospital::WireHospitalLink(&link, &mainWindow);
  // Job "2" does not have the hospital screen and job "12" does. Qt does not pass mouse events on
  // to a disabled widget's handlers, so the first click has no effect.
  link.setEnabled(app::RightsFor(QStringLiteral("2")).hospitalScreen);
  const QPoint at = link.rect().center();
  const auto click = [&] {
    QMouseEvent press(QEvent::MouseButtonPress, at, link.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The fifth argument is the set of buttons still held down, which is none once the left one is
    // released.
    QMouseEvent release(QEvent::MouseButtonRelease, at, link.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&link, &press);
    QApplication::sendEvent(&link, &release);
    QApplication::processEvents();
  };
  click();
  EXPECT_TRUE(form->isHidden()) << "a job without hospital dispensing";
  link.setEnabled(app::RightsFor(QStringLiteral("12")).hospitalScreen);
  click();
  EXPECT_TRUE(form->isVisible());
  form->Button2->click();
  EXPECT_TRUE(form->isHidden());
  // The test never shows the main window itself, so its being visible proves that the cancel did
  // it.
  EXPECT_TRUE(mainWindow.isVisible());
  delete form;
  // Deleting the form must also clear the global pointer, or later users of it would reach a
  // destroyed object.
  EXPECT_EQ(Form38, nullptr);
}

// The link's key: Shift+F1 on the main window opens the screen as the click does, only
// while the link is enabled; F1 alone stays the main window's own entry.
TEST(HospitalLink, ShiftF1OnTheMainWindowOpensTheScreen) {
  QWidget mainWindow;
  QLabel link(QStringLiteral("نسخه پيچي بيمارستاني"), &mainWindow);
  auto* keys = new common::FunctionKeys(&mainWindow);
  int plainF1 = 0;
  // The plain F1 action is bound before the link is wired, so the counter shows whether the added
  // Shift+F1 ever sets it off.
  keys->bindAction(Qt::Key_F1, [&plainF1] { ++plainF1; });
  auto* form = new hospital::TForm38(nullptr);
  hospital::WireHospitalLink(&link, &mainWindow, keys);
  // The wiring also writes the key into the link's text, so the user can see it.
  EXPECT_TRUE(link.text().contains(QStringLiteral("Shift+F1")));
  mainWindow.show();
  QApplication::setActiveWindow(&mainWindow);
  QApplication::processEvents();
  const auto shiftF1 = [&] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::ShiftModifier);
    QApplication::sendEvent(&mainWindow, &press);
    QApplication::processEvents();
  };
  link.setEnabled(false);
  shiftF1();
  EXPECT_TRUE(form->isHidden()) << "a job without hospital dispensing";
  link.setEnabled(true);
  shiftF1();
  EXPECT_TRUE(form->isVisible());
  // Counts both presses: neither the one that opened the screen nor the one refused while the link
  // was disabled fell through to plain F1.
  EXPECT_EQ(plainF1, 0);
  form->Button2->click();
  EXPECT_TRUE(form->isHidden());
  EXPECT_TRUE(mainWindow.isVisible());
  delete form;
}

}  // namespace
