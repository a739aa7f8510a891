// The main window's clinic buttons, its work-group panel and the workstation's clinic
// switches; the administration screen's "ثبت گروهي" and the clinic reception's logs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>

#include "app/core/app_schema.h"
#include "app/core/users.h"
#include "app/modules.h"
#include "app/session_globals.h"
#include "app/start.h"
#include "app/tform1.h"
#include "app/tform54.h"
#include "app/tform8.h"
#include "app/work_group_panels.h"
#include "clinic/core/services_schema.h"
#include "clinic/core/work_groups.h"
#include "clinic/tform98.h"
#include "common/core/shamsi_date.h"
#include "db/dataset.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/tables.h"
#include "platform/clock.h"
#include "printing/printing_windows.h"
#include "printing/report_viewer.h"
#include "tests/app/log_in.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"

namespace {

// Drives the main window, the administration screen and the billing window by clicks and key
// presses, on a demo-seeded SQLite database under a fixed clock. SetUp makes the windows on the
// fixture's connection without showing them, so a test that needs the main window visible calls
// start(), then logs in. The clinic buttons act only once the service panel's option is ticked, so
// tests often open that panel with Edit44DblClick and tick CheckBox3 first. restart() makes new
// windows on the same connection, and what a test still finds afterwards was kept outside them.
// Messages are either collected by AnswerMessages or looked at through message().
class ClinicPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This day is 1402/12/29 in the Shamsi calendar, the date the deletion logs carry in the last
    // test. It is set before the seeding and before the windows are made, so both run under the
    // fixed time.
    clock_.set(QDateTime(QDate(2024, 3, 19), QTime(10, 0, 0)));
    // The windows take up the workstation's settings when they are made, so the name must be in
    // the environment before CreateAllWindows.
    qputenv("PHARMACY_WORKSTATION", "RECEPTION1");
    conn_ = tdb_.connect();
    db::UpgradeSchema(*conn_, app::AllMigrations());
    app::SeedDemo(*conn_);
    // Added to the demo users for the ReceptionButton cases that log in with code 24.
    app::UserRow cashier{-1, QStringLiteral("سارا"), QStringLiteral("نوري"), QStringLiteral("24"), QStringLiteral("24")};
    app::CreateUser(*conn_, cashier, QStringLiteral("1234"));
    app::CreateAllWindows(conn_.get());
  }
  // Leftover messages go first, then the windows. The fixture's members are destroyed only after
  // TearDown, so the windows are gone before the connection whose raw pointer they were given.
  void TearDown() override {
    testsupport::DropMessageWindows();
    app::DestroyAllWindows();
    // The environment belongs to the whole process, so the name would otherwise carry over into
    // tests that run later.
    qunsetenv("PHARMACY_WORKSTATION");
  }

  // Form1 has to be shown and its events handled before visibility checks on its panels and
  // buttons mean anything, since a child of a hidden window is never visible.
  void start() {
    Form1->show();
    QApplication::processEvents();
  }
  // Stands for closing and reopening the program. The windows come back unshown, so start() must
  // follow where visibility matters, and widget pointers taken before the call must be fetched
  // again through Form1.
  void restart() {
    app::DestroyAllWindows();
    app::CreateAllWindows(conn_.get());
  }
  // Characters typed where the focus is.
  void type(QWidget* w, const QString& text) {
    w->setFocus();
    for (QChar c : text) {
      // Key code 0 with a text: a line edit inserts the text the event carries, so any character
      // can be typed without a matching key code.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &press);
    }
  }
  // Goes through the action list instead of sending a key event, and fails if no action takes the
  // key. The ASSERT leaves only this helper, so the calling test runs on after such a failure.
  void mainKey(int k) {
    QApplication::setActiveWindow(Form1);
    ASSERT_TRUE(Form1->ActionList1->press(k));
    QApplication::processEvents();
  }
  // Sends the press straight to the widget, with no text, for keys that command rather than type,
  // such as Return, F9 and Backspace.
  void key(QWidget* w, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
  }
  // Returns the first visible message window, or null when none is open. Tests use it to press a
  // particular button or to prove that nothing was said; it leaves the message open.
  common::MessageWindow* message() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }
  int count(const char* table) { return conn_->scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt(); }
  // The opening buttons of the service panel: those of the rights table, the reception
  // and the sales link.
  std::vector<QPushButton*> openingButtons() {
    std::vector<QPushButton*> all(Form1->clinicButtons.begin(), Form1->clinicButtons.end());
    all.push_back(Form1->Button12);
    all.push_back(Form1->Button16);
    return all;
  }

  // Declared before the connection, so it is destroyed after it.
  testsupport::TestDatabase tdb_{db::Dialect::SQLite, app::AllMigrations()};
  std::unique_ptr<db::Connection> conn_;
  platform::FixedClock clock_;
  // Takes the address of clock_, which must therefore stay declared above it and outlive it.
  platform::ScopedClock useClock_{&clock_};
};

TEST_F(ClinicPanelTest, NoClinicButtonActsWhileTheOptionIsUnticked) {
  int opened = 0;
  // A counter replaces what each button opens, so a click that gets through is counted and no real
  // screen appears.
  for (QPushButton* b : openingButtons()) Form1->setClinicOpener(b, [&] { ++opened; });
  start();
  apptest::LogIn();
  Form1->Edit44DblClick();  // the service panel, its clinic box unticked
  ASSERT_FALSE(Form1->CheckBox3->isChecked());
  int enabled = 0;
  for (QPushButton* b : openingButtons()) {
    enabled += b->isEnabled();
    if (b->isEnabled()) b->click();
  }
  // Without this the next check could pass for the wrong reason: disabled buttons open nothing
  // either. At least 12 enabled buttons were clicked, so it was the unticked option that held them
  // back.
  EXPECT_GE(enabled, 12) << "the manager has every clinic button";
  EXPECT_EQ(opened, 0);
  // With the option ticked, the same counters now run: one click on Button20 and one on Button12
  // take opened from 0 to 2.
  Form1->CheckBox3->click();
  Form1->Button20->click();
  Form1->Button12->click();
  EXPECT_EQ(opened, 2);
  // A button whose screen is not there is disabled, whatever the rights.
  Form1->setClinicOpener(Form1->Button20, {});
  EXPECT_FALSE(Form1->Button20->isEnabled());
}

TEST_F(ClinicPanelTest, ADepartmentFindsTheUsersCouncilNumberOrWarns) {
  start();
  apptest::LogIn();
  // No work-group row for the laboratory has been added yet, so the lookup gives no value and also
  // puts up the department's warning, which the next line answers.
  EXPECT_FALSE(Form1->departmentCode(clinic::Department::kLaboratory).has_value());
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{clinic::DepartmentWarning(clinic::Department::kLaboratory)});
  db::InsertRow(*conn_, "pgroh", {{"name", "مريم"}, {"nameb", "احمدي"}, {"grohkari", "آزمايشگاه"}, {"cod1", "12345"}});
  EXPECT_EQ(Form1->departmentCode(clinic::Department::kLaboratory), QString("12345"));
  // The first warning was answered above, so a message here could only come from the second,
  // successful lookup.
  EXPECT_EQ(message(), nullptr);
}

// The department buttons open the billing window on the user's admissions of today.
TEST_F(ClinicPanelTest, ADepartmentButtonWithoutAWorkGroupRowWarnsAndShowsNothing) {
  start();
  apptest::LogIn();
  Form1->Edit44DblClick();
  Form1->CheckBox3->click();
  // Each button is paired with the department whose own warning it must raise, so two buttons
  // wired the wrong way round would fail.
  const std::pair<QPushButton*, clinic::Department> buttons[] = {
      {Form1->Button14, clinic::Department::kDentist},    {Form1->Button25, clinic::Department::kPhysiotherapy},
      {Form1->Button26, clinic::Department::kEmergency},  {Form1->Button27, clinic::Department::kImaging},
      {Form1->Button28, clinic::Department::kLaboratory}};
  for (const auto& [button, department] : buttons) {
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    button->click();
    // The whole list is compared, so a second message fails as well. Answering it also clears the
    // screen for the next button.
    EXPECT_EQ(testsupport::AnswerMessages(), QStringList{clinic::DepartmentWarning(department)});
    EXPECT_FALSE(Form98->isVisible());
  }
}

TEST_F(ClinicPanelTest, TheDentistsFirstUseInARunFindsTodaysAdmissionsOfTheDepartmentOnly) {
  app::SeedDentistDemo(*conn_);
  // Another department's admission of today and the dentist's of yesterday.
  const QString today = common::ShamsiToday();
  // Each added row differs from the wanted ones in one value: 99999 has today's date, and the
  // dentist's number has 1300/01/01. A list that ignored either condition would hold more than the
  // 2 rows expected below.
  for (const auto& [medicalId, day] : {std::pair{QStringLiteral("99999"), today},
                                       std::pair{QString::fromLatin1(clinic::kDemoDentistCouncil), QStringLiteral("1300/01/01")}})
    db::InsertRow(*conn_, "PPDARMANGAH",
                  {{"NUMBERPZ", 9}, {"NAMEBEMARB", "ديگري"}, {"medical_id", medicalId}, {"TRIKHP", day},
                   {"MABLAGHKOL", 0}, {"TAREFE", 0}}, "PRIMAR");
  start();
  apptest::LogIn(QString::fromLatin1(app::kDemoDentistCode));
  Form1->Edit44DblClick();
  Form1->CheckBox3->click();
  ASSERT_TRUE(Form1->Button14->isEnabled());
  Form1->Button14->click();
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList());
  ASSERT_TRUE(Form98->isVisible());
  EXPECT_EQ(Form98->MaskEdit1->text(), today);
  db::Dataset* list = Form98->ADOQuery4;
  // An ASSERT, because the loop below reads rows 0 and 1.
  ASSERT_EQ(list->recordCount(), 2);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(list->valueAt(r, list->fieldIndex("medical_id")).toString(), clinic::kDemoDentistCouncil);
    EXPECT_EQ(list->valueAt(r, list->fieldIndex("TRIKHP")).toString(), today);
  }
  // With no admission left today the dentist is warned and the window stays closed.
  Form98->close();
  // The dentist's old admission and the other department's admission of today stay in the table,
  // so the warning below shows that neither is enough to open the window.
  conn_->exec(QStringLiteral("DELETE FROM \"PPDARMANGAH\" WHERE \"medical_id\" = ? AND \"TRIKHP\" = ?"),
              {QString::fromLatin1(clinic::kDemoDentistCouncil), today});
  Form1->Button14->click();
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{clinic::DepartmentWarning(clinic::Department::kDentist)});
  EXPECT_FALSE(Form98->isVisible());
}

// One case of the reception button's rule: who logs in, whether the button has a screen and
// whether the option is ticked. The test works out for itself what must follow when the option is
// then flipped.
struct ReceptionCase {
  // Handed to LogIn as the code to log in with.
  const char* jobCode;
  bool opener;
  bool option;  // the clinic option as kept for this workstation
  // Expected right after the login, before the option is flipped.
  bool enabled;
};

// Joins the fixture's windows and database to the case table, so each case starts from newly made
// windows.
class ReceptionButton : public ClinicPanelTest, public ::testing::WithParamInterface<ReceptionCase> {};

// Checks three moments: before the login, after it, and after the option is flipped. For code 24
// with a screen and the option unticked, the button is disabled at all of them but the last, where
// ticking enables it.
TEST_P(ReceptionButton, IsEnabledForTheManagerAndTheClinicCashierWithItsScreen) {
  const ReceptionCase c = GetParam();
  // The reception's screen is wired as the windows are made; a case without it takes it away.
  Form1->setClinicOpener(Form1->Button12, c.opener ? std::function<void()>([] {}) : std::function<void()>());
  Form1->CheckBox3->setChecked(c.option);
  start();
  EXPECT_FALSE(Form1->Button12->isEnabled()) << "nothing before the login";
  apptest::LogIn(QString::fromLatin1(c.jobCode));
  EXPECT_EQ(Form1->Button12->isEnabled(), c.enabled);
  // The button follows the option as it is ticked and unticked.
  Form1->CheckBox3->setChecked(!c.option);
  // After the flip the option stands at !c.option, and the user and the screen must still allow
  // the button. Comparing with a std::string compares the characters, not two pointers.
  EXPECT_EQ(Form1->Button12->isEnabled(), !c.option && c.jobCode != std::string("2") && c.opener);
}

// The first two cases meet every condition; each of the others misses just one, be it the user,
// the screen or the option.
INSTANTIATE_TEST_SUITE_P(JobCodes, ReceptionButton,
                         ::testing::Values(ReceptionCase{"1", true, true, true}, ReceptionCase{"24", true, true, true},
                                           ReceptionCase{"2", true, true, false}, ReceptionCase{"1", false, true, false},
                                           ReceptionCase{"24", false, true, false}, ReceptionCase{"1", true, false, false},
                                           ReceptionCase{"24", true, false, false}),
                         [](const ::testing::TestParamInfo<ReceptionCase>& i) {
                           // Test names must be unique and made of letters, digits or underscores,
                           // so each one is built from all three inputs, as in
                           // code24WithScreenOptionUnticked.
                           return std::string("code") + i.param.jobCode + (i.param.opener ? "WithScreen" : "WithoutScreen") +
                                  (i.param.option ? "OptionTicked" : "OptionUnticked");
                         });

TEST_F(ClinicPanelTest, TheOptionAndTheFoldersSurviveARestartOfThisWorkstation) {
  start();
  Form1->Edit44DblClick();
  Form1->CheckBox3->click();
  type(Form1->Edit31, "P:/rx");
  type(Form1->Edit37, "P:/archive");
  restart();
  EXPECT_TRUE(Form1->CheckBox3->isChecked());
  EXPECT_EQ(Form1->Edit31->text(), "P:/rx");
  // Nothing was typed here, so a value would mean that the folders are mixed up with one another.
  EXPECT_EQ(Form1->Edit32->text(), "");
  EXPECT_EQ(Form1->Edit37->text(), "P:/archive");
  start();
  apptest::LogIn();
  EXPECT_TRUE(Form1->Panel3->isVisible()) << "the first show follows the restored option";
  EXPECT_TRUE(Form1->Button12->isVisible());

  // Another workstation keeps its own.
  qputenv("PHARMACY_WORKSTATION", "DISPENSARY2");
  // The changed name takes effect only when the windows are made again.
  restart();
  EXPECT_FALSE(Form1->CheckBox3->isChecked());
  EXPECT_EQ(Form1->Edit31->text(), "");

  // Unticked and emptied, it stays so.
  qputenv("PHARMACY_WORKSTATION", "RECEPTION1");
  restart();
  start();
  // The restart under the first name brought the option back ticked, so this click unticks it.
  Form1->CheckBox3->click();
  // With everything selected, a single Backspace empties the field.
  Form1->Edit31->selectAll();
  key(Form1->Edit31, Qt::Key_Backspace);
  restart();
  EXPECT_FALSE(Form1->CheckBox3->isChecked());
  EXPECT_EQ(Form1->Edit31->text(), "");
  // Emptying one folder must leave the other as it was kept.
  EXPECT_EQ(Form1->Edit37->text(), "P:/archive");
}

TEST_F(ClinicPanelTest, TheWorkGroupPanelBrowsesTheListsAndDeletesOnlyWhenConfirmed) {
  db::InsertRow(*conn_, "pgroh", {{"name", "مريم"}, {"nameb", "احمدي"}, {"grohkari", "اورژانس"}, {"cod1", "12345"}});
  db::InsertRow(*conn_, "pgroh", {{"name", "علي"}, {"nameb", "رضايي"}, {"grohkari", "آزمايشگاه"}, {"cod1", "23456"}});
  start();
  apptest::LogIn();
  Form1->Button24->click();
  EXPECT_FALSE(Form1->Panel4->isVisible()) << "the clinic option is unticked";
  Form1->Edit44DblClick();
  Form1->CheckBox3->click();
  Form1->Button24->click();
  ASSERT_TRUE(Form1->Panel4->isVisible());
  QTableWidget* grid = Form1->Panel4->groups->grid;
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->item(0, 0)->text(), "اورژانس");
  EXPECT_EQ(Form1->Panel4->DBEdit3->text(), "مريم");
  EXPECT_EQ(Form1->Panel4->DBEdit5->text(), "داروخانه");
  // Users and work-group names are browsed by separate navigators: this one moves DBEdit3 from one
  // user to the next, and the one below moves DBEdit5.
  common::NavigatorBarButton(Form1->Panel4->DBNavigator2, "UsersNext")->click();
  EXPECT_EQ(Form1->Panel4->DBEdit3->text(), "رضا");
  common::NavigatorBarButton(Form1->Panel4->DBNavigator3, "NamesNext")->click();
  EXPECT_EQ(Form1->Panel4->DBEdit5->text(), "پزشک عمومي");

  // Moves off the first row, so that the last checks can tell whether the current row or simply
  // the first one was deleted.
  Form1->Panel4->groups->nextButton->click();
  ASSERT_EQ(grid->currentRow(), 1);
  Form1->Panel4->groups->deleteButton->click();
  common::MessageWindow* q = message();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->defaultButton(), q->BitBtn2) << "a deletion's question defaults to \"خير\"";
  // Return takes the default answer, which is no, so both rows remain.
  key(q, Qt::Key_Return);
  EXPECT_EQ(count("pgroh"), 2);
  Form1->Panel4->groups->deleteButton->click();
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();
  EXPECT_EQ(count("pgroh"), 1);
  ASSERT_EQ(grid->rowCount(), 1);
  // Column 1 holds the name. The first row is still there, so the deletion took the selected
  // second one.
  EXPECT_EQ(grid->item(0, 1)->text(), "مريم");

  mainKey(Qt::Key_F9);
  EXPECT_FALSE(Form1->Panel4->isVisible());
}

TEST_F(ClinicPanelTest, GroupRegistrationCopiesAStaffRowOncePerPerson) {
  start();
  apptest::LogIn();
  mainKey(Qt::Key_F7);
  // isHidden tells whether the button itself is hidden, while isVisible would also be false merely
  // because a parent is not showing.
  EXPECT_TRUE(Form54->Button26->isHidden()) << "offered only while the service panel shows";
  Form54->Button9->click();
  Form1->Edit44DblClick();
  mainKey(Qt::Key_F7);
  Form54->Button8->click();
  ASSERT_TRUE(Form54->Button26->isVisible());
  ASSERT_FALSE(Form54->Button26->isHidden());
  Form54->Button26->click();
  EXPECT_FALSE(Form54->Panel7->isVisible()) << "acts only while the clinic option is ticked";
  Form1->CheckBox3->click();
  Form54->Button26->click();
  ASSERT_TRUE(Form54->Panel7->isVisible());
  EXPECT_EQ(Form54->Panel7->DBEdit3->text(), "مريم");
  EXPECT_EQ(Form54->Panel7->DBEdit6->text(), "12345");
  ASSERT_EQ(Form54->currentUserJobCode(), "1");

  Form54->Panel7->Button27->click();
  EXPECT_EQ(message(), nullptr);
  EXPECT_EQ(Form54->Panel7->groups->grid->rowCount(), 1);
  // The same staff row again: it must raise exactly one message and leave the table at one row.
  Form54->Panel7->Button27->click();
  EXPECT_EQ(testsupport::AnswerMessages().size(), 1) << "the second row for one person is refused with a message";
  EXPECT_EQ(count("pgroh"), 1);

  // The receptionist's council number is "-": nothing is added and nothing said.
  auto* next = common::NavigatorBarButton(Form54->Panel7->DBNavigator2, "StaffNext");
  for (int i = 0; i < 3; ++i) next->click();
  // Makes sure that three steps reached the row without a council number; on another row the
  // checks below would prove nothing.
  ASSERT_EQ(Form54->Panel7->DBEdit6->text(), "-");
  Form54->Panel7->Button27->click();
  EXPECT_EQ(message(), nullptr);
  EXPECT_EQ(count("pgroh"), 1);

  QApplication::setActiveWindow(Form54);
  key(Form54, Qt::Key_F9);
  EXPECT_FALSE(Form54->Panel7->isVisible());
  EXPECT_TRUE(Form54->Panel1->isVisible()) << "F9 closes the work-group panel first";
}

TEST_F(ClinicPanelTest, TheReceptionsLogsAreReportedFromTheControlPanel) {
  db::InsertRow(*conn_, "ZPPDARMANGAH",
                {{"PRIMAR", 77}, {"NUMBERPZ", 5}, {"TRIKHP", "1402/12/29"}, {"NAMEBEMAR", "سارا"},
                 {"NAMEBEMARB", "کريمي"}, {"NAMEPZB", "رضايي"}, {"grohcar", "پزشک عمومي"}, {"MABLAGHKOL", 100000},
                 {"TARIKHHAZF", "1402/12/29"}, {"SAATHAZF", "10:15:00"}, {"OPERATOR", "مريم احمدي"}});
  // The three log rows differ in key, time and amount, so a report that read a neighbouring log
  // would lack its expected cells.
  db::InsertRow(*conn_, "ZPDARMANGAH",
                {{"PRIM", 9}, {"PRIMAR", 78}, {"MABLAG", 50000}, {"HAGHTANI", 0}, {"grohcar", "آزمايشگاه"},
                 {"TARIKHHAZF", "1402/12/29"}, {"SAATHAZF", "11:00:00"}, {"OPERATORHAZF", "مريم احمدي"}});
  db::InsertRow(*conn_, "ZPDARMANGAH1",
                {{"PRIM", 10}, {"PRIMAR", 79}, {"MABLAG", 20000}, {"HAGHTANI", 0}, {"grohcar", "اورژانس"},
                 {"TARIKHHAZF", "1402/12/29"}, {"SAATHAZF", "12:30:00"}, {"OPERATORHAZF", "رضا کريمي"}});
  start();
  apptest::LogIn();
  mainKey(Qt::Key_F7);
  Form54->Button8->click();
  // Each entry ties an index into reportButtons to the layout it must open and to texts that must
  // each fill a whole cell.
  const struct {
    int button;
    const char* layout;
    std::vector<const char*> cells;
  } reports[] = {
      {6, "Z/ZPPDARMANGAH", {"سارا", "کريمي", "رضايي", "مريم احمدي", "10:15:00"}},
      {7, "Z/ZPDARMANGAH", {"78", "آزمايشگاه", "مريم احمدي", "11:00:00"}},
      {8, "Z/ZPDARMANGAH1", {"79", "اورژانس", "رضا کريمي", "12:30:00"}},
  };
  for (const auto& r : reports) {
    SCOPED_TRACE(r.layout);
    ASSERT_TRUE(Form54->reportAvailable(r.button)) << "its log exists";
    Form54->reportButtons[size_t(r.button)]->click();
    EXPECT_EQ(Form69->document().layoutId, r.layout);
    const QStringList cells = Form69->document().texts(-1, printing::ReportText::Cell);
    for (const char* text : r.cells) EXPECT_TRUE(cells.contains(QString::fromUtf8(text))) << text;
    // Amounts are printed with thousands separators, so 100000 appears as 100,000. The pattern is
    // anchored at both ends, so the amount must be the cell's whole text.
    EXPECT_TRUE(cells.filter(QRegularExpression("^(50,000|20,000|100,000)$")).size() >= 1) << cells.join('|').toStdString();
    EXPECT_TRUE(Form54->Edit7->text().isEmpty()) << "the viewer took the code";
  }
}

}  // namespace
