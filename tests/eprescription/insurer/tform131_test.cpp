// The health insurer's window on the simulator: the start, the settings panel and the
// token wait dialog, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QTimer>

#include "app/core/login.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "db/tables.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/journal_call.h"
#include "eprescription/insurer/core/pack_codes.h"
#include "eprescription/insurer/core/prescription.h"
#include "eprescription/insurer/core/searches.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/core/simulator.h"
#include "eprescription/insurer/core/work_lines.h"
#include "eprescription/insurer/tform131.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "tests/eprescription/insurer/insurer_fixture.h"
#include "tests/support/control_snapshot.h"
#include "tests/support/long_names.h"
#include "tests/support/persian_headings.h"
#include "tests/support/test_db.h"

namespace {

namespace hi = eprescription::insurer;

class InsurerWindow : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules(
        {db::CoreMigrations(), eprescription::social_security::EprescriptionMigrations(),
         eprescription::journal::JournalMigrations(), hi::InsurerMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    hi::SeedInsurerDemo(conn());
    hi::ProgramSessions() = hi::Sessions{};
    form = new hi::TForm131(&conn(), &sim);
    form->context = [this] { return hi::DispensingContext{alice, QStringLiteral("4567"), QStringLiteral("1403/05/10")}; };
  }
  void TearDown() override {
    delete form;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::MessageWindow*>(w)) delete w;
    hi::ProgramSessions() = hi::Sessions{};
    DatabaseTest::TearDown();
  }
  bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > 5000) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }
  bool messageShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::MessageWindow*>(w) && w->isVisible()) return true;
    return false;
  }
  QStringList shownMessages() {
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) {
        texts << m->Label1->text();
        m->close();
      }
    return texts;
  }
  bool started() {
    return waitFor([&] { return !form->Timer1->isActive() && (!form->Panel17->isVisible() || messageShown()); });
  }
  // A row of each table the start clears or keeps, for an owner.
  void workRows(const hi::Owner& o) {
    db::InsertRow(conn(), "CINTERNET", {{"OPRATO", o.name}, {"OPRUID", o.userId}, {"COD5", "10001"}});
    db::InsertRow(conn(), "PADRES", {{"ADRES1", "1"}, {"OPRUID", o.userId}});
    db::InsertRow(conn(), "insurer_pack_code", {{"NBE", "PACK"}, {"OPRATO", o.name}, {"OPRUID", o.userId}});
  }
  int rows(const char* table, const hi::Owner& o) { return db::CountOperatorRows(conn(), table, o.userId); }
  int lines(const hi::Owner& o) { return rows("CINTERNET", o); }
  hi::Simulator sim;
  hi::TForm131* form = nullptr;
  hi::Owner alice{7, testsupport::kLongOperatorName};
  hi::Owner bob{8, QStringLiteral("حسن رضايي")};
};

TEST_P(InsurerWindow, StartOpensBothSessionsAndNamesPharmacyAndUser) {
  form->show();
  ASSERT_TRUE(waitFor([&] { return !form->Timer1->isActive() && !form->Panel17->isVisible(); }));
  EXPECT_TRUE(form->Label1->isVisibleTo(form));  // the simulator is said
  EXPECT_EQ(form->windowTitle(), hi::SessionCaption(hi::ProgramSessions().user));
  EXPECT_FALSE(hi::ProgramSessions().user.sessionId.isEmpty());
  // The dispensing screen's council number and visit date serve the sessions' start only;
  // the prescription brings its own.
  EXPECT_TRUE(form->Edit28->text().isEmpty());
  EXPECT_TRUE(form->Edit29->text().isEmpty());
  EXPECT_EQ(form->layoutDirection(), Qt::RightToLeft);
}

// The connection ends with the window open and comes back: the lines are read again as
// stored, so a line stored while the list could not be read is listed.
TEST_P(InsurerWindow, TheLinesAreReadAgainAfterAReconnect) {
  form->show();
  ASSERT_TRUE(started());
  ASSERT_EQ(form->DBGrid1->model()->rowCount(), 0);
  db::InsertRow(conn(), "CINTERNET", {{"OPRATO", alice.name}, {"OPRUID", alice.userId}, {"COD5", "10001"}});
  ASSERT_EQ(form->DBGrid1->model()->rowCount(), 0) << "the list has not read the line";

  if (conn().dialect().isPostgres()) {
    auto killer = testdb_->connect();
    const qint64 pid = conn().scalar("SELECT pg_backend_pid()").toLongLong();
    ASSERT_TRUE(killer->scalar("SELECT pg_terminate_backend(?)", {pid}).toBool());
    for (int i = 0; i < 500 && killer->scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?", {pid}).toInt() > 0;
         ++i)
      QThread::msleep(10);
  } else {
    conn().database().close();
  }
  app::LoginService login(conn());
  int asked = 0;
  ASSERT_EQ(app::ReconnectSession(conn(), login, [&](const QString&) { return ++asked < 3; }),
            app::ReconnectOutcome::Resumed);
  QApplication::processEvents();
  EXPECT_EQ(form->DBGrid1->model()->rowCount(), 1) << "the list shows the lines as stored";
}

TEST_P(InsurerWindow, RefusedTokenLeavesTheProgressAtTwentyAndNoSession) {
  sim.refuseNext(hi::Operation::kToken, QStringLiteral("ترمينال غير فعال است."));
  form->show();
  ASSERT_TRUE(waitFor([&] { return !form->Timer1->isActive() && messageShown(); }));
  EXPECT_TRUE(form->Panel17->isVisibleTo(form));
  EXPECT_EQ(form->ProgressBar1->value(), 20);
  EXPECT_EQ(form->Label35->text(), QStringLiteral("ترمينال غير فعال است."));
  EXPECT_TRUE(hi::ProgramSessions().user.sessionId.isEmpty());
  EXPECT_TRUE(form->windowTitle().isEmpty());
}

TEST_P(InsurerWindow, TheServiceCodeUnlocksTheSettingsUntilThePanelCloses) {
  form->loadSettings();
  form->showSettings();
  const QList<QLineEdit*> edits = {form->Edit2, form->Edit3, form->Edit34, form->Edit6,
                                   form->Edit7, form->Edit36, form->Edit37};
  for (QLineEdit* e : edits) EXPECT_TRUE(e->isReadOnly());
  EXPECT_EQ(form->Edit34->echoMode(), QLineEdit::Password);
  EXPECT_EQ(form->Edit7->echoMode(), QLineEdit::Password);
  form->Edit35->setText(QStringLiteral("11111111"));
  for (QLineEdit* e : edits) EXPECT_TRUE(e->isReadOnly());
  form->Edit35->setText(hi::kSettingsAccessCode);
  for (QLineEdit* e : edits) EXPECT_FALSE(e->isReadOnly());
  form->Edit7->setText(QStringLiteral("new-pass"));
  emit form->Edit7->editingFinished();
  EXPECT_EQ(hi::ReadSettings(conn()).P, QStringLiteral("new-pass"));
  form->closeSettings();
  for (QLineEdit* e : edits) EXPECT_TRUE(e->isReadOnly());
  EXPECT_TRUE(form->Edit35->text().isEmpty());
  // A locked edit stores nothing.
  form->Edit6->setText(QStringLiteral("someone"));
  emit form->Edit6->editingFinished();
  EXPECT_NE(hi::ReadSettings(conn()).N, QStringLiteral("someone"));
}

TEST_P(InsurerWindow, TheWaitDialogRunsTokenUserAndCitizenSessions) {
  form->startInquiry(hi::DemoPrescriptions()[0].nationalCode);
  ASSERT_TRUE(waitFor([&] { return !form->Form149->Timer1->isActive() && !form->Form149->isVisible(); }));
  EXPECT_EQ(sim.calls(hi::Operation::kToken), 1);
  EXPECT_EQ(sim.calls(hi::Operation::kUserSession), 1);
  EXPECT_EQ(sim.calls(hi::Operation::kCitizenSession), 1);
  EXPECT_FALSE(hi::ProgramSessions().citizen.sessionId.isEmpty());
  EXPECT_FALSE(form->Edit77->text().isEmpty());
}

// The start empties the operator's lines and handed-back items before it asks anything;
// the authenticity codes go only once the token and the user session were both granted.
TEST_P(InsurerWindow, TheStartClearsTheOperatorsRowsAndKeepsCodesUntilBothSessionsAreOpen) {
  struct Case {
    const char* what;
    std::optional<hi::Operation> refused;
    int progress;
    bool codesKept;
  };
  const Case cases[] = {
      {"token refused", hi::Operation::kToken, 20, true},
      {"user session refused", hi::Operation::kUserSession, 30, true},
      {"both granted", std::nullopt, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    workRows(alice);
    workRows(bob);
    if (c.refused) sim.refuseNext(*c.refused, QStringLiteral("سرويس در دسترس نيست."));
    form->show();
    ASSERT_TRUE(started());
    EXPECT_EQ(form->ProgressBar1->value(), c.progress);
    EXPECT_EQ(form->Panel17->isVisibleTo(form), c.refused.has_value());
    EXPECT_EQ(shownMessages(), c.refused ? QStringList{QStringLiteral("سرويس در دسترس نيست.")} : QStringList{});
    EXPECT_EQ(hi::ProgramSessions().user.sessionId.isEmpty(), c.refused.has_value());
    EXPECT_EQ(form->Memo1->toPlainText().startsWith(QStringLiteral("sessionId SIM-USER-")), !c.refused);
    EXPECT_FALSE(form->fetched());
    EXPECT_EQ(lines(alice), 0);
    EXPECT_EQ(rows("PADRES", alice), 0);
    EXPECT_EQ(rows("insurer_pack_code", alice) > 0, c.codesKept);
    // Another workstation's operator keeps everything.
    EXPECT_EQ(lines(bob), 1);
    EXPECT_EQ(rows("PADRES", bob), 1);
    EXPECT_EQ(rows("insurer_pack_code", bob), 1);
    for (const char* t : {"CINTERNET", "PADRES", "insurer_pack_code"}) conn().exec(QStringLiteral("DELETE FROM \"%1\"").arg(t));
    form->Button4Click();
  }
}

// Back to the dispensing screen and shown again: the fetched lines and the handed-back
// items of this operator go, another operator's stay.
TEST_P(InsurerWindow, ShowingAgainEmptiesTheOperatorsLinesAndItemsOnly) {
  form->show();
  ASSERT_TRUE(started());
  const hi::DemoPrescription& p = hi::DemoPrescriptions()[0];
  form->Edit27->setText(p.nationalCode);
  form->Edit70->setText(p.trackingCode);
  form->Button84Click();
  ASSERT_EQ(lines(alice), p.lines);
  EXPECT_TRUE(form->fetched());
  db::InsertRow(conn(), "PADRES", {{"ADRES1", "1"}, {"OPRUID", alice.userId}});
  workRows(bob);
  form->Button4Click();
  EXPECT_FALSE(form->isVisible());
  form->show();
  ASSERT_TRUE(started());
  EXPECT_FALSE(form->fetched());
  EXPECT_EQ(lines(alice), 0);
  EXPECT_EQ(form->DBGrid1->model()->rowCount(), 0);
  EXPECT_EQ(rows("PADRES", alice), 0);
  EXPECT_EQ(lines(bob), 1);
  EXPECT_EQ(rows("PADRES", bob), 1);
}

// A new prescription on the dispensing screen (Ins, F9, a registration) starts this window
// as just opened: nothing of the last patient (the SAMAD code, the names, the lines)
// stays, whether the window was left for the dispensing screen or is still open.
TEST_P(InsurerWindow, ANewPrescriptionStartsTheWindowAsJustOpened) {
  form->show();
  ASSERT_TRUE(started());
  const std::map<QString, testsupport::Control> opened = testsupport::Controls(form);
  // The service's logs: each start writes the sessions it opened.
  const QStringList kSessionLogs = {QStringLiteral("Panel4/Memo1"), QStringLiteral("Panel4/Memo4")};
  const auto fetch = [&] {
    const hi::DemoPrescription& p = hi::DemoPrescriptions()[0];
    form->Edit27->setText(p.nationalCode);
    form->Edit70->setText(p.trackingCode);
    form->Button84Click();
    ASSERT_EQ(lines(alice), p.lines);
    ASSERT_FALSE(form->Edit68->text().isEmpty()) << "the SAMAD code came with the prescription";
  };
  // Left for the dispensing screen, a new prescription there, the window opened again.
  ASSERT_NO_FATAL_FAILURE(fetch());
  form->Button4Click();
  ASSERT_FALSE(form->isVisible());
  form->prescriptionStarted();
  form->show();
  ASSERT_TRUE(started());
  EXPECT_EQ(testsupport::ControlDifferences(opened, testsupport::Controls(form), kSessionLogs), "");
  // Still open when the dispensing screen starts the next prescription.
  ASSERT_NO_FATAL_FAILURE(fetch());
  form->prescriptionStarted();
  ASSERT_TRUE(started());
  EXPECT_EQ(testsupport::ControlDifferences(opened, testsupport::Controls(form), kSessionLogs), "");
  EXPECT_EQ(lines(alice), 0);
}

// "فراخواني نسخه الکترونيک" opens the fetch's wait window, which fetches and closes; a
// wrong tracking code keeps the lines in hand and says so; a second fetch leaves only its
// own lines.
TEST_P(InsurerWindow, TheFetchRunsInItsWaitWindowAndARefusalKeepsTheLines) {
  form->show();
  ASSERT_TRUE(started());
  const hi::DemoPrescription& first = hi::DemoPrescriptions()[0];
  const hi::DemoPrescription& second = hi::DemoPrescriptions()[1];
  form->Edit27->setText(first.nationalCode);
  form->Edit70->setText(first.trackingCode);
  form->Button57Click();
  EXPECT_TRUE(form->Form151->isVisible());
  EXPECT_EQ(form->Form151->windowTitle(), QStringLiteral("واکشي الکترونيک"));
  EXPECT_EQ(form->Form151->Label1->text(), QStringLiteral("لطفا صبر کنيد"));
  EXPECT_TRUE(form->Form151->windowFlags().testFlag(Qt::Tool));
  ASSERT_TRUE(waitFor([&] { return !form->Form151->Timer1->isActive() && !form->Form151->isVisible(); }));
  EXPECT_EQ(lines(alice), first.lines);
  EXPECT_EQ(form->DBGrid1->model()->rowCount(), first.lines);
  EXPECT_EQ(form->Edit77->text(), first.lastName);
  EXPECT_TRUE(shownMessages().isEmpty());

  form->Edit70->setText(QStringLiteral("HI9999"));
  form->Button84Click();
  EXPECT_EQ(shownMessages(), QStringList{hi::kFetchRefused.arg(hi::kUnknownPrescription)});
  EXPECT_EQ(form->Label35->text(), hi::kUnknownPrescription);
  EXPECT_EQ(lines(alice), first.lines);
  EXPECT_EQ(form->DBGrid1->model()->rowCount(), first.lines);

  form->Edit27->setText(second.nationalCode);
  form->Edit70->setText(second.trackingCode);
  form->Button84Click();
  EXPECT_TRUE(shownMessages().isEmpty());
  EXPECT_EQ(lines(alice), second.lines);
  EXPECT_EQ(form->DBGrid1->model()->rowCount(), second.lines);
  EXPECT_EQ(form->Edit77->text(), second.lastName);
}

// F5 runs the checks of the lines in hand; once it ends, the keyboard is on the lines, or,
// with no prescription fetched yet, back on the national code, where the digits typed next
// land.
TEST_P(InsurerWindow, AfterACheckingRunTheKeyboardIsOnTheLinesOrOnTheNationalCode) {
  form->runPause = [](int) { return 0; };
  form->show();
  ASSERT_TRUE(started());
  const auto f5 = [&] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(form->focusWidget() ? form->focusWidget() : form, &press);
    EXPECT_TRUE(waitFor([&] { return !form->runGoing(); }));
    shownMessages();
  };
  f5();
  EXPECT_EQ(form->focusWidget(), form->Edit27);
  for (const QChar c : QStringLiteral("2345678912")) {
    QKeyEvent digit(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
    QApplication::sendEvent(form->focusWidget(), &digit);
  }
  EXPECT_EQ(form->Edit27->text(), QStringLiteral("2345678912"));

  const hi::DemoPrescription& p = hi::DemoPrescriptions()[1];
  form->Edit27->setText(p.nationalCode);
  form->Edit70->setText(p.trackingCode);
  form->Button84Click();
  ASSERT_EQ(form->DBGrid1->model()->rowCount(), p.lines);
  f5();
  EXPECT_EQ(form->focusWidget(), form->DBGrid1);
}

// F1 with lines not yet checked is refused and says so; once F5 has checked them, those
// words are no longer shown.
TEST_P(InsurerWindow, ACheckingRunPutsAwayTheRefusalOfLinesNotChecked) {
  form->runPause = [](int) { return 0; };
  form->show();
  ASSERT_TRUE(started());
  const hi::DemoPrescription& p = hi::DemoPrescriptions()[1];
  form->Edit27->setText(p.nationalCode);
  form->Edit70->setText(p.trackingCode);
  form->Button84Click();
  ASSERT_EQ(form->DBGrid1->model()->rowCount(), p.lines);
  form->DBGrid1->setFocus();
  const auto key = [&](int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(form->focusWidget() ? form->focusWidget() : form, &press);
  };
  key(Qt::Key_F1);
  EXPECT_EQ(shownMessages(), QStringList{hi::kLinesNotChecked.arg(1)});
  ASSERT_EQ(form->Label35->text(), hi::kLinesNotChecked.arg(1));
  key(Qt::Key_F5);
  EXPECT_TRUE(waitFor([&] { return !form->runGoing(); }));
  shownMessages();
  EXPECT_EQ(form->Label35->text(), QString());
}

// The program stopped after the electronic confirmation went out: its outcome is not
// known.  F1 again sends nothing and asks whether to set the earlier one aside, «خير» by
// default; set aside, the confirmation is sent and its result panel opens.
TEST_P(InsurerWindow, AConfirmationOfUnknownOutcomeIsSetAsideOnlyWhenTheOperatorSaysSo) {
  form->runPause = [](int) { return 0; };
  form->show();
  ASSERT_TRUE(started());
  const hi::DemoPrescription& p = hi::DemoPrescriptions()[1];
  form->Edit27->setText(p.nationalCode);
  form->Edit70->setText(p.trackingCode);
  form->Button84Click();
  ASSERT_EQ(form->DBGrid1->model()->rowCount(), p.lines);
  form->Button65Click();
  ASSERT_TRUE(waitFor([&] { return !form->runGoing(); }));
  shownMessages();
  const qint64 sent = eprescription::journal::Begin(conn(), hi::kJournalService, hi::kJournalConfirmation,
                                                    p.trackingCode, alice.userId);
  const auto state = [&] {
    return conn().scalar("SELECT \"STATE\" FROM \"SERVICE_JOURNAL\" WHERE \"ID\" = ?", {sent}).toString();
  };
  for (const bool setAside : {false, true}) {
    SCOPED_TRACE(setAside ? "set aside" : "kept");
    form->Button56Click();
    common::MessageWindow* q = insurer_test::ShownMessage();
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->Label1->text().startsWith(hi::kConfirmationUnknown.section(QLatin1Char('('), 0, 0)));
    EXPECT_TRUE(q->Label1->text().endsWith(hi::kSetAsideQuestion.section(QLatin1Char('\n'), 1)));
    EXPECT_EQ(q->defaultButton(), q->BitBtn2);  // "خير"
    insurer_test::AnswerMessages(!setAside);
    EXPECT_TRUE(shownMessages().isEmpty());
    EXPECT_EQ(sim.calls(hi::Operation::kConfirm), 0);
    EXPECT_FALSE(form->Panel6->isVisible());
    EXPECT_EQ(state(), setAside ? "dropped" : "sent");
  }
  form->Button56Click();
  EXPECT_EQ(sim.calls(hi::Operation::kConfirm), 1);
  EXPECT_TRUE(form->Panel6->isVisible());
  EXPECT_EQ(form->Label35->text(), QString());  // the unknown outcome's words are gone
  EXPECT_EQ(eprescription::journal::OpenPassesForTesting(), 0);
}

// A fetch is refused with its one real cause: a national code the insurer does not know
// says only that; a tracking code of another citizen's prescription is refused; the
// demonstration's second prescription comes under the national code the read-me pairs it with.
TEST_P(InsurerWindow, AFetchIsRefusedWithItsOwnCauseAndOnlyForItsOwnPatient) {
  form->show();
  ASSERT_TRUE(started());
  struct Case {
    const char* what;
    QString national, tracking, said;
    int lines;
  };
  const Case cases[] = {
      {"unknown national code", QStringLiteral("9999999999"), QStringLiteral("HI1001"), hi::kUnknownCitizen, 0},
      {"another citizen's prescription", QStringLiteral("1234567891"), QStringLiteral("HI1002"),
       hi::kFetchRefused.arg(hi::kOtherCitizensPrescription), 0},
      {"its own patient", QStringLiteral("2345678912"), QStringLiteral("HI1002"), QString(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form->Edit27->setText(c.national);
    form->Edit70->setText(c.tracking);
    form->Button84Click();
    EXPECT_EQ(shownMessages(), c.said.isEmpty() ? QStringList{} : QStringList{c.said});
    EXPECT_EQ(lines(alice), c.lines);
  }
  // The fetch after the unknown national code needed no new token.
  EXPECT_EQ(sim.calls(hi::Operation::kToken), 1);
}

// Authenticity codes registered at the insurer for a prescription it has not confirmed
// stay when the window starts again, with their lines and header, so that they can be
// released; a code never sent to the insurer goes.  Once released, the start clears all.
TEST_P(InsurerWindow, CodesRegisteredAtTheInsurerStayWithTheirLinesWhenTheWindowStartsAgain) {
  form->show();
  ASSERT_TRUE(started());
  const hi::DemoPrescription& p = hi::DemoPrescriptions()[0];
  form->Edit27->setText(p.nationalCode);
  form->Edit70->setText(p.trackingCode);
  form->Button84Click();
  ASSERT_EQ(lines(alice), p.lines);
  const qint64 line = conn()
                          .scalar("SELECT \"PRIMAR\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND \"a2\" = 'IRC100381'",
                                  {alice.userId})
                          .toLongLong();
  const QString scan = QStringLiteral("ABCDEFGHIJKLMNOPQR0123456789012345678901");
  const hi::PackCodeResult registered =
      hi::RegisterPackCode(conn(), sim, {}, hi::ProgramSessions(), alice, line, scan, QStringLiteral("1"));
  ASSERT_EQ(registered.message, QString());
  hi::AddPackCode(conn(), alice, line, QStringLiteral("NEVER-SENT-0000000001"), 1);
  ASSERT_EQ(rows("insurer_pack_code", alice), 2);

  form->Button4Click();
  form->show();
  ASSERT_TRUE(started());
  EXPECT_EQ(shownMessages(), QStringList{});
  EXPECT_EQ(rows("insurer_pack_code", alice), 1);
  EXPECT_EQ(hi::PackCodesOf(conn(), alice, line).at(0).code, registered.code);
  EXPECT_EQ(lines(alice), p.lines);
  EXPECT_EQ(form->DBGrid1->model()->rowCount(), p.lines);
  EXPECT_EQ(form->Edit70->text(), p.trackingCode);
  // The fetch keeps them the same way.
  form->Button84Click();
  EXPECT_EQ(shownMessages(), QStringList{hi::kCodesStillHeld.arg(1)});

  ASSERT_TRUE(hi::ReactivatePackCode(conn(), sim, {}, hi::ProgramSessions(), alice, registered.row).released);
  form->Button4Click();
  form->show();
  ASSERT_TRUE(started());
  EXPECT_EQ(rows("insurer_pack_code", alice), 0);
  EXPECT_EQ(lines(alice), 0);
}

// The listing ("fetchPrescriptionInfoByPrintCode" and "چاپ نسخه") fills the memo and
// writes nothing.
TEST_P(InsurerWindow, TheListingFillsTheMemoAndWritesNoLine) {
  form->show();
  ASSERT_TRUE(started());
  const hi::DemoPrescription& p = hi::DemoPrescriptions()[0];
  form->Edit70->setText(p.trackingCode);
  form->Edit27->setText(p.nationalCode);
  ASSERT_TRUE(form->Button17Click());
  for (QPushButton* b : {form->Button55, form->Button19}) {
    form->Memo1->clear();
    b->click();
    EXPECT_TRUE(form->Memo1->toPlainText().contains(QStringLiteral("subscriptionInfos.serviceGenericCode 10001")))
        << b->objectName().toStdString();
    EXPECT_EQ(lines(alice), 0);
  }
}

// The physician look-up: the kind chosen sends its partner type, the physicians go to the
// memo, and to the dispensing screen only with the window not open.
TEST_P(InsurerWindow, ThePhysicianLookUpListsAndHandsToTheDispensingScreenOnlyWhenNotOpen) {
  int handed = 0;
  form->onPhysiciansFound = [&] { ++handed; };
  form->startInquiry(hi::DemoPrescriptions()[0].nationalCode);
  ASSERT_TRUE(waitFor([&] { return !form->Form149->isVisible(); }));
  struct Case {
    const char* kind;
    int council;
    const char* partnerType;
    const char* name;
  };
  const Case cases[] = {{"ماما", hi::kDemoMidwifeNumber, "midwife", "name مريم"},
                        {"پزشک", hi::kDemoCouncilNumber, "doctor", "name علي"}};
  for (const Case& c : cases) {
    form->ComboBox4->setCurrentText(QString::fromUtf8(c.kind));
    form->Edit29->setText(QString::number(c.council));
    form->Edit28->setText(QStringLiteral("14030510"));
    form->Button7Click();
    EXPECT_EQ(form->Edit41->text(), QLatin1String(c.partnerType));
    EXPECT_EQ(form->Memo1->toPlainText().section(QLatin1Char('\n'), 0, 0), QString::fromUtf8(c.name));
    EXPECT_EQ(rows("insurer_physician", alice), 1);
  }
  EXPECT_EQ(handed, 2);

  form->show();
  ASSERT_TRUE(started());
  form->Edit29->setText(QString::number(hi::kDemoCouncilNumber));
  form->Edit28->setText(QStringLiteral("14030510"));
  form->Button7Click();
  EXPECT_EQ(handed, 2);
  // A council number that is no integer is refused before any call.
  const int calls = sim.calls(hi::Operation::kPartnerInfo);
  form->Edit29->setText(QStringLiteral("12a"));
  form->Button7Click();
  EXPECT_EQ(shownMessages(), QStringList{hi::kCouncilNotNumber});
  EXPECT_EQ(sim.calls(hi::Operation::kPartnerInfo), calls);
}

// "Show Input" and "Show Output": what goes out and what comes back goes to the
// diagnostic log, each only when its box is ticked.
TEST_P(InsurerWindow, ShowInputAndShowOutputWriteToTheDiagnosticLog) {
  static QStringList logged;
  struct Case {
    bool input, output;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    logged.clear();
    form->loadSettings();
    form->ShowInput->setChecked(c.input);
    form->ShowOutput->setChecked(c.output);
    const QtMessageHandler old = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });
    const bool granted = form->Button23Click();
    qInstallMessageHandler(old);
    ASSERT_TRUE(granted);
    const QString out = QStringLiteral("TokenFetch output ") + hi::ProgramSessions().header.Token;
    EXPECT_EQ(logged.contains(out), c.output) << c.input << c.output;
    EXPECT_EQ(logged.filter(QStringLiteral("TokenFetch input")).size(), c.input ? 1 : 0) << c.input << c.output;
  }
}

// Every list of the window heads its columns in Persian: the lines, the listed
// prescriptions, the products found, the brands of a generic code, the pharmacy's goods
// and the line's codes.  Latin headings are only the insurer's own names the window
// keeps: the lines' "serviceId" and the national product number "IRC".
TEST_P(InsurerWindow, EveryListHeadsItsColumnsInPersian) {
  form->show();
  ASSERT_TRUE(started());
  shownMessages();
  const QStringList latinKept = {QStringLiteral("serviceId"), QStringLiteral("IRC")};
  const QList<QTableView*> grids = form->findChildren<QTableView*>();
  EXPECT_GE(grids.size(), 6);
  for (QTableView* grid : grids) ASSERT_NO_FATAL_FAILURE(testsupport::ExpectPersianHeadings(grid, latinKept));
}

INSTANTIATE_TEST_SUITE_P(Backends, InsurerWindow, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
