#include "eprescription/social_security/tform148.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QThread>
#include <QTimer>

#include "app/core/app_schema.h"
#include "app/core/login.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/wait_window.h"
#include "db/transaction.h"
#include "dispensing/header/core/header_schema.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/social_security/core/barcodes.h"
#include "eprescription/social_security/core/hand_back.h"
#include "eprescription/social_security/core/journaled.h"
#include "eprescription/social_security/core/paper.h"
#include "eprescription/social_security/core/registration.h"
#include "eprescription/social_security/core/removal_eligibility.h"
#include "goods/core/goods_demo.h"
#include "tests/eprescription/social_security_fixture.h"
#include "tests/support/pump.h"
#include "tests/support/registered_prescription.h"
#include "tests/support/long_names.h"

namespace sstest {
namespace {

class SocialSecurityScreen : public SocialSecurityDb {
 protected:
  void SetUp() override {
    SocialSecurityDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ss::ProgramToken().forget();
    form = new ss::TForm148(&conn(), &sim);
    form->onTokenFetched = [this] { ++tokenFetches; };
  }
  void TearDown() override {
    delete form;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::MessageWindow*>(w)) delete w;
    ss::ProgramToken().forget();
    SocialSecurityDb::TearDown();
  }
  // Waits (events running) until the condition holds; false after a few seconds.
  bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > 5000) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }
  void open(const QString& saleType = dispensing::sale_type::kSocialSecurityOrdinary, const ss::Owner* who = nullptr) {
    form->openFor({who ? *who : alice, saleType, "14030510", QStringLiteral("م-4567"), "123456789012345678"});
    QApplication::setActiveWindow(form);
    // The wait window closes and hands the activation back to the screen through the window
    // system, a moment later: the screen's keys act only once it is the active window again
    // (or the message shown over it, which keeps the keyboard until it is answered).
    ASSERT_TRUE(waitFor([&] {
      const common::MessageWindow* m = shownMessage();
      return !form->Timer1->isActive() && !form->Timer2->isActive() && !form->Form147->isVisible() &&
             (form->isActiveWindow() || (m && m->isActiveWindow()));
    }));
  }
  QWidget* focused() { return QApplication::focusWidget() ? QApplication::focusWidget() : form; }
  void key(int k, QWidget* to = nullptr) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(to ? to : focused(), &press);
    QApplication::processEvents();
  }
  void type(const QString& text, QWidget* to = nullptr) {
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(to ? to : focused(), &press);
    }
    QApplication::processEvents();
  }
  common::MessageWindow* shownMessage() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }
  void answer(bool yes) {
    common::MessageWindow* m = shownMessage();
    ASSERT_NE(m, nullptr);
    (yes ? m->BitBtn1 : (m->BitBtn2 ? m->BitBtn2 : m->BitBtn1))->click();
    QApplication::processEvents();
  }
  int gridRows() { return form->DBGrid1->model()->rowCount(); }
  void fetchFirstPatient() { fetchPatient(ss::DemoPatients()[0]); }
  void fetchPatient(const ss::DemoPatient& p) {
    form->Edit2->setFocus();
    form->Edit2->clear();
    type(p.nationalCode, form->Edit2);
    key(Qt::Key_Return, form->Edit2);
    ASSERT_EQ(focused(), form->Edit24);
    type(p.trackingCode, form->Edit24);
    key(Qt::Key_Return, form->Edit24);
  }

  ss::TForm148* form = nullptr;
  int tokenFetches = 0;
};

TEST_P(SocialSecurityScreen, OpensOnTheSaleAndFetchesATokenBehindTheWaitWindow) {
  const qint64 a = goods("Acetaminophen", "10001", 130000);
  const qint64 b = goods("Amoxicillin", "10038", 99000);
  const qint64 cream = goods("Cream", "", 90000, ss::kNonInsured);
  saleLine(a, "Acetaminophen", "2", "130000", "-", alice);
  saleLine(cream, "Cream", "1", "90000", ss::kNonInsured, alice);
  saleLine(b, "Amoxicillin", "1", "99000", "-", alice);
  open();
  EXPECT_EQ(gridRows(), 2);  // the non-insured line is not copied
  EXPECT_TRUE(form->Label1->isVisible());
  EXPECT_TRUE(form->Label1->text().contains(QStringLiteral("شبيه ساز")));
  EXPECT_EQ(form->dEocId->text(), "000004567*");
  EXPECT_EQ(form->EprescDate->text(), "14030510");
  EXPECT_EQ(form->Edit21->text(), "123456789012345678");
  EXPECT_EQ(form->Edit20->text(), "0");
  EXPECT_EQ(form->Edit3->text(), "0");
  EXPECT_TRUE(form->Button24->isVisibleTo(form));
  EXPECT_EQ(form->E_username->text(), ss::kDemoUsername);
  // No fresh token: the wait window fetched one.
  EXPECT_EQ(sim.calls(ss::Operation::kToken), 2);  // the fixture's own and the screen's
  EXPECT_TRUE(ss::ProgramToken().fresh());
  EXPECT_EQ(tokenFetches, 1);

  // Opened again with the token fresh: no second fetch; an OTC sale hides the paper key.
  form->hide();
  open(QStringLiteral("OTC"));
  EXPECT_EQ(sim.calls(ss::Operation::kToken), 2);
  EXPECT_FALSE(form->Button24->isVisibleTo(form));
  EXPECT_EQ(form->EprescDate->text(), "");
}

// The connection ends with the screen open and comes back: the lines are read again as
// stored, so a line stored while the list could not be read is listed once the
// connection is back.
TEST_P(SocialSecurityScreen, TheLinesAreReadAgainAfterAReconnect) {
  const qint64 a = goods("Acetaminophen", "10001", 130000);
  saleLine(a, "Acetaminophen", "2", "130000", "-", alice);
  open();
  ASSERT_EQ(gridRows(), 1);
  db::InsertRow(conn(), QStringLiteral("taminc2"),
                {{"OPRUID", alice.userId}, {"COD5", "10038"}, {"RequestedCount", 1}});
  ASSERT_EQ(gridRows(), 1) << "the list has not read the line";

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
  EXPECT_EQ(gridRows(), 2) << "the list shows the lines as stored";
  EXPECT_EQ(lines(alice), (QStringList{"10001:2", "10038:1"}));
}

TEST_P(SocialSecurityScreen, ARefusedTokenLeavesNoFreshToken) {
  sim.refuseNext(ss::Operation::kToken, QStringLiteral("سرور پاسخ نداد"));
  open();
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), QStringLiteral("ارور: سرور پاسخ نداد"));
  answer(true);
  EXPECT_FALSE(ss::ProgramToken().fresh());
  EXPECT_EQ(tokenFetches, 1);  // the dispensing screen is told, and stops its age
  // The token key fetches again.
  form->Button1->click();
  EXPECT_TRUE(ss::ProgramToken().fresh());
}

TEST_P(SocialSecurityScreen, EnterThroughTheCodesFetchesAndARefusalKeepsTheScreen) {
  goods("Acetaminophen", "10001", 131000);
  open();
  fetchFirstPatient();
  EXPECT_EQ(form->EHeadEprscId->text(), ss::DemoPatients()[0].headId);
  EXPECT_EQ(form->E_HeadEprscId->text(), ss::DemoPatients()[0].headId);
  EXPECT_EQ(form->EpatientLastName->text(), ss::DemoPatients()[0].lastName);
  EXPECT_EQ(form->Edit20->text(), "1");
  EXPECT_EQ(gridRows(), 4);
  // The uncovered line in red, the line needing pack codes in blue.
  QAbstractItemModel* m = form->DBGrid1->model();
  EXPECT_EQ(m->index(2, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_EQ(m->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
  EXPECT_EQ(m->index(2, 7).data().toString(), QStringLiteral("نيست"));
  EXPECT_EQ(m->index(1, 9).data().toString(), QStringLiteral("نيازمند"));

  // Another patient, whose lines the service refuses: the first prescription stays.
  sim.refuseNext(ss::Operation::kDetails, QStringLiteral("سرويس در دسترس نيست"), QStringLiteral("بعدا تلاش کنيد"));
  const ss::DemoPatient& p = ss::DemoPatients()[1];
  form->Edit2->setText(p.nationalCode);
  form->Edit24->setText(p.trackingCode);
  key(Qt::Key_Return, form->Edit24);
  common::MessageWindow* msg = shownMessage();
  ASSERT_NE(msg, nullptr);
  EXPECT_EQ(msg->Label1->text(), QStringLiteral("ارور: سرويس در دسترس نيست\n\nهشدار: بعدا تلاش کنيد"));
  answer(true);
  EXPECT_EQ(form->EHeadEprscId->text(), ss::DemoPatients()[0].headId);
  EXPECT_EQ(form->EpatientLastName->text(), ss::DemoPatients()[0].lastName);
  EXPECT_EQ(gridRows(), 4);
  // Clearing the national code clears the tracking code.
  form->Edit2->clear();
  EXPECT_TRUE(form->Edit24->text().isEmpty());
}

TEST_P(SocialSecurityScreen, PackCodesAreInquiredListedAndReleasedBeforeRemoval) {
  open();
  fetchFirstPatient();
  form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(1, 0));  // the line needing codes
  QApplication::processEvents();
  key(Qt::Key_F8);
  ASSERT_TRUE(form->Panel8->isVisible());
  EXPECT_EQ(form->DBEdit4->text(), goods::DemoDrugOf("10038").name);
  const QString scan = QStringLiteral("010626000000000021ABCDEFGHIJ0123456789XY");
  type(scan, form->Edit6);
  EXPECT_EQ(form->Label38->text(), "40");
  key(Qt::Key_Return, form->Edit6);
  type("1", form->Edit7);
  key(Qt::Key_Return, form->Edit7);
  common::MessageWindow* ok = shownMessage();
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->Label1->text(), QStringLiteral("بارکد با موفقيت استعلام گرديد"));
  answer(true);
  EXPECT_EQ(form->DBGrid3->model()->rowCount(), 1);
  EXPECT_EQ(sim.lastInquiry.Identifier, "ABCDEFGHIJ0123456789");
  EXPECT_EQ(sim.lastInquiry.DrugCode, "10038");
  EXPECT_TRUE(form->Edit6->text().isEmpty());
  EXPECT_EQ(sim.heldBarcodes().size(), 1);

  // Removal: the service refuses the release; the row goes only after the second yes.
  sim.refuseNext(ss::Operation::kReactivation, QStringLiteral("خطاي سرويس"));
  form->DBNavigator2->click();
  answer(true);
  common::MessageWindow* again = shownMessage();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->Label1->text().contains(QStringLiteral("خطاي سرويس")));
  answer(false);
  EXPECT_EQ(form->DBGrid3->model()->rowCount(), 1);
  // Released at the service, the row goes with one yes.
  form->DBNavigator2->click();
  answer(true);
  EXPECT_EQ(form->DBGrid3->model()->rowCount(), 0);
  EXPECT_TRUE(sim.heldBarcodes().isEmpty());
  key(Qt::Key_F9);
  EXPECT_FALSE(form->Panel8->isVisible());
}

TEST_P(SocialSecurityScreen, ARecordedCodeIsCorrectedInTheListAndReactivatedAsCorrected) {
  open();
  fetchFirstPatient();
  key(Qt::Key_F8);
  type(QStringLiteral("ABCDEFGHIJ0123456789"), form->Edit6);
  key(Qt::Key_Return, form->Edit6);
  key(Qt::Key_Return, form->Edit7);  // no count yet: told, nothing asked
  ASSERT_NE(shownMessage(), nullptr);
  answer(true);
  EXPECT_EQ(form->DBGrid3->model()->rowCount(), 0);
  EXPECT_EQ(sim.calls(ss::Operation::kInquiry), 0);
  type("1", form->Edit7);
  key(Qt::Key_Return, form->Edit7);
  answer(true);
  ASSERT_EQ(form->DBGrid3->model()->rowCount(), 1);
  ASSERT_EQ(sim.heldBarcodes().size(), 1);
  const QString held = sim.heldBarcodes().firstKey();
  // F2 on a cell, the new text, Enter: stored at once, the list keeps its place.
  auto correct = [&](int column, const QString& text) {
    form->DBGrid3->setCurrentIndex(form->DBGrid3->model()->index(0, column));
    key(Qt::Key_F2, form->DBGrid3);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    type(text, editor);
    key(Qt::Key_Return, editor);
  };
  correct(3, "3");
  EXPECT_EQ(field("SELECT \"BarcodeCount\" FROM \"taminbarcod\" WHERE \"OPRUID\" = ?", {alice.userId}).toString(), "3");
  correct(5, held + "-X");
  EXPECT_EQ(field("SELECT \"s7\" FROM \"taminbarcod\" WHERE \"OPRUID\" = ?", {alice.userId}).toString(), held + "-X");
  EXPECT_EQ(form->DBGrid3->model()->rowCount(), 1);
  // Reactivation takes the corrected identifier: the service knows no such code.
  form->Button22->click();
  EXPECT_EQ(form->E_PrescriptionId->text(), held + "-X");
  answer(true);
  EXPECT_EQ(form->DBGrid3->model()->rowCount(), 1);
  EXPECT_EQ(rows("taminbarcod", bob), 0);
}

TEST_P(SocialSecurityScreen, GoodsPanelRefusesABadCountWithAMessage) {
  goods("Water for injection", "01311", 15000);
  open();
  key(Qt::Key_F7);
  ASSERT_TRUE(form->Panel16->isVisible());
  form->Button63->click();
  EXPECT_EQ(form->Edit53->text(), "01311");
  type("0", form->Edit55);
  key(Qt::Key_Return, form->Edit55);
  ASSERT_NE(shownMessage(), nullptr);
  answer(true);
  EXPECT_EQ(gridRows(), 0);
  form->Edit55->setText("2");
  key(Qt::Key_Return, form->Edit55);
  EXPECT_EQ(gridRows(), 1);
  EXPECT_TRUE(form->Panel16->isVisible());
  key(Qt::Key_F9);
  EXPECT_FALSE(form->Panel16->isVisible());
}

TEST_P(SocialSecurityScreen, TheTextSummaryHidesTheVisitLineUntilTheLinesAreSelectedAgain) {
  const qint64 visit = goods("Visit", ss::kVisitLineCode, 120000);
  const qint64 a = goods("Acetaminophen", "10001", 130000);
  const qint64 b = goods("Amoxicillin", "10038", 99000);
  goods("Water for injection", "01311", 15000);
  saleLine(a, "Acetaminophen", "2", "130000", "-", alice);
  saleLine(visit, "Visit", "1", "120000", "-", alice);
  saleLine(b, "Amoxicillin", "1", "99000", "-", alice);
  open();
  auto codes = [&] {
    QStringList out;
    for (int r = 0; r < gridRows(); ++r) out << form->DBGrid1->model()->index(r, 0).data().toString();
    return out;
  };
  ASSERT_EQ(codes(), (QStringList{"10001", ss::kVisitLineCode, "10038"}));
  form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(2, 0));
  QApplication::processEvents();
  form->Button48->click();
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_EQ(codes(), (QStringList{"10001", "10038"}));
  EXPECT_EQ(form->DBGrid1->currentIndex().row(), 0);
  EXPECT_EQ(form->DBEdit4->text(), "Acetaminophen");  // the fields under the grid follow it
  const QString summary = field("SELECT \"SUMMARY\" FROM \"eprescription_summary\" WHERE \"OPRUID\" = ?",
                                {alice.userId})
                              .toString();
  EXPECT_TRUE(summary.contains(QStringLiteral("تعداد اقلام در نسخه: 2 "))) << summary.toStdString();
  EXPECT_FALSE(summary.contains("Visit"));
  // Read again in place (the totals, a line deleted) the grid keeps the selection.
  form->Button15->click();
  form->DBNavigator1->click();
  answer(true);
  EXPECT_EQ(codes(), (QStringList{"10038"}));
  // Selected again (a supplementary good added): the visit line is back.
  key(Qt::Key_F7);
  form->Button63->click();
  form->Edit55->setText("1");
  key(Qt::Key_Return, form->Edit55);
  EXPECT_EQ(codes(), (QStringList{ss::kVisitLineCode, "10038", "01311"}));
}

TEST_P(SocialSecurityScreen, DeveloperKeysWriteTheAnswerIntoTheLogOnly) {
  open();
  form->Edit2->setText(ss::DemoPatients()[1].nationalCode);
  form->Btn_GetHeadPrescs->click();
  EXPECT_EQ(form->E_HeadEprscId->text(), ss::DemoPatients()[1].headId);
  const QStringList log = form->RE_Log->toPlainText().split(QLatin1Char('\n'));
  EXPECT_EQ(log.first(), QStringLiteral("0 : HeadEprscId:") + ss::DemoPatients()[1].headId);
  EXPECT_EQ(log.mid(log.size() - 3), (QStringList{"Status:1", "Warning:", "Error:"}));
  form->Btn_GetDetailsOfPresc->click();
  EXPECT_TRUE(form->RE_Log->toPlainText().contains(QStringLiteral("0 : DrugCode.DrugInfo:10149")));
  EXPECT_EQ(gridRows(), 0);  // no work row is written
  // The pack-code key changes what the insurer holds: it asks first, and "خير" sends nothing.
  form->Edit6->setText("short");
  form->Button18->click();
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), ss::kDeveloperInquiryQuestion.arg("short", ss::DemoPatients()[1].headId));
  answer(false);
  EXPECT_EQ(sim.calls(ss::Operation::kInquiry), 0);
  EXPECT_EQ(rows("taminbarcod", alice), 0);
}

TEST_P(SocialSecurityScreen, CredentialsOpenOnlyWithTheAccessCodeAndAreSavedOnLeaving) {
  open();
  form->Button3->click();
  ASSERT_TRUE(form->Panel1->isVisible());
  EXPECT_TRUE(form->E_username->isReadOnly());
  EXPECT_EQ(form->E_Password->echoMode(), QLineEdit::Password);
  form->Edit1->setText("1234");
  EXPECT_TRUE(form->E_username->isReadOnly());
  form->Edit1->setText(ss::kCredentialsAccessCode);
  EXPECT_FALSE(form->E_username->isReadOnly());
  form->E_username->setFocus();
  form->E_username->setText("new-user");
  key(Qt::Key_Return, form->E_username);
  EXPECT_EQ(ss::ReadCredentials(conn()).E_username, "new-user");
  form->Button2->click();
  EXPECT_FALSE(form->Panel1->isVisible());
}

TEST_P(SocialSecurityScreen, TheDeliveredCountIsEditedInTheGrid) {
  open();
  fetchFirstPatient();
  QAbstractItemModel* m = form->DBGrid1->model();
  const QModelIndex count = m->index(0, 2);  // "تحويل"
  ASSERT_TRUE(m->flags(count) & Qt::ItemIsEditable);
  EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_TRUE(m->setData(count, "1", Qt::EditRole));
  ASSERT_TRUE(waitFor([&] { return m->index(0, 2).data().toString() == "1"; }));
  EXPECT_FALSE(m->setData(count, "x", Qt::EditRole));
  ASSERT_NE(shownMessage(), nullptr);
  answer(true);
  EXPECT_EQ(lines(alice).first(), "10001:1");

  // The line's delete key asks first.
  form->DBNavigator1->click();
  answer(false);
  EXPECT_EQ(gridRows(), 4);
  form->DBNavigator1->click();
  answer(true);
  EXPECT_EQ(gridRows(), 3);
  EXPECT_EQ(rows("taminc2", alice), 3);
}

// After a paper prescription is registered the screen says nothing, and F5 once more
// must not register it a second time: it says it is registered, with its head id.  With
// another national code the lines are another prescription and go.
TEST_P(SocialSecurityScreen, F5OnARegisteredPaperPrescriptionTellsItsHeadIdAndSendsNothing) {
  const qint64 a = goods("Acetaminophen", "10001", 130000);
  saleLine(a, "Acetaminophen", "2", "130000", "-", alice);
  open();
  form->Edit2->setText(ss::DemoPatients()[0].nationalCode);
  key(Qt::Key_F5);
  ASSERT_EQ(sim.calls(ss::Operation::kPaper), 1);
  ASSERT_EQ(shownMessage(), nullptr);
  const QString head = form->E_HeadEprscId->text();
  ASSERT_FALSE(head.isEmpty());

  key(Qt::Key_F5);
  EXPECT_EQ(sim.calls(ss::Operation::kPaper), 1) << "registered a second time";
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), ss::kPaperAlreadyRegistered.arg(head));
  answer(true);
  EXPECT_EQ(form->E_HeadEprscId->text(), head);

  form->Edit2->setText(ss::DemoPatients()[1].nationalCode);
  key(Qt::Key_F5);
  EXPECT_EQ(sim.calls(ss::Operation::kPaper), 2);
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_NE(form->E_HeadEprscId->text(), head);
  EXPECT_FALSE(form->E_HeadEprscId->text().isEmpty());
}

TEST_P(SocialSecurityScreen, PaperPrescriptionWithUseCodesTypedAndPicked) {
  const qint64 a = goods("Acetaminophen", "10001", 130000);
  saleLine(a, "Acetaminophen", "2", "130000", "-", alice);
  saleLine(a, "Acetaminophen", "1", "130000", "-", alice);
  saleLine(a, "Acetaminophen", "3", "130000", "-", alice);
  open();
  form->Edit2->setText("0012345679");
  // First line: the two codes typed, Enter from one to the other and on to the next line.
  form->DBEdit10->setFocus();
  type("171", form->DBEdit10);
  key(Qt::Key_Return, form->DBEdit10);
  type("79", form->DBEdit9);
  key(Qt::Key_Return, form->DBEdit9);
  // Second line: F12 picks the amount, which opens the time list for the same line.
  key(Qt::Key_F12);
  ASSERT_TRUE(form->DBGrid7->isVisible());
  form->DBGrid7->setCurrentIndex(form->DBGrid7->model()->index(2, 0));  // "172"
  key(Qt::Key_Return, form->DBGrid7);
  ASSERT_TRUE(form->DBGrid6->isVisible());
  key(Qt::Key_Return, form->DBGrid6);  // "77", then the third line
  // Third line: a use text typed and F5 at once, without leaving the field.
  form->DBEdit5->setFocus();
  type(QStringLiteral("بعد از غذا"), form->DBEdit5);
  key(Qt::Key_F5);
  const ss::TPostNonElectronicPrescIN& in = sim.lastPaperRequest;
  ASSERT_EQ(in.Items.Count, 3);
  EXPECT_EQ(in.Items[0].TimesAday, "171");
  EXPECT_EQ(in.Items[0].DrugInstId, "79");
  EXPECT_EQ(in.Items[1].TimesAday, "172");
  EXPECT_EQ(in.Items[1].DrugInstId, "77");
  EXPECT_EQ(in.Items[2].Dose, QStringLiteral("بعد از غذا"));
  EXPECT_EQ(in.Items[2].TimesAday, "170");
  EXPECT_EQ(in.CouncilNumber, "000004567*");
  EXPECT_EQ(in.BookletSerial, "123456789012345678");
  EXPECT_TRUE(form->E_HeadEprscId->text().startsWith("SIM-P-"));
  // Each of the three lines of the one generic code got the head id.
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"taminc2\" WHERE \"OPRUID\" = ? AND \"HeadId\" = ?",
                  {alice.userId, form->E_HeadEprscId->text()})
                .toInt(),
            3);
}

// A pack code the insurer accepted whose row this database never wrote: at the opening the
// dispenser may release it at the insurer instead of recording it.  The release goes
// through the journal (its own row, applied) and gives the inquiry up.
TEST_P(SocialSecurityScreen, AnUnrecordedInquiryReleasedAtTheOpeningGoesThroughTheJournal) {
  namespace journal = eprescription::journal;
  const QString code = QStringLiteral("AAAAAAAAAA0000000009");
  const qint64 inquiry = journal::Begin(conn(), ss::kJournalService, ss::journal_op::kInquiry,
                                        QStringLiteral("SIM-1001|") + code, alice.userId);
  ss::TInquiryBarcodeIN in;
  in.DrugCode = "10038";
  in.Identifier = code;
  in.BarcodeCount = "1";
  in.HeadEprscId = "SIM-1001";
  QString said;
  ASSERT_TRUE(sim.InquiryBarcode(in, token(), {}, said).ok());
  const QString identifier = said.section(QLatin1Char('\n'), 0, 0).trimmed();
  journal::Accept(
      conn(), inquiry, identifier,
      ss::JournalText(
          {{"head", "SIM-1001"}, {"drug", "10038"}, {"code", code}, {"packs", "1"}, {"line", ""}, {"answer", said}}));
  ASSERT_EQ(sim.heldBarcodes().size(), 1);
  ASSERT_TRUE(ss::ProgramToken().fetch(sim, ss::ReadCredentials(conn()), {}).isEmpty());
  open();
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_TRUE(shownMessage()->Label1->text().contains(identifier));
  answer(false);
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), ss::kReleaseInstead.arg(identifier));
  answer(true);
  EXPECT_TRUE(sim.heldBarcodes().isEmpty());
  EXPECT_EQ(journal::Find(conn(), inquiry)->state, journal::State::kReleased);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"SERVICE_JOURNAL\" WHERE \"OPERATION\" = ? AND \"REQUEST_KEY\" = ? AND "
                  "\"STATE\" = 'applied'",
                  {ss::journal_op::kRelease, identifier})
                .toInt(),
            1);
  EXPECT_EQ(rows("taminbarcod", alice), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, SocialSecurityScreen, testsupport::AllBackends(), testsupport::BackendName);

// ---- Registration with the insurer.

class SocialSecurityRegistrationScreen : public SocialSecurityScreen {
 protected:
  void TearDown() override {
    ss::SetAfterRegistrationSavedHookForTesting({});
    ss::SetBeforeSavedCopyDeletedHookForTesting({});
    SocialSecurityScreen::TearDown();
  }
  void fetched() {
    open();
    fetchFirstPatient();
    ASSERT_EQ(form->Edit20->text(), "1");
  }
  void otp() {
    form->Edit4->setFocus();
    type("1234", form->Edit4);
  }
  int saved() { return field("SELECT COUNT(*) FROM \"taminc2save\"").toInt(); }
  // The operator's lines' columns an answer writes, one text per line in key order.
  std::string shares() {
    db::Query q(conn(), QStringLiteral("SELECT \"ASD\", \"SAHMSA\", \"TTY\", \"ANTGAL\", \"DRTOTA\", \"SAHMBE\", "
                                       "\"SALTOT\" FROM \"taminc2\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\""));
    q.add(alice.userId).exec();
    QStringList out;
    while (q.next()) {
      QStringList l;
      for (int i = 0; i < 7; ++i) l << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
      out << l.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n')).toStdString();
  }
};

TEST_P(SocialSecurityRegistrationScreen, TheOneTimeCodeFirstThenF1RegistersAndSaves) {
  fetched();
  key(Qt::Key_F1);
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), ss::kOtpNeeded);
  answer(true);
  EXPECT_EQ(sim.calls(ss::Operation::kPost), 0);

  otp();
  key(Qt::Key_F1);
  EXPECT_EQ(sim.calls(ss::Operation::kPost), 1);
  EXPECT_EQ(sim.lastPost.OtpCode, "1234");
  ASSERT_TRUE(form->Panel10->isVisible());
  const QString id = form->E_RequestId->text();
  EXPECT_TRUE(id.startsWith("SIM-R-"));
  EXPECT_EQ(form->RichEdit1->toPlainText(), QStringLiteral("نسخه باموفقيت ثبت گرديد\nثبت:") + id);
  EXPECT_EQ(focused(), form->Button43);
  EXPECT_EQ(form->Edit4->text(), "");
  EXPECT_EQ(form->Edit18->text(), "14030510");
  ASSERT_EQ(saved(), 1);
  EXPECT_EQ(field("SELECT \"E_RequestId\" FROM \"taminc2save\"").toString(), id);
  EXPECT_EQ(field("SELECT \"NAME3\" FROM \"taminc2save\"").toString(), ss::DemoPatients()[0].trackingCode);
  const QString log = field("SELECT \"DOZ1\" FROM \"taminc2save\"").toString();
  EXPECT_TRUE(log.startsWith("RequestId:" + id + "\n")) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("0هر 8 ساعت يک عدد\n*****************************")));
  // The shares of the answer are on the lines.
  EXPECT_EQ(field("SELECT \"ASD\" FROM \"taminc2\" WHERE \"OPRUID\" = ? AND \"COD5\" = '10001'", {alice.userId})
                .toString(),
            "30");
  form->Button38->click();
  EXPECT_FALSE(form->Panel10->isVisible());
}

// Enter on the focused F1 key after the one-time code registers; Enter on the focused
// "انتقال به ژولان" after the success hands the prescription back.
TEST_P(SocialSecurityRegistrationScreen, EnterOnTheFocusedKeysRegistersAndHandsBack) {
  fetched();
  otp();
  form->Button9->setFocus();
  ASSERT_EQ(focused(), form->Button9);
  key(Qt::Key_Return);
  EXPECT_EQ(sim.calls(ss::Operation::kPost), 1);
  ASSERT_TRUE(form->Panel10->isVisible());
  ASSERT_EQ(focused(), form->Button43);
  EXPECT_FALSE(form->RichEdit1->toPlainText().isEmpty());
  key(Qt::Key_Return);
  EXPECT_TRUE(form->RichEdit1->toPlainText().isEmpty()) << "handed back from the result window";
  EXPECT_EQ(sim.calls(ss::Operation::kPost), 1);
}

// The service as a slow one looks from the screen: each call notes whether a wait window
// stood painted over the screen while it ran, and may do something meanwhile.
class WatchingSimulator : public ss::Simulator {
 public:
  std::function<void(const char*)> during;
  QString TokenFetch(const ss::TTokenIN& in, const ss::CallSwitches& sw, ss::TTokenOut& out) override {
    ran("token");
    return Simulator::TokenFetch(in, sw, out);
  }
  ss::CallStatus GetHeadPrescsAddTrackingCode(const QString& n, const QString& t, const QString& token,
                                              const ss::CallSwitches& sw, ss::TGetHeadPrescsOut& out) override {
    ran("heads");
    return Simulator::GetHeadPrescsAddTrackingCode(n, t, token, sw, out);
  }
  ss::CallStatus GetDetailsOfPresc(const QString& h, const QString& token, const ss::CallSwitches& sw,
                                   ss::TGetDetailsOfPrescOut& out) override {
    ran("details");
    return Simulator::GetDetailsOfPresc(h, token, sw, out);
  }
  ss::CallStatus sendPostPresc(const ss::TPostPrescIN& in, const QString& token, const ss::CallSwitches& sw,
                               ss::TPostPrescOut& out) override {
    ran("post");
    return Simulator::sendPostPresc(in, token, sw, out);
  }
  ss::CallStatus PatientInfo(const QString& n, const QString& token, const ss::CallSwitches& sw,
                             ss::TPatientInfoOut& out) override {
    ran("eligibility");
    return Simulator::PatientInfo(n, token, sw, out);
  }
  QStringList calledWithoutWait, called;

 private:
  void ran(const char* what) {
    called << QLatin1String(what);
    bool shown = false;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* wait = qobject_cast<common::WaitWindow*>(w); wait && wait->isVisible() && wait->Label1->isVisible())
        shown = true;
    if (!shown) calledWithoutWait << QLatin1String(what);
    if (during) during(what);
  }
};

// Every call to the service runs behind a painted "لطفا صبر کنيد" window that is gone
// after it: the token, the fetch, the registration and the eligibility.  Enter pressed
// again on the F1 key while the registration runs does not register a second time.
TEST_P(SocialSecurityRegistrationScreen, EachCallRunsBehindTheWaitWindowAndKeysPressedMeanwhileAreDropped) {
  WatchingSimulator watching;
  delete form;
  form = new ss::TForm148(&conn(), &watching);
  fetched();
  if (HasFatalFailure()) return;
  otp();
  form->Button9->setFocus();
  ASSERT_EQ(focused(), form->Button9);
  watching.during = [&](const char* what) {
    if (QLatin1String(what) != QLatin1String("post")) return;
    // The dispenser presses Enter again: the window system queues the key.
    QCoreApplication::postEvent(form->Button9, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    QCoreApplication::postEvent(form->Button9, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
  };
  key(Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(watching.calls(ss::Operation::kPost), 1);
  ASSERT_TRUE(form->Panel10->isVisible());
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_FALSE(form->RichEdit1->toPlainText().isEmpty());
  watching.during = nullptr;
  key(Qt::Key_F10);
  EXPECT_EQ(watching.calls(ss::Operation::kPatientInfo), 1);

  for (const char* what : {"token", "heads", "post", "eligibility"})
    EXPECT_TRUE(watching.called.contains(QLatin1String(what))) << what;
  EXPECT_EQ(watching.calledWithoutWait, QStringList()) << watching.called.join(' ').toStdString();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<common::WaitWindow*>(w)) EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
}

TEST_P(SocialSecurityRegistrationScreen, TheMobileNumberGoesToTheServiceInLatinDigits) {
  fetched();
  // Persian, Arabic and Latin digits as typed at the counter.
  for (const QString& typed : {QStringLiteral("۰۹۱۲۳۴۵۶۷۸۹"), QStringLiteral("٠٩١٢٣٤٥٦٧٨٩"), QStringLiteral("09123456789")}) {
    SCOPED_TRACE(typed.toStdString());
    form->Edit3->setText(typed);
    form->Button51->click();
    EXPECT_EQ(sim.lastOtpMobile, "09123456789");
    ASSERT_NE(shownMessage(), nullptr);
    EXPECT_EQ(shownMessage()->Label1->text(), QStringLiteral("شماره همراه باموفقيت ارسال گرديد"));
    answer(true);
  }
}

TEST_P(SocialSecurityRegistrationScreen, WarningsThenF4RegistersWithTheRefusedAttemptsLog) {
  fetched();
  sim.warnNextPost(QStringLiteral("داروي تکراري"));
  otp();
  key(Qt::Key_F1);
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_TRUE(shownMessage()->Label1->text().contains(QStringLiteral("هشدار: داروي تکراري")));
  answer(true);
  EXPECT_FALSE(form->Panel10->isVisible());
  EXPECT_EQ(saved(), 0);
  EXPECT_FALSE(form->E_TemporarySubmittingCode->text().isEmpty());
  key(Qt::Key_F4);
  EXPECT_EQ(sim.calls(ss::Operation::kPostWithWarnings), 1);
  ASSERT_EQ(saved(), 1);
  EXPECT_EQ(field("SELECT \"NAME3\" FROM \"taminc2save\"").toString(), "");
  const QString log = field("SELECT \"DOZ1\" FROM \"taminc2save\"").toString();
  EXPECT_TRUE(log.startsWith("RequestId:\nRequestPrice:")) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("\n***************************")));
  EXPECT_TRUE(form->RE_Log->toPlainText().startsWith("0 : DrugCode:10001"));
  EXPECT_TRUE(form->Panel10->isVisible());
}

// F4 sends only the registration held back for the prescription on the screen, claimed
// by its head id as F1 is: the three ways a held-back code went to the wrong place.
// 1. Another prescription fetched after the warning: its code is gone, F4 sends nothing.
TEST_P(SocialSecurityRegistrationScreen, F4AfterAnotherPrescriptionIsFetchedSendsNothing) {
  fetched();
  sim.warnNextPost(QStringLiteral("داروي تکراري"));
  otp();
  key(Qt::Key_F1);
  answer(true);
  ASSERT_FALSE(form->E_TemporarySubmittingCode->text().isEmpty());
  fetchPatient(ss::DemoPatients()[1]);
  ASSERT_EQ(form->E_HeadEprscId->text(), ss::DemoPatients()[1].headId);
  EXPECT_EQ(form->E_TemporarySubmittingCode->text(), "");
  key(Qt::Key_F4);
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), ss::kNothingHeldBack);
  answer(true);
  EXPECT_EQ(sim.calls(ss::Operation::kPostWithWarnings), 0);
  EXPECT_EQ(saved(), 0);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"SERVICE_JOURNAL\" WHERE \"STATE\" <> 'refused'").toInt(), 0);
}

// 2. Registered by F4, fetched again: F1 does not send it again, nor does F4 with no code.
TEST_P(SocialSecurityRegistrationScreen, ARegistrationMadeByF4HoldsItsHeadAgainstF1AndF4) {
  fetched();
  sim.warnNextPost(QStringLiteral("داروي تکراري"));
  otp();
  key(Qt::Key_F1);
  answer(true);
  key(Qt::Key_F4);
  ASSERT_EQ(sim.calls(ss::Operation::kPostWithWarnings), 1);
  ASSERT_EQ(saved(), 1);
  EXPECT_EQ(field("SELECT \"EHeadEprscId\" FROM \"taminc2save\"").toString(), ss::DemoPatients()[0].headId);
  EXPECT_EQ(form->E_TemporarySubmittingCode->text(), "");
  form->Button38->click();
  key(Qt::Key_F4);  // the code is used up: nothing to send, nothing asked of the insurer
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), ss::kNothingHeldBack);
  answer(true);

  fetchFirstPatient();
  otp();
  key(Qt::Key_F1);
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_TRUE(shownMessage()->Label1->text().contains(QStringLiteral("پذيرفته شده است")))
      << shownMessage()->Label1->text().toStdString();
  answer(true);
  EXPECT_EQ(sim.calls(ss::Operation::kPost), 1);  // the first one, held back
  EXPECT_EQ(sim.calls(ss::Operation::kPostWithWarnings), 1);
  EXPECT_EQ(saved(), 1);
}

// 3. Held back here, registered meanwhile at another counter by F1: F4 is refused before it
// goes, naming that counter, and no second registration is saved.
TEST_P(SocialSecurityRegistrationScreen, F4IsRefusedOnceAnotherCounterRegisteredTheHead) {
  fetched();
  sim.warnNextPost(QStringLiteral("داروي تکراري"));
  otp();
  key(Qt::Key_F1);
  answer(true);
  ASSERT_FALSE(form->E_TemporarySubmittingCode->text().isEmpty());
  {
    // The other counter's F1: claimed, accepted and saved there.
    qputenv("PHARMACY_WORKSTATION", testsupport::kLongSecondWorkstation.toUtf8());
    auto other = testdb_->connect();
    const qint64 id = eprescription::journal::Begin(*other, ss::kJournalService, ss::journal_op::kRegistration,
                                                    ss::DemoPatients()[0].headId, bob.userId);
    eprescription::journal::Accept(*other, id, "SIM-R-OTHER", "{}");
    db::Transaction tx(*other);
    eprescription::journal::MarkApplied(*other, id);
    tx.commit();
    qunsetenv("PHARMACY_WORKSTATION");
  }
  key(Qt::Key_F4);
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_TRUE(shownMessage()->Label1->text().contains(testsupport::kLongSecondWorkstation)) << shownMessage()->Label1->text().toStdString();
  answer(true);
  EXPECT_EQ(sim.calls(ss::Operation::kPostWithWarnings), 0);
  EXPECT_EQ(saved(), 0);
  EXPECT_EQ(form->E_TemporarySubmittingCode->text(), "");
}

TEST_P(SocialSecurityRegistrationScreen, AFailedSaveKeepsTheRequestIdAndF1SavesWithoutSendingAgain) {
  fetched();
  // The repeat by F1, and by F4, which must not send the registration again either.
  for (const int repeat : {int(Qt::Key_F1), int(Qt::Key_F4)}) {
    SCOPED_TRACE(repeat == Qt::Key_F1 ? "F1" : "F4");
    const int posts = sim.calls(ss::Operation::kPost), before = saved();
    const std::string linesBefore = shares();
    ss::SetAfterRegistrationSavedHookForTesting([](db::Connection&) { throw db::DbError("ديسک پر است"); });
    otp();
    key(Qt::Key_F1);
    const QString id = form->E_RequestId->text();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_NE(shownMessage(), nullptr);
    EXPECT_TRUE(shownMessage()->Label1->text().contains(id));
    answer(true);
    // Neither the saved copy nor the answer's shares on the lines.
    EXPECT_EQ(saved(), before);
    EXPECT_EQ(shares(), linesBefore);
    EXPECT_FALSE(form->Panel10->isVisible());
    ss::SetAfterRegistrationSavedHookForTesting({});
    key(repeat);
    EXPECT_EQ(sim.calls(ss::Operation::kPost), posts + 1);
    EXPECT_EQ(sim.calls(ss::Operation::kPostWithWarnings), 0);
    EXPECT_EQ(saved(), before + 1);
    EXPECT_EQ(field("SELECT COUNT(*) FROM \"taminc2save\" WHERE \"E_RequestId\" = ?", {id}).toInt(), 1);
    EXPECT_EQ(field("SELECT COUNT(*) FROM \"taminc2\" WHERE \"OPRUID\" = ? AND \"DRTOTA\" IS NOT NULL",
                    {alice.userId})
                  .toInt(),
              sim.lastPost.Items.Count);
    EXPECT_EQ(field("SELECT \"ASD\" FROM \"taminc2\" WHERE \"OPRUID\" = ? AND \"COD5\" = '10001'", {alice.userId})
                  .toString(),
              "30");
    EXPECT_EQ(form->E_RequestId->text(), id);
    EXPECT_TRUE(form->Panel10->isVisible());
    // Registered once: the next round's registration of the same prescription follows its
    // withdrawal at the insurer.
    form->Button36->click();
    answer(true);
    ASSERT_EQ(saved(), before);
    form->Button38->click();
    form->Edit2->clear();
    fetchFirstPatient();  // the lines anew, without the shares, for the next round
  }
}

// A registration whose request id another counter has saved already: F1 writes nothing,
// says so in Persian instead of the success, and the journal no longer offers the save
// when the screen opens again.
TEST_P(SocialSecurityRegistrationScreen, ARequestIdSavedByAnotherCounterIsSaidAndNotShownAsSuccess) {
  fetched();
  // Another counter saves the same request id while this one's answer is being recorded.
  eprescription::journal::SetAcceptHookForTesting([this](db::Connection& c, qint64) {
    db::InsertRow(c, "taminc2save",
                  {{"E_RequestId", form->E_RequestId->text()}, {"EHeadEprscId", "SIM-1001"}, {"OPRUID", bob.userId}});
  });
  const std::string linesBefore = shares();
  otp();
  key(Qt::Key_F1);
  eprescription::journal::SetAcceptHookForTesting({});
  const QString id = form->E_RequestId->text();
  ASSERT_TRUE(id.startsWith("SIM-R-"));
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), ss::kRequestIdAlreadySaved.arg(id));
  answer(true);
  EXPECT_FALSE(form->RichEdit1->toPlainText().contains(QStringLiteral("باموفقيت")));
  EXPECT_EQ(saved(), 1);
  EXPECT_EQ(shares(), linesBefore);
  EXPECT_FALSE(ss::WaitingRegistration(conn(), alice));
  // Opened again: no save is offered.
  form->openFor({alice, dispensing::sale_type::kSocialSecurityOrdinary, "14030510", "", ""});
  ASSERT_TRUE(waitFor([&] { return !form->Timer2->isActive() && !form->Form147->isVisible(); }));
  EXPECT_EQ(shownMessage(), nullptr);
}

// Withdrawn from the result window ("حذف نسخه", "بله"): the request id and the shares are
// cleared, "انتقال به ژولان" is no longer offered, and the top strip's hand-back refuses
// it in Persian, handing nothing back (neither lines nor the organisation's share).
TEST_P(SocialSecurityRegistrationScreen, AWithdrawnRegistrationIsNotHandedBack) {
  fetched();
  otp();
  key(Qt::Key_F1);
  ASSERT_TRUE(form->Panel10->isVisible());
  ASSERT_TRUE(form->Button43->isVisible());
  ASSERT_EQ(saved(), 1);
  form->Button36->click();
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), ss::kRemovalQuestion);
  answer(true);
  EXPECT_EQ(saved(), 0);
  EXPECT_TRUE(form->E_RequestId->text().isEmpty());
  EXPECT_FALSE(form->Button43->isVisible());
  EXPECT_EQ(form->DBEdit12->text(), "0") << "the organisation's share of the withdrawn registration is still shown";
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"taminc2\" WHERE \"OPRUID\" = ? AND (\"DRTOTA\" IS NOT NULL OR "
                  "\"SAHMBE\" IS NOT NULL OR \"ASD\" IS NOT NULL)",
                  {alice.userId})
                .toInt(),
            0);
  std::optional<dispensing::HandedBackPrescription> handed;
  form->onHandBack = [&](const dispensing::HandedBackPrescription& h) { handed = h; };
  form->Button38->click();
  form->Button39->click();
  EXPECT_FALSE(handed);
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), ss::kWithdrawnNotHandedBack);
  answer(true);
  EXPECT_EQ(rows("PADRES", alice), 0);
  EXPECT_TRUE(form->isVisible());
  // A new registration offers the hand-back again.
  open();
  fetchFirstPatient();
  otp();
  key(Qt::Key_F1);
  EXPECT_TRUE(form->Button43->isVisible());
}

// Once the insurer has said yes and the database refused the save, nothing drops the
// registration without a word: the lines stay, the screen stays until the dispenser says
// so, and a removal at the insurer ends the wait.
TEST_P(SocialSecurityRegistrationScreen, ARegistrationWaitingForItsSaveKeepsTheLinesAndTheScreen) {
  fetched();
  const auto pendingRegistration = [&] {
    ss::SetAfterRegistrationSavedHookForTesting([](db::Connection&) { throw db::DbError("ديسک پر است"); });
    otp();
    key(Qt::Key_F1);
    answer(true);
    ss::SetAfterRegistrationSavedHookForTesting({});
    return form->E_RequestId->text();
  };
  const QString id = pendingRegistration();
  ASSERT_FALSE(id.isEmpty());
  const std::string linesBefore = shares();
  const int fetches = sim.calls(ss::Operation::kHeadsByTracking);
  const QString waiting = ss::kSavePending.arg(id);

  // Fetching again (Enter in the tracking code, the lines key), a paper prescription (F5),
  // both hand-backs and the dispensing screen's key: refused with the request id.
  const std::vector<std::pair<const char*, std::function<void()>>> refused = {
      {"fetch", [&] { key(Qt::Key_Return, form->Edit24); }},
      {"lines", [&] { form->Button6->click(); }},
      {"paper", [&] { key(Qt::Key_F5); }},
      {"hand-back", [&] { form->Button39->click(); }},
  };
  for (const auto& [what, act] : refused) {
    SCOPED_TRACE(what);
    act();
    ASSERT_NE(shownMessage(), nullptr);
    EXPECT_EQ(shownMessage()->Label1->text(), waiting);
    answer(true);
    testsupport::PumpFor(300);  // the opening's preparation would have run by now
    EXPECT_EQ(shares(), linesBefore);
    EXPECT_TRUE(form->isVisible());
  }
  // Opened again: the save is offered; "خير" keeps the lines as they stand.
  form->openFor({alice, dispensing::sale_type::kSocialSecurityOrdinary, "14030510", "", ""});
  QApplication::processEvents();
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_TRUE(shownMessage()->Label1->text().contains(id));
  answer(false);
  testsupport::PumpFor(300);
  EXPECT_EQ(shares(), linesBefore);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(sim.calls(ss::Operation::kHeadsByTracking), fetches);
  EXPECT_EQ(sim.calls(ss::Operation::kPaper), 0);
  EXPECT_EQ(rows("PADRES", alice), 0);

  // F9 asks; Enter keeps the screen; once saved, F9 leaves without a word.
  key(Qt::Key_F9);
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), ss::kLeaveWithSavePending.arg(id));
  key(Qt::Key_Return, shownMessage());
  EXPECT_TRUE(form->isVisible());
  form->E_RequestId->setText("typed over");
  key(Qt::Key_F1);
  EXPECT_EQ(saved(), 1);
  EXPECT_EQ(form->E_RequestId->text(), id);
  EXPECT_EQ(sim.calls(ss::Operation::kPost), 1);
  // Registered once: the same prescription is registered again below only after its
  // withdrawal at the insurer.
  form->Button36->click();
  answer(true);
  ASSERT_EQ(saved(), 0);
  form->Button38->click();
  key(Qt::Key_F9);
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_FALSE(form->isVisible());

  // Withdrawn at the insurer while waiting: nothing is left to save and F1 sends anew.
  open();
  fetchFirstPatient();
  const QString second = pendingRegistration();
  form->Button36->click();
  answer(true);
  form->Button38->click();
  otp();
  key(Qt::Key_F1);
  EXPECT_EQ(sim.calls(ss::Operation::kPost), 3);
  EXPECT_NE(form->E_RequestId->text(), second);
  EXPECT_EQ(saved(), 1);
  form->Button36->click();
  answer(true);
  ASSERT_EQ(saved(), 0);
  form->Button38->click();

  // Left after the question: the screen closes and the next opening offers the save,
  // which writes it without sending anything.
  const QString third = pendingRegistration();
  key(Qt::Key_F9);
  answer(true);
  EXPECT_FALSE(form->isVisible());
  form->openFor({alice, dispensing::sale_type::kSocialSecurityOrdinary, "14030510", "", ""});
  QApplication::processEvents();
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_TRUE(shownMessage()->Label1->text().contains(third));
  answer(true);
  EXPECT_EQ(saved(), 1);
  EXPECT_EQ(sim.calls(ss::Operation::kPost), 4);
  form->Button38->click();
  ASSERT_TRUE(waitFor([&] { return !form->Timer1->isActive() && !form->Form147->isVisible(); }));
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_EQ(form->Edit20->text(), "0");
}

TEST_P(SocialSecurityRegistrationScreen, TheSavedListFindsTheRegistrationByNationalCode) {
  fetched();
  // The national code as the dispenser may type it, with the keyboard's Persian digits: the
  // saved copy keeps it as the insurer was asked, in Latin digits.
  form->Edit2->setText(QStringLiteral("۰۰۱۲۳۴۵۶۷۹"));
  otp();
  key(Qt::Key_F1);
  const QString id = form->E_RequestId->text();
  form->Button38->click();
  form->Button37->click();
  ASSERT_TRUE(form->Panel11->isVisible());
  EXPECT_EQ(focused(), form->Edit11);
  type(ss::DemoPatients()[0].nationalCode, form->Edit11);
  key(Qt::Key_Return, form->Edit11);
  EXPECT_EQ(form->Edit19->text(), "1");
  EXPECT_EQ(form->DBGrid8->model()->rowCount(), 1);
  EXPECT_TRUE(form->DBRichEdit1->toPlainText().startsWith("RequestId:" + id));
  EXPECT_EQ(form->DBEdit13->text(), ss::DemoPatients()[0].trackingCode);
  form->Edit11->clear();
  type(QStringLiteral("۰۰۱۲۳۴۵۶۷۹"), form->Edit11);
  key(Qt::Key_Return, form->Edit11);
  EXPECT_EQ(form->Edit19->text(), "1");
  form->Edit15->setFocus();
  type("99", form->Edit15);
  key(Qt::Key_Return, form->Edit15);
  EXPECT_EQ(form->Edit19->text(), "0");
  form->Button40->click();
  EXPECT_FALSE(form->Panel11->isVisible());
}

TEST_P(SocialSecurityRegistrationScreen, ASavedCodeIsReleasedFromTheSavedList) {
  fetched();
  // Two pack codes for the line needing them, registered with the prescription.
  form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(1, 0));
  QApplication::processEvents();
  key(Qt::Key_F8);
  for (const QString& code : {QStringLiteral("ABCDEFGHIJ0123456789"), QStringLiteral("ABCDEFGHIJ0123456780")}) {
    type(code, form->Edit6);
    key(Qt::Key_Return, form->Edit6);
    type("1", form->Edit7);
    key(Qt::Key_Return, form->Edit7);
    answer(true);
  }
  key(Qt::Key_F9);
  otp();
  key(Qt::Key_F1);
  ASSERT_EQ(saved(), 1);
  ASSERT_EQ(field("SELECT COUNT(*) FROM \"taminbarcodsave1\"").toInt(), 2);
  form->Button38->click();
  form->Button37->click();
  type(ss::DemoPatients()[0].nationalCode, form->Edit11);
  key(Qt::Key_Return, form->Edit11);
  ASSERT_EQ(form->DBGrid9->model()->rowCount(), 2);
  form->DBGrid9->setCurrentIndex(form->DBGrid9->model()->index(1, 0));
  QApplication::processEvents();
  const QString second = form->DBGrid9->dataset()->text("s7");
  const qint64 secondRow = form->DBGrid9->dataset()->value("primar").toLongLong();

  // Refused: the service's texts, the row stays.
  sim.refuseNext(ss::Operation::kReactivation, QStringLiteral("کد مصرف شده است"), QStringLiteral("بعدا"));
  form->Button42->click();
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), QStringLiteral("ارور: کد مصرف شده است\n\nهشدار: بعدا"));
  answer(true);
  EXPECT_EQ(form->DBGrid9->model()->rowCount(), 2);
  EXPECT_TRUE(form->RE_Log->toPlainText().endsWith(QStringLiteral("Status:0\nWarning:بعدا\nError:کد مصرف شده است")));

  // Accepted: exactly that row goes and the list is read again.
  form->Button42->click();
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), ss::kCodeReactivated);
  answer(true);
  EXPECT_EQ(form->RE_Log->toPlainText(), QStringLiteral("بارکد آزاد شد\nStatus:1\nWarning:\nError:"));
  EXPECT_FALSE(sim.heldBarcodes().contains(second));
  EXPECT_EQ(sim.heldBarcodes().size(), 1);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"taminbarcodsave1\" WHERE \"primar\" = ?", {secondRow}).toInt(), 0);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"taminbarcodsave1\"").toInt(), 1);
  EXPECT_EQ(form->DBGrid9->model()->rowCount(), 1);

  // Released on another workstation meanwhile: said so, nothing sent.
  conn().exec("DELETE FROM \"taminbarcodsave1\"");
  const int asked = sim.calls(ss::Operation::kReactivation);
  form->Button42->click();
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), ss::kCodeRowGone);
  answer(true);
  EXPECT_EQ(form->DBGrid9->model()->rowCount(), 0);
  // An empty list: nothing to send.
  form->Button42->click();
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), ss::kNoCodeToReactivate);
  answer(true);
  EXPECT_EQ(sim.calls(ss::Operation::kReactivation), asked);
  EXPECT_EQ(form->RE_Log->toPlainText(), "");
}

TEST_P(SocialSecurityRegistrationScreen, DeveloperKeysRemoveAskThePatientAndReferWithTheirFields) {
  fetched();
  otp();
  key(Qt::Key_F1);
  ASSERT_EQ(saved(), 1);
  form->Button38->click();
  QStringList handedOn;
  form->onEligibility = [&](const dispensing::EligibilityAnswer& a) {
    handedOn << a.text;
    EXPECT_FALSE(a.driven);
    EXPECT_FALSE(a.names);
    EXPECT_FALSE(a.birthDate);
  };

  // Removal of the request id on the screen: asked first, as from the other two keys;
  // the saved copy goes with the registration; the answer in the log only.
  const auto remove = [&](bool yes) {
    form->Btn_RemovePresc->click();
    ASSERT_NE(shownMessage(), nullptr);
    EXPECT_EQ(shownMessage()->Label1->text(),
              ss::kDeveloperRemovalQuestion.arg(form->E_RequestId->text(), ss::DemoPatients()[0].headId));
    answer(yes);
  };
  remove(false);
  EXPECT_EQ(sim.calls(ss::Operation::kRemove), 0);
  EXPECT_EQ(saved(), 1);
  remove(true);
  EXPECT_EQ(sim.calls(ss::Operation::kRemove), 1);
  EXPECT_EQ(form->RE_Log->toPlainText(), QStringLiteral("نسخه حذف شد\nStatus:1\nWarning:\nError:"));
  EXPECT_EQ(saved(), 0);
  EXPECT_FALSE(form->Panel10->isVisible());
  // The request id went with the registration: nothing left to remove, said before any
  // question, and nothing sent.
  ASSERT_EQ(form->E_RequestId->text(), "");
  form->Btn_RemovePresc->click();
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), ss::kNoRequestIdToRemove);
  answer(true);
  // The top strip's "حذف نسخه" alike, once its own question is answered: no result
  // window, nothing sent.
  form->Button36->click();
  answer(true);
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), ss::kNoRequestIdToRemove);
  answer(true);
  EXPECT_FALSE(form->Panel10->isVisible());
  EXPECT_EQ(sim.calls(ss::Operation::kRemove), 1);
  // A request id typed there that the service does not know: its answer, in the log only.
  form->E_RequestId->setText("SIM-R-UNKNOWN");
  remove(true);
  EXPECT_TRUE(form->RE_Log->toPlainText().endsWith(QStringLiteral("Error:نسخه اي با اين شماره ثبت نشده است.")));
  EXPECT_EQ(shownMessage(), nullptr);

  // The patient of the national code field, logged and handed on.
  const ss::DemoPatient& p = ss::DemoPatients()[0];
  form->Button35->click();
  EXPECT_EQ(form->RE_Log->toPlainText().split('\n'),
            (QStringList{QStringLiteral("statusDesc:داراي استحقاق درمان"), "firstName:" + p.firstName,
                         "lastName:" + p.lastName, "birthDate:13600101", "trackingCode:" + p.trackingCode,
                         "hasHealthDeserve:true", "Status:1", "Warning:", "Error:"}));
  EXPECT_EQ(handedOn, QStringList{form->RE_Log->toPlainText()});
  // Typed with the keyboard's Persian digits: asked in Latin digits, the same patient.
  const QString asLogged = form->RE_Log->toPlainText();
  form->Edit2->setText(QStringLiteral("۰۰۱۲۳۴۵۶۷۹"));
  form->Button35->click();
  EXPECT_EQ(form->RE_Log->toPlainText(), asLogged);
  form->Edit2->setText("1111111111");
  form->Button35->click();
  EXPECT_EQ(form->RE_Log->toPlainText().split('\n'),
            (QStringList{"Status:0", "Warning:", QStringLiteral("Error:بيمه شده اي با اين کد ملي يافت نشد.")}));
  EXPECT_EQ(handedOn.last(), form->RE_Log->toPlainText());

  // Referral: never offered (its key hidden); pressed all the same it asks first, then
  // sends the head id with the test comment through the journal; a refusal shows its texts.
  EXPECT_FALSE(form->Btn_PostReferedPresc->isVisibleTo(form));
  form->E_HeadEprscId->setText("SIM-1001");
  const auto refer = [&] {
    form->Btn_PostReferedPresc->click();
    ASSERT_NE(shownMessage(), nullptr);
    EXPECT_EQ(shownMessage()->Label1->text(), ss::kDeveloperReferralQuestion.arg("SIM-1001"));
    answer(true);
  };
  refer();
  EXPECT_EQ(sim.lastReferralHead, "SIM-1001");
  EXPECT_FALSE(sim.lastReferralComment.isEmpty());
  EXPECT_EQ(form->RE_Log->toPlainText(), QStringLiteral("ارجاع ثبت شد\nStatus:1\nWarning:\nError:"));
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_EQ(field("SELECT \"STATE\" FROM \"SERVICE_JOURNAL\" WHERE \"OPERATION\" = ? AND \"REQUEST_KEY\" = ?",
                  {ss::journal_op::kReferral, "SIM-1001"})
                .toString(),
            "applied");
  sim.refuseNext(ss::Operation::kRefer, QStringLiteral("ارجاع مجاز نيست"), QStringLiteral("w"));
  refer();
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), QStringLiteral("ارور: ارجاع مجاز نيست\n\nهشدار: w"));
  answer(true);
  EXPECT_EQ(saved(), 0);
  EXPECT_FALSE(form->Panel10->isVisible());
}

// The developer panel lies beyond the window's right edge, reached by scrolling the window
// (or by the keyboard, which brings it into sight); its referral key is never shown.  Each
// of its keys that changes something at the insurer asks first, naming the prescription,
// with "خير" the answer Enter gives; "بله" goes through the journal as the screen's own
// keys do.
TEST_P(SocialSecurityRegistrationScreen, TheDeveloperPanelLiesBeyondTheRightEdgeAndItsKeysAskFirst) {
  fetched();
  QApplication::processEvents();
  const auto panelRect = [&] { return QRect(form->Panel2->mapTo(form, QPoint(0, 0)), form->Panel2->size()); };
  EXPECT_GE(panelRect().left(), form->width());
  ASSERT_GT(form->WindowScroll->maximum(), 0);
  EXPECT_TRUE(form->rect().contains(QRect(form->DBGrid1->mapTo(form, QPoint(0, 0)), form->DBGrid1->size())));
  form->WindowScroll->setValue(form->WindowScroll->maximum());
  QApplication::processEvents();
  EXPECT_TRUE(form->rect().contains(panelRect()));
  EXPECT_FALSE(form->Btn_PostReferedPresc->isVisibleTo(form));
  form->WindowScroll->setValue(0);
  form->CheckBoxTestMode->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(form->WindowScroll->value(), form->WindowScroll->maximum());
  form->Edit2->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(form->WindowScroll->value(), 0);

  // A registration held back, a code typed: each key asks, and Enter answers "خير".
  const QString head = ss::DemoPatients()[0].headId;
  sim.warnNextPost(QStringLiteral("داروي تکراري"));
  otp();
  key(Qt::Key_F1);
  answer(true);
  const QString code = QStringLiteral("AAAAAAAAAA0000000001");
  form->Edit6->setText(code);
  form->Edit7->setText("1");
  form->E_PrescriptionId->setText("SIM-B-77");
  form->E_RequestId->setText("SIM-R-77");
  const struct {
    QPushButton* key;
    QString question;
  } keys[] = {
      {form->Button17, ss::kRegisterInSpiteOfWarnings.arg(head)},
      {form->Button18, ss::kDeveloperInquiryQuestion.arg(code, head)},
      {form->Button19, ss::kDeveloperReleaseQuestion.arg("SIM-B-77", head)},
      {form->Btn_RemovePresc, ss::kDeveloperRemovalQuestion.arg("SIM-R-77", head)},
      {form->Btn_PostReferedPresc, ss::kDeveloperReferralQuestion.arg(head)},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key->objectName().toStdString());
    k.key->click();
    ASSERT_NE(shownMessage(), nullptr);
    EXPECT_EQ(shownMessage()->Label1->text(), k.question);
    ASSERT_EQ(shownMessage()->defaultButton(), shownMessage()->BitBtn2);
    key(Qt::Key_Return, shownMessage()->defaultButton());
    EXPECT_EQ(shownMessage(), nullptr);
  }
  for (const ss::Operation op : {ss::Operation::kPostWithWarnings, ss::Operation::kInquiry,
                                 ss::Operation::kReactivation, ss::Operation::kRemove, ss::Operation::kRefer})
    EXPECT_EQ(sim.calls(op), 0);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"SERVICE_JOURNAL\" WHERE \"STATE\" <> 'refused'").toInt(), 0);

  // "بله": the inquiry is recorded and the release frees it, each through its journal row.
  form->Button18->click();
  answer(true);
  ASSERT_NE(shownMessage(), nullptr);  // "بارکد با موفقيت استعلام گرديد"
  answer(true);
  ASSERT_EQ(rows("taminbarcod", alice), 1);
  const QString identifier = form->E_PrescriptionId->text();
  ASSERT_FALSE(identifier.isEmpty());
  form->Button19->click();
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), ss::kDeveloperReleaseQuestion.arg(identifier, head));
  answer(true);
  EXPECT_EQ(rows("taminbarcod", alice), 0);
  EXPECT_EQ(sim.calls(ss::Operation::kReactivation), 1);
  EXPECT_TRUE(sim.heldBarcodes().isEmpty());
  for (const QString& op : {ss::journal_op::kInquiry, ss::journal_op::kRelease})
    EXPECT_EQ(field("SELECT \"STATE\" FROM \"SERVICE_JOURNAL\" WHERE \"OPERATION\" = ?", {op}).toString(), "applied")
        << op.toStdString();
  // The developer's F4 is F4: registered, claimed by the head.
  form->Button17->click();
  answer(true);
  EXPECT_EQ(sim.calls(ss::Operation::kPostWithWarnings), 1);
  EXPECT_EQ(saved(), 1);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"SERVICE_JOURNAL\" WHERE \"OPERATION\" = ? AND \"REQUEST_KEY\" = ? AND "
                  "\"STATE\" = 'applied'",
                  {ss::journal_op::kRegistration, head})
                .toInt(),
            1);
}

TEST_P(SocialSecurityRegistrationScreen, TheDeveloperOneTimeCodeKeySendsTheMobileInLatinDigits) {
  fetched();
  form->E_HeadId->setText("SIM-1001");
  for (const QString& typed : {QStringLiteral("۰۹۱۲۳۴۵۶۷۸۹"), QStringLiteral("٠٩١٢٣٤٥٦٧٨٩"), QStringLiteral("09123456789")}) {
    SCOPED_TRACE(typed.toStdString());
    form->E_PatientMobile->setText(typed);
    form->Button49->click();
    EXPECT_EQ(sim.lastOtpMobile, "09123456789");
    EXPECT_TRUE(form->RE_Log->toPlainText().endsWith("Status:1\nWarning:\nError:"));
  }
}

TEST_P(SocialSecurityRegistrationScreen, ARemovalWhoseSavedCopyTheDatabaseKeptDeletesItOnTheNextPressOnly) {
  fetched();
  const auto savedOf = [&](const QString& id) {
    return field("SELECT COUNT(*) FROM \"taminc2save\" WHERE \"E_RequestId\" = ?", {id}).toInt();
  };
  // The next press from the top strip, and from the saved list.
  for (QPushButton* again : {form->Button36, form->Button41}) {
    SCOPED_TRACE(again->objectName().toStdString());
    otp();
    key(Qt::Key_F1);
    const QString id = form->E_RequestId->text();
    ASSERT_EQ(savedOf(id), 1);
    form->Button38->click();
    const int removals = sim.calls(ss::Operation::kRemove);
    ss::SetBeforeSavedCopyDeletedHookForTesting([](db::Connection&) { throw db::DbError("ديسک پر است"); });
    form->Button36->click();
    ASSERT_NE(shownMessage(), nullptr);
    EXPECT_EQ(shownMessage()->Label1->text(), ss::kRemovalQuestion);
    answer(true);
    EXPECT_EQ(sim.calls(ss::Operation::kRemove), removals + 1);
    ASSERT_NE(shownMessage(), nullptr);
    EXPECT_EQ(shownMessage()->Label1->text(), ss::kSavedCopyNotDeleted.arg(id, QStringLiteral("ديسک پر است")));
    answer(true);
    EXPECT_EQ(savedOf(id), 1);
    ss::SetBeforeSavedCopyDeletedHookForTesting({});

    if (again == form->Button41) {
      form->Button38->click();
      form->Button37->click();
      type(ss::DemoPatients()[0].nationalCode, form->Edit11);
      key(Qt::Key_Return, form->Edit11);
      ASSERT_EQ(form->Edit19->text(), "1");
    }
    again->click();
    ASSERT_NE(shownMessage(), nullptr);
    EXPECT_EQ(shownMessage()->Label1->text(), ss::kRemovalQuestion);
    answer(true);
    EXPECT_EQ(sim.calls(ss::Operation::kRemove), removals + 1);  // the insurer is not asked again
    EXPECT_EQ(savedOf(id), 0);
    EXPECT_EQ(form->RichEdit1->toPlainText(), ss::kSavedCopyDeleted.arg(id));
    if (again == form->Button41) {
      ASSERT_NE(shownMessage(), nullptr);
      EXPECT_EQ(shownMessage()->Label1->text(), ss::kRemoved);
      answer(true);
      EXPECT_EQ(form->DBGrid8->model()->rowCount(), 0);
    }
    EXPECT_EQ(shownMessage(), nullptr);
    form->Button38->click();
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, SocialSecurityRegistrationScreen, testsupport::AllBackends(),
                         testsupport::BackendName);

// With registered sales: a prescription registered and sold before asks before it is
// sent again, naming the registration and the sale; "خير", the default, sends nothing.
class SocialSecuritySoldScreen : public SocialSecurityRegistrationScreen {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), dispensing::header::DispensingHeaderMigrations(),
                                 ss::EprescriptionMigrations(), eprescription::journal::JournalMigrations()});
  }
  // The first patient's prescription fetched at another counter too; its head.
  QString fetchAt(const ss::Owner& counter) {
    const ss::FetchResult f = fetch(counter, ss::DemoPatients()[0].nationalCode, ss::DemoPatients()[0].trackingCode);
    EXPECT_TRUE(f.replaced);
    return f.head.HeadEprscId;
  }
  // The registration of the head handed back from the result window of the counter that
  // fetched it onto its sale line, sold there as sale `number` of `date` as the dispensing
  // screen's F1 registers it: the sale's line carries the request id and the sale claims
  // it with the lines the insurer registered.
  void sellAt(const ss::Owner& counter, const QString& head, const QString& requestId, qint64 number, const QString& date) {
    const qint64 drug = goods(QStringLiteral("AMOXI"), QStringLiteral("10001"), 125000);
    dispensing::LineDraft d;
    d.cod1 = QString::number(drug);
    d.name1 = QStringLiteral("AMOXI");
    d.sale1 = d.shownApproved = d.unitPrice = QStringLiteral("125000");
    d.goodsCondition = d.mark = QStringLiteral("-");
    d.grohka = QStringLiteral("دارو");
    d.saleType = dispensing::sale_type::kSocialSecurityOrdinary;
    d.count = QStringLiteral("2");
    d.lineTotal = d.approvedTotal = QStringLiteral("250000");
    d.priceDifference = d.similarAmount = QStringLiteral("0");
    d.orgShare = QStringLiteral("175000");
    d.insuredShare = QStringLiteral("75000");
    ASSERT_EQ(dispensing::AddLine(conn(), {counter.userId, counter.name}, d, {}).status, dispensing::AddLineStatus::Added);
    const ss::HandBackResult back = ss::WriteHandBack(conn(), counter, ss::HandBackFrom::kResultWindow, head, requestId);
    ASSERT_TRUE(back.refusal.isEmpty()) << back.refusal.toStdString();
    testsupport::StoreNoFeeSettings(conn());
    conn().exec(QStringLiteral("UPDATE \"CCCCC\" SET \"PRIMAR\" = ?"), {number - 1});  // the number it hands out next
    dispensing::header::RegistrationHeader h;
    h.operatorId = counter.userId;
    h.operatorName = counter.name;
    h.date = date;
    h.time = QStringLiteral("10:15:00");
    h.saleType = dispensing::sale_type::kSocialSecurityOrdinary;
    h.feePayer = dispensing::header::payer::kInsured;
    h.insuredPercent = QStringLiteral("30");
    h.serialNumber = QStringLiteral("1234567891");
    h.pharmacyKind = dispensing::header::kPharmacyRegular;
    const dispensing::header::RegistrationResult sale = dispensing::header::RegisterPrescription(conn(), h);
    ASSERT_TRUE(sale.registered()) << sale.message.toStdString();
    ASSERT_EQ(sale.number, number);
  }
};

TEST_P(SocialSecuritySoldScreen, ARegisteredAndSoldPrescriptionAsksBeforeItIsSentAgain) {
  const QString head = fetchAt(bob);
  fetched();
  otp();
  key(Qt::Key_F1);
  const QString id = form->E_RequestId->text();
  ASSERT_EQ(saved(), 1);
  form->Button38->click();
  ASSERT_EQ(sim.calls(ss::Operation::kPost), 1);
  // Its sale registered at another counter, each line carrying the request id.
  sellAt(bob, head, id, 41, QStringLiteral("1403/05/10"));
  ASSERT_FALSE(HasFatalFailure());
  form->Edit2->clear();
  fetchFirstPatient();
  otp();
  key(Qt::Key_F1);
  common::MessageWindow* q = shownMessage();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->Label1->text(), ss::kRegisteredAndSold.arg(id, "41", "1403/05/10"));
  EXPECT_EQ(q->defaultButton(), q->BitBtn2);
  key(Qt::Key_Return, q);
  EXPECT_EQ(shownMessage(), nullptr);
  EXPECT_EQ(sim.calls(ss::Operation::kPost), 1);
  // "بله" sends it.
  otp();
  key(Qt::Key_F1);
  answer(true);
  EXPECT_EQ(sim.calls(ss::Operation::kPost), 2);
  EXPECT_NE(form->E_RequestId->text(), id);
}


// A registration the insurer accepted holds its head from every counter: another counter,
// on its own connection, fetching the same prescription and pressing F1 is told which
// counter registered it and when, and nothing goes to the insurer; the registering
// counter's own F1 again is refused the same way.
TEST_P(SocialSecuritySoldScreen, AHeadRegisteredOnOneCounterIsNotSentAgainFromAnother) {
  struct Station {
    explicit Station(const QString& name) { qputenv("PHARMACY_WORKSTATION", name.toUtf8()); }
    ~Station() { qunsetenv("PHARMACY_WORKSTATION"); }
  };
  std::optional<Station> station;
  station.emplace(testsupport::kLongWorkstation);
  fetched();
  otp();
  key(Qt::Key_F1);
  ASSERT_TRUE(form->Panel10->isVisible());
  form->Button38->click();
  ASSERT_EQ(sim.calls(ss::Operation::kPost), 1);
  const QString head = form->E_HeadEprscId->text().trimmed();
  const std::optional<eprescription::journal::Entry> registered =
      eprescription::journal::Holder(conn(), ss::kJournalService, ss::journal_op::kRegistration, head);
  ASSERT_TRUE(registered);
  ASSERT_EQ(registered->state, eprescription::journal::State::kApplied);
  const QString said = eprescription::journal::ClaimedText(*registered);
  EXPECT_TRUE(said.contains(testsupport::kLongWorkstation) && said.contains(eprescription::journal::SentAtShown(registered->sentAt)))
      << said.toStdString();

  // Counter B: its own connection, screen and operator.
  station.emplace(testsupport::kLongSecondWorkstation);
  std::unique_ptr<db::Connection> other = testdb_->connect();
  ss::TForm148* first = form;
  form = new ss::TForm148(other.get(), &sim);
  open(dispensing::sale_type::kSocialSecurityOrdinary, &bob);
  fetchFirstPatient();
  ASSERT_EQ(form->E_HeadEprscId->text().trimmed(), head);
  otp();
  key(Qt::Key_F1);
  common::MessageWindow* m = shownMessage();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Label1->text(), said);
  answer(true);
  EXPECT_FALSE(form->Panel10->isVisible());
  delete form;
  form = first;
  EXPECT_EQ(sim.calls(ss::Operation::kPost), 1);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"SERVICE_JOURNAL\" WHERE \"OPERATION\" = 'registration'").toInt(), 1);
  EXPECT_EQ(saved(), 1);

  // The registering counter's own F1 again.
  station.emplace(testsupport::kLongWorkstation);
  otp();
  key(Qt::Key_F1);
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), said);
  answer(true);
  EXPECT_EQ(sim.calls(ss::Operation::kPost), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, SocialSecuritySoldScreen, testsupport::AllBackends(), testsupport::BackendName);

// ---- The journal of calls the insurer accepted.

class SocialSecurityJournal : public SocialSecurityRegistrationScreen {
 protected:
  void TearDown() override {
    eprescription::journal::SetApplyHookForTesting({});
    SocialSecurityRegistrationScreen::TearDown();
  }
  // Answers every message window up with its first button.
  void drain() {
    for (int i = 0; i < 6 && shownMessage(); ++i) answer(true);
  }
  void refuseWrites(bool on) {
    eprescription::journal::SetApplyHookForTesting(
        on ? std::function<void(db::Connection&, qint64)>([](db::Connection&, qint64) { throw db::DbError("ديسک پر است"); })
           : std::function<void(db::Connection&, qint64)>());
  }
  int openRows() {
    return field("SELECT COUNT(*) FROM \"SERVICE_JOURNAL\" WHERE \"STATE\" IN ('sent', 'accepted')").toInt();
  }
  void inquire(const QString& code) {
    form->Edit6->setText(code);
    form->Edit7->setText("1");
    form->Button20->click();
    QApplication::processEvents();
  }
  void packCodePanel() {
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(1, 0));
    QApplication::processEvents();
    key(Qt::Key_F8);
    ASSERT_TRUE(form->Panel8->isVisible());
  }
  // A pack code of 20 characters, another for each round (the simulator holds the ones it
  // recorded).
  QString code() const { return QStringLiteral("ABCDEFGHIJ01234567%1").arg(round, 2, 10, QLatin1Char('0')); }
  int round = 0;
};

struct GuardedCall {
  const char* name;
  ss::Operation op;
  std::function<void(SocialSecurityJournal&)> before;   // to where the call is made
  std::function<void(SocialSecurityJournal&)> attempt;  // the dispenser's action that calls
  std::function<int(SocialSecurityJournal&)> effect;    // 0 before the write, 1 once written
  // After a restart, what finishes it from the opening's offer (empty: "بله" to the question).
  std::function<void(SocialSecurityJournal&)> finishReopened = {};
};

// Friend access for the table: the fixture's helpers are protected.
class GuardedCalls : public SocialSecurityJournal {
 public:
  static std::vector<GuardedCall> Table() {
    using F = SocialSecurityJournal;
    return {
        {"registration", ss::Operation::kPost, [](F& f) { static_cast<GuardedCalls&>(f).fetchedOnly(); },
         [](F& f) { static_cast<GuardedCalls&>(f).registerNow(); },
         [](F& f) { return static_cast<GuardedCalls&>(f).saved(); }},
        {"paper", ss::Operation::kPaper, [](F& f) { static_cast<GuardedCalls&>(f).paperLines(); },
         [](F& f) { static_cast<GuardedCalls&>(f).keyF5(); },
         [](F& f) {
           return static_cast<GuardedCalls&>(f)
               .field("SELECT COUNT(DISTINCT \"HeadId\") FROM \"taminc2\" WHERE \"HeadId\" LIKE 'SIM-P-%'")
               .toInt();
         },
         // The new screen has no national code yet, so its lines are not known to be that
         // prescription's: it says whose answer waits, and F5 on that prescription writes it.
         [](F& f) { static_cast<GuardedCalls&>(f).paperAfterRestart(); }},
        {"inquiry", ss::Operation::kInquiry,
         [](F& f) {
           static_cast<GuardedCalls&>(f).fetchedOnly();
           static_cast<GuardedCalls&>(f).packCodePanel();
         },
         [](F& f) { static_cast<GuardedCalls&>(f).inquire(static_cast<GuardedCalls&>(f).code()); },
         [](F& f) { return static_cast<GuardedCalls&>(f).field("SELECT COUNT(*) FROM \"taminbarcod\"").toInt(); }},
        {"release", ss::Operation::kReactivation,
         [](F& f) {
           auto& g = static_cast<GuardedCalls&>(f);
           g.fetchedOnly();
           g.packCodePanel();
           g.inquire(g.code());
           g.drain();
         },
         [](F& f) { static_cast<GuardedCalls&>(f).form->Button22->click(); },
         [](F& f) {
           return 1 - static_cast<GuardedCalls&>(f).field("SELECT COUNT(*) FROM \"taminbarcod\"").toInt();
         }},
        {"removal", ss::Operation::kRemove,
         [](F& f) {
           auto& g = static_cast<GuardedCalls&>(f);
           g.fetchedOnly();
           g.registerNow();
           g.form->Button38->click();
         },
         [](F& f) {
           auto& g = static_cast<GuardedCalls&>(f);
           g.form->Button36->click();
           g.answer(true);  // the question
         },
         [](F& f) { return 1 - static_cast<GuardedCalls&>(f).saved(); }},
    };
  }
  void fetchedOnly() { fetched(); }
  void registerNow() {
    otp();
    key(Qt::Key_F1);
  }
  void keyF5() { key(Qt::Key_F5); }
  void paperAfterRestart() {
    const QString head = field("SELECT \"IDENTIFIER\" FROM \"SERVICE_JOURNAL\" WHERE \"STATE\" = 'accepted'").toString();
    ASSERT_FALSE(head.isEmpty());
    ASSERT_NE(shownMessage(), nullptr);
    const QString told = shownMessage()->Label1->text();
    EXPECT_TRUE(told.contains(head) && told.contains(ss::DemoPatients()[0].nationalCode)) << told.toStdString();
    answer(true);
    ASSERT_TRUE(waitFor([&] { return !form->Timer1->isActive() && !form->Timer2->isActive(); }));
    for (int i = 0; i < 3 && form->Form147->isVisible(); ++i) waitFor([&] { return !form->Form147->isVisible(); });
    EXPECT_EQ(field("SELECT COUNT(*) FROM \"taminc2\" WHERE \"HeadId\" IS NOT NULL AND \"HeadId\" <> ''").toInt(), 0);
    form->Edit2->setText(ss::DemoPatients()[0].nationalCode);
    QApplication::setActiveWindow(form);
    keyF5();
  }
  void paperLines() {
    const qint64 a = goods("Acetaminophen", "10001", 130000);
    saleLine(a, "Acetaminophen", "2", "130000", "-", alice);
    open();
    form->Edit2->setText(ss::DemoPatients()[0].nationalCode);
  }
  using SocialSecurityJournal::answer;
  using SocialSecurityJournal::shownMessage;
  using SocialSecurityJournal::waitFor;
  using SocialSecurityJournal::code;
  using SocialSecurityJournal::drain;
  using SocialSecurityJournal::field;
  using SocialSecurityJournal::form;
  using SocialSecurityJournal::inquire;
  using SocialSecurityJournal::packCodePanel;
  using SocialSecurityJournal::saved;
};

// The database refuses the write after the insurer accepted: the answer stays in the
// journal; (a) the next attempt writes it once without asking the insurer again; (b) a
// new screen on the same database offers it on opening and writes it once.
TEST_P(GuardedCalls, AnAcceptedCallIsWrittenOnceByTheNextAttemptOrTheNextOpening) {
  for (const GuardedCall& c : Table()) {
    for (const bool reopen : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reopen ? " reopened" : " next attempt"));
      ++round;
      conn().exec("DELETE FROM \"SERVICE_JOURNAL\"");
      for (const char* t : {"taminc2", "taminbarcod", "taminc2save", "taminbarcodsave1", "C", "D"})
        conn().exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(t)));
      delete form;
      form = new ss::TForm148(&conn(), &sim);
      c.before(*this);
      drain();
      if (HasFatalFailure()) return;
      const int calls = sim.calls(c.op);
      ASSERT_EQ(c.effect(*this), 0);

      refuseWrites(true);
      c.attempt(*this);
      drain();
      refuseWrites(false);
      ASSERT_EQ(sim.calls(c.op), calls + 1);
      EXPECT_EQ(c.effect(*this), 0);  // nothing half-written
      EXPECT_EQ(field("SELECT COUNT(*) FROM \"SERVICE_JOURNAL\" WHERE \"STATE\" = 'accepted'").toInt(), 1);

      if (!reopen) {
        c.attempt(*this);
      } else {
        delete form;
        form = new ss::TForm148(&conn(), &sim);
        form->openFor({alice, dispensing::sale_type::kSocialSecurityOrdinary, "14030510", QStringLiteral("م-4567"),
                       "123456789012345678"});
        QApplication::processEvents();
        ASSERT_NE(shownMessage(), nullptr);
        if (c.finishReopened) {
          c.finishReopened(*this);
        } else {
          EXPECT_TRUE(shownMessage()->Label1->text().startsWith(ss::kAcceptedNotApplied.section('\n', 0, 0).left(30)))
              << shownMessage()->Label1->text().toStdString();
          answer(true);
        }
      }
      EXPECT_EQ(c.effect(*this), 1);
      EXPECT_EQ(sim.calls(c.op), calls + 1);  // the insurer was not asked again
      EXPECT_EQ(openRows(), 0);
      drain();
      form->hide();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, GuardedCalls, testsupport::AllBackends(), testsupport::BackendName);

// While a registration waits for its save nothing changes the lines the insurer holds:
// F8 and the inquiry, the line deletion and the use fields are refused with the message;
// the typed pack code stays and is recorded once the save is done.
TEST_P(SocialSecurityJournal, LineChangesAreRefusedWhileASaveWaits) {
  fetched();
  refuseWrites(true);
  otp();
  key(Qt::Key_F1);
  drain();
  refuseWrites(false);
  const QString id = form->E_RequestId->text();
  const QString waiting = ss::kSavePending.arg(id);
  const std::string linesBefore = shares();
  const int lines = rows("taminc2", alice);

  key(Qt::Key_F8);
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), waiting);
  answer(true);
  EXPECT_FALSE(form->Panel8->isVisible());

  inquire(code());  // Enter in the count with the panel still up
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), waiting);
  answer(true);
  EXPECT_EQ(form->Edit6->text(), code());
  EXPECT_EQ(sim.calls(ss::Operation::kInquiry), 0);

  form->DBNavigator1->click();
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), waiting);
  answer(true);
  EXPECT_EQ(rows("taminc2", alice), lines);

  form->DBEdit10->setFocus();
  type("171", form->DBEdit10);
  key(Qt::Key_Return, form->DBEdit10);
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_EQ(shownMessage()->Label1->text(), waiting);
  answer(true);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"taminc2\" WHERE \"DOZ1\" = '171'").toInt(), 0);
  EXPECT_EQ(shares(), linesBefore);

  // Saved: the code typed before is recorded now.
  key(Qt::Key_F1);
  EXPECT_EQ(saved(), 1);
  EXPECT_EQ(sim.calls(ss::Operation::kPost), 1);
  form->Button38->click();
  inquire(form->Edit6->text());
  drain();
  EXPECT_EQ(sim.calls(ss::Operation::kInquiry), 1);
  EXPECT_EQ(rows("taminbarcod", alice), 1);
}

// A paper answer waiting in the journal is written only onto the prescription it was sent
// for.  Offered at an opening that shows another prescription (another patient with the
// same goods), it is not written and the operator is told its head id and prescription;
// offered at an opening of its own prescription, it is written onto the lines prepared for
// it.  The insurer is asked once.
TEST_P(SocialSecurityJournal, AWaitingPaperAnswerGoesOnlyOntoItsOwnPrescription) {
  const qint64 a = goods("Acetaminophen", "10001", 130000);
  saleLine(a, "Acetaminophen", "2", "130000", "-", alice);
  open();
  const QString own = ss::DemoPatients()[0].nationalCode, other = ss::DemoPatients()[1].nationalCode;
  form->Edit2->setText(own);
  refuseWrites(true);
  key(Qt::Key_F5);
  drain();
  refuseWrites(false);
  ASSERT_EQ(sim.calls(ss::Operation::kPaper), 1);
  const QString head = field("SELECT \"IDENTIFIER\" FROM \"SERVICE_JOURNAL\" WHERE \"STATE\" = 'accepted'").toString();
  ASSERT_FALSE(head.isEmpty());
  const auto written = [&] {
    return field("SELECT COUNT(*) FROM \"taminc2\" WHERE \"OPRUID\" = ? AND \"HeadId\" = ?", {alice.userId, head})
        .toInt();
  };

  const auto reopen = [&](const QString& nationalCode) {
    form->hide();
    form->Edit2->setText(nationalCode);
    form->openFor({alice, dispensing::sale_type::kSocialSecurityOrdinary, "14030510", QStringLiteral("م-4567"),
                   "123456789012345678"});
    QApplication::processEvents();
  };
  reopen(other);
  ASSERT_NE(shownMessage(), nullptr);
  const QString told = shownMessage()->Label1->text();
  answer(true);
  EXPECT_EQ(written(), 0) << "another patient's lines took the answer";
  ASSERT_TRUE(waitFor([&] { return !form->Timer1->isActive(); }));
  EXPECT_EQ(written(), 0);
  EXPECT_EQ(openRows(), 1);
  EXPECT_TRUE(told.contains(head) && told.contains(own) && told.contains("14030510") &&
              told.contains("123456789012345678"))
      << told.toStdString();

  reopen(own);
  ASSERT_NE(shownMessage(), nullptr);
  EXPECT_TRUE(shownMessage()->Label1->text().startsWith(ss::kAcceptedNotApplied.section('\n', 0, 0).left(30)));
  answer(true);
  ASSERT_TRUE(waitFor([&] { return !form->Timer1->isActive(); }));
  EXPECT_GT(written(), 0);
  EXPECT_EQ(form->E_HeadEprscId->text(), head);
  EXPECT_EQ(openRows(), 0);
  EXPECT_EQ(sim.calls(ss::Operation::kPaper), 1) << "the insurer was asked again";
}

// A call sent whose answer never reached the journal is offered as of unknown outcome;
// the question defaults to keeping it, and "بله" sets it aside.
TEST_P(SocialSecurityJournal, ASentRowWithoutAnswerIsOfferedAsOfUnknownOutcome) {
  namespace journal = eprescription::journal;
  const qint64 id = journal::Begin(conn(), ss::kJournalService, ss::journal_op::kInquiry, "H|CODE", alice.userId);
  journal::Begin(conn(), ss::kJournalService, ss::journal_op::kInquiry, "H|OTHER", bob.userId);  // not alice's
  for (const bool drop : {false, true}) {
    form->openFor({alice, dispensing::sale_type::kSocialSecurityOrdinary, "14030510", "", ""});
    QApplication::processEvents();
    ASSERT_NE(shownMessage(), nullptr);
    EXPECT_TRUE(shownMessage()->Label1->text().contains(QStringLiteral("نتيجه اين درخواست معلوم نيست")));
    if (drop) {
      answer(true);
    } else {
      key(Qt::Key_Return, shownMessage());  // Enter keeps it
    }
    EXPECT_EQ(shownMessage(), nullptr);
    EXPECT_EQ(journal::Find(conn(), id)->state, drop ? journal::State::kDropped : journal::State::kSent);
    form->hide();
  }
  EXPECT_EQ(journal::Unfinished(conn(), ss::kJournalService, bob.userId).size(), 1u);
}

// The answer goes only into a row still waiting for it.  A row set aside meanwhile (the
// operator's opening at another workstation) refuses it, so that the caller keeps the
// answer on the screen instead of losing it; the same answer written again after a commit
// nobody heard stands.
TEST_P(SocialSecurityJournal, AnAnswerIsNeverWrittenIntoARowSetAside) {
  namespace journal = eprescription::journal;
  const qint64 dropped = journal::Begin(conn(), ss::kJournalService, ss::journal_op::kInquiry, "H|A", alice.userId);
  journal::Drop(conn(), dropped);
  EXPECT_THROW(journal::Accept(conn(), dropped, "ID-1", "{}"), db::DbError);
  EXPECT_EQ(journal::Find(conn(), dropped)->state, journal::State::kDropped);

  const qint64 heard = journal::Begin(conn(), ss::kJournalService, ss::journal_op::kInquiry, "H|B", alice.userId);
  journal::Accept(conn(), heard, "ID-2", "{}");
  EXPECT_NO_THROW(journal::Accept(conn(), heard, "ID-2", "{}"));
  EXPECT_THROW(journal::Accept(conn(), heard, "ID-3", "{}"), db::DbError);
  EXPECT_EQ(journal::Find(conn(), heard)->identifier, "ID-2");
  EXPECT_TRUE(journal::MarkApplied(conn(), heard));
  EXPECT_NO_THROW(journal::Accept(conn(), heard, "ID-2", "{}"));
  EXPECT_FALSE(journal::MarkApplied(conn(), heard));  // nothing written twice
}

INSTANTIATE_TEST_SUITE_P(Backends, SocialSecurityJournal, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace sstest
