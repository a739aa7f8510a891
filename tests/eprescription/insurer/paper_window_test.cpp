// The health insurer's window on the paper route, on the simulator: the SAMAD code asked
// for from the dispensing screen's physician list, the confirmation and its hand-back,
// the checking runs by key, and the deletion of a line holding authenticity codes.
#include <QTextBlock>
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QTableWidget>

#include "tests/support/goods_rows.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/delivered.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/journal_call.h"
#include "eprescription/insurer/core/hand_back.h"
#include "eprescription/insurer/core/lookups.h"
#include "eprescription/insurer/core/pack_codes.h"
#include "eprescription/insurer/core/paper.h"
#include "eprescription/insurer/core/work_lines.h"
#include "eprescription/insurer/tform131.h"
#include "eprescription/insurer/tform144.h"
#include "printing/report_renderer.h"
#include "tests/eprescription/insurer/insurer_fixture.h"

namespace {

using namespace insurer_test;

class PaperWindow : public InsurerDb {
 protected:
  void SetUp() override {
    InsurerDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    hi::ProgramSessions() = sessions;
    form = new hi::TForm131(&conn(), &sim);
    form->context = [this] { return hi::DispensingContext{alice, QStringLiteral("4567"), QStringLiteral("1403/05/10")}; };
    form->runPause = [](int) { return 0; };
    // Shown as the dispensing screen shows it, and started at once rather than by its timer.
    form->show();
    form->Timer1->stop();
    form->start();
    answer();
    // The dispensing screen's physician entry, as its council-number look-up writes it.
    const hi::DemoPrescription& p = hi::DemoPrescriptions()[0];
    form->Edit27->setText(p.nationalCode);
    form->Edit29->setText(QString::number(hi::kDemoCouncilNumber));
    form->Edit28->setText(QStringLiteral("14050920"));
    form->physicianGrade = [] { return QStringLiteral("doctor"); };
    form->onSamadRequested = [this] { ++backToGoodsSearch; };
    ASSERT_EQ(hi::OpenCitizen(sim, p.nationalCode, {}, hi::ProgramSessions()), QString());
  }
  void TearDown() override {
    answer();
    delete form;
    hi::ProgramSessions() = hi::Sessions{};
    InsurerDb::TearDown();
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
  // The texts of the message windows showing, each answered with its first button (or
  // the second where asked).
  QStringList answer(bool second = false) { return insurer_test::AnswerMessages(second); }
  common::MessageWindow* question() { return insurer_test::ShownMessage(); }
  void key(int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(form->DBGrid1, &press);
  }
  // The SAMAD request as the physician list's Enter starts it, run to its message.
  QStringList requestSamad() {
    const int before = backToGoodsSearch;
    form->startSamadRequest(QStringLiteral("3"));
    EXPECT_TRUE(waitFor([&] { return backToGoodsSearch > before; }));
    EXPECT_FALSE(form->Form150->isVisible());
    return answer();
  }
  qint64 paperLine(const QString& irc, int count) {
    const qint64 line = addLine(QStringLiteral("10038"), irc, count);
    form->reopenLines();
    return line;
  }
  hi::TForm131* form = nullptr;
  int backToGoodsSearch = 0;
};

TEST_P(PaperWindow, TheSamadCodeIsHeldThenARefusalEmptiesIt) {
  const QStringList accepted = requestSamad();
  ASSERT_FALSE(form->Edit68->text().isEmpty());
  EXPECT_EQ(form->Edit68->text(), hi::HeldSamadCode(conn(), alice));
  EXPECT_FALSE(form->Label77->text().isEmpty());
  ASSERT_EQ(accepted.size(), 1);
  EXPECT_EQ(accepted[0], form->Label77->text() + QLatin1Char('\n'));
  EXPECT_TRUE(form->Memo1->toPlainText().startsWith(QStringLiteral("samadCode ") + form->Edit68->text()));

  // Refused: no earlier code stays for this patient's checks and confirmation.
  sim.refuseNext(hi::Operation::kPaperSamad, QStringLiteral("ويزيت پزشک يافت نشد."));
  const QStringList refused = requestSamad();
  EXPECT_TRUE(form->Edit68->text().isEmpty());
  EXPECT_TRUE(hi::HeldSamadCode(conn(), alice).isEmpty());
  EXPECT_TRUE(form->Label77->text().isEmpty());
  EXPECT_EQ(refused, QStringList{QStringLiteral("\nويزيت پزشک يافت نشد.")});
  EXPECT_EQ(backToGoodsSearch, 2);

  // The grade list left with or without a grade.
  form->gradeEdited(QStringLiteral("doctor"));
  EXPECT_EQ(form->Label73->text(), QStringLiteral("تخصص پزشک ويرايش گرديد"));
  form->gradeEdited(QString());
  EXPECT_TRUE(form->Label73->text().isEmpty());
}

TEST_P(PaperWindow, ARefusedConfirmationIsSaidAndCannotBeHandedBack) {
  requestSamad();
  paperLine(QStringLiteral("IRC100381"), 2);
  form->paperMode();
  ASSERT_TRUE(form->Button44->isVisible());
  EXPECT_FALSE(form->Button56->isVisible());
  int handedBack = 0;
  bool paperRoute = false;
  QString visitDate;
  form->onHandBack = [&](const dispensing::HandedBackPrescription& h) {
    ++handedBack;
    paperRoute = h.identity && h.identity->date.has_value();  // only a paper prescription carries its visit date
    if (paperRoute) visitDate = *h.identity->date;
  };

  // Its line not checked yet: F1 is refused in Persian and nothing goes to the insurer.
  key(Qt::Key_F1);
  EXPECT_EQ(answer(), QStringList{hi::kLinesNotChecked.arg(1)});
  EXPECT_EQ(sim.calls(hi::Operation::kConfirmPaper), 0);
  EXPECT_FALSE(form->Panel6->isVisible());
  ASSERT_EQ(hi::CheckPaperLine(conn(), sim, {}, hi::ProgramSessions(), alice, keys(alice).front()).message, QString());

  sim.refuseNext(hi::Operation::kConfirmPaper, QStringLiteral("نسخه تاييد نشد."));
  key(Qt::Key_F1);
  EXPECT_EQ(answer(), QStringList{QStringLiteral("نسخه تاييد نشد.")});
  EXPECT_FALSE(form->Panel6->isVisible());
  EXPECT_FALSE(hi::ConfirmedPaperPrescription(conn(), alice));
  // Even pressed directly, the hand-back refuses an unconfirmed paper prescription.
  form->Button78Click();
  EXPECT_EQ(answer(), QStringList{hi::kHandBackPaperNotConfirmed});
  EXPECT_EQ(handedBack, 0);

  // Confirmed: sequence and tracking code shown, then F1 hands back as paper.
  key(Qt::Key_F1);
  ASSERT_TRUE(form->Panel6->isVisible());
  const std::optional<hi::PaperConfirmResult> held = hi::ConfirmedPaperPrescription(conn(), alice);
  ASSERT_TRUE(held);
  EXPECT_EQ(form->Edit19->text(), QString::number(held->sequenceNumber));
  EXPECT_EQ(form->Edit26->text(), QString::number(held->trackingCode));
  const QString shownDate = form->Edit28->text();
  key(Qt::Key_F1);
  EXPECT_EQ(handedBack, 1);
  EXPECT_TRUE(paperRoute);
  // The visit date as the window held it, all eight digits.
  EXPECT_EQ(shownDate.size(), 8);
  EXPECT_EQ(visitDate, shownDate);
  // The identity went with the prescription: none of it stays for the next one.
  for (QLineEdit* e : {form->Edit68, form->Edit28, form->Edit40, form->Edit29, form->Edit27})
    EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
  EXPECT_EQ(sim.calls(hi::Operation::kConfirmPaper), 2);
}

TEST_P(PaperWindow, F5RunsThePaperChecksAndF9StopsARunWithoutLeaving) {
  requestSamad();
  const qint64 l1 = paperLine(QStringLiteral("IRC100381"), 2);
  const qint64 l2 = paperLine(QStringLiteral("IRC100381"), 1);
  form->paperMode();

  // Stopped before its first line: nothing checked, the window stays.
  int backs = 0;
  form->onBack = [&] { ++backs; };
  key(Qt::Key_F5);
  ASSERT_TRUE(form->runGoing());
  key(Qt::Key_F1);  // keys that change lines do nothing meanwhile
  EXPECT_FALSE(form->Panel6->isVisible());
  key(Qt::Key_F9);
  EXPECT_FALSE(form->runGoing());
  EXPECT_EQ(backs, 0);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(sim.calls(hi::Operation::kCheckPaper), 0);
  EXPECT_EQ(sim.calls(hi::Operation::kConfirmPaper), 0);

  key(Qt::Key_F5);
  ASSERT_TRUE(waitFor([&] { return !form->runGoing(); }));
  EXPECT_EQ(sim.calls(hi::Operation::kCheckPaper), 2);
  EXPECT_EQ(form->Edit63->text(), QStringLiteral("2"));
  EXPECT_FALSE(col(l1, "a10").toString().trimmed().isEmpty());
  EXPECT_FALSE(col(l2, "a10").toString().trimmed().isEmpty());
  EXPECT_FALSE(form->DBEdit9->text().isEmpty());
  EXPECT_EQ(answer(), QStringList());
  // The run's checks are the window's last rule check: the service panel's price check
  // goes out with the last line's check code.
  form->Button51->click();
  EXPECT_EQ(form->Label35->text(), QString());
  EXPECT_EQ(sim.calls(hi::Operation::kCheckPaperPrice), 1);
  EXPECT_TRUE(form->Memo1->toPlainText().contains(col(l2, "a10").toString().trimmed()));
}

// A run started with a panel open: the panel's buttons that replace, add or delete lines
// do nothing until it ends.
TEST_P(PaperWindow, WhileARunGoesThePanelsLeaveTheLinesAlone) {
  requestSamad();
  const qint64 line = paperLine(QStringLiteral("IRC100381"), 2);
  form->paperMode();
  form->Button20Click();
  form->Button52Click();
  answer();
  ASSERT_GT(form->DBGrid5->rowCount(), 1);
  form->DBGrid5->setCurrentCell(1, 0);
  key(Qt::Key_F5);
  ASSERT_TRUE(form->runGoing());
  const int views = sim.calls(hi::Operation::kFetchByCheckCode);
  form->Button58Click();  // view
  form->Button75Click();  // delete every line
  EXPECT_EQ(question(), nullptr);
  form->Button83Click();  // transfers
  form->Button76Click();
  EXPECT_EQ(answer(), QStringList());
  EXPECT_EQ(sim.calls(hi::Operation::kFetchByCheckCode), views);
  ASSERT_TRUE(waitFor([&] { return !form->runGoing(); }));
  EXPECT_FALSE(col(line, "a10").toString().trimmed().isEmpty());
  EXPECT_EQ(count("CINTERNET", alice), 1);
}

// "روستايي1" on the bottom bar zeroes the lines the rural insurance's list covers.
TEST_P(PaperWindow, TheRuralButtonZeroesTheCoveredLines) {
  const qint64 cod1 = testsupport::InsertGoods(conn(),
                                    {{"NAME1", QStringLiteral("20001")}, {"COD5", QStringLiteral("20001")},
                                     {"GROHKA", hi::kRuralDrugGroup}, {"USABLE", QStringLiteral("دارد")}},
                                    QStringLiteral("COD1"))
                          .toLongLong();
  db::InsertRow(conn(), QStringLiteral("CKHARG"), {{"COD1", cod1}, {"NUMEBE", hi::kRuralSaleType}});
  const qint64 covered = addLine(QStringLiteral("20001"), QStringLiteral("IRC200011"), 4);
  const qint64 other = addLine(QStringLiteral("10038"), QStringLiteral("IRC100381"), 2);
  form->reopenLines();
  ASSERT_NE(form->Button91, nullptr);
  EXPECT_EQ(form->Button91->text(), QStringLiteral("روستايي1"));
  EXPECT_TRUE(form->Button91->isVisible());
  form->Button91->click();
  EXPECT_EQ(col(covered, "NAMBER").toInt(), 0);
  EXPECT_EQ(col(covered, "a5").toString(), QStringLiteral("false"));
  EXPECT_EQ(col(other, "NAMBER").toInt(), 2);
  EXPECT_EQ(answer(), QStringList());
}

TEST_P(PaperWindow, AnUnknownGenericCodeStopsThePaperRunInItsOwnWindowUntilBack) {
  requestSamad();
  paperLine(QStringLiteral("IRC100381"), 2);
  const qint64 unknown = paperLine(QStringLiteral("IRC100381"), 1);
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"SALEINTERNET\" = 0, \"COD5\" = '<b>1</b>' WHERE \"PRIMAR\" = ?"),
              {unknown});
  form->reopenLines();
  form->paperMode();
  key(Qt::Key_F5);
  ASSERT_TRUE(waitFor([&] { return !form->runGoing(); }));
  EXPECT_EQ(sim.calls(hi::Operation::kCheckPaper), 0);
  hi::TForm144* w = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<hi::TForm144*>(t); f && f->isVisible()) w = f;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->objectName(), QStringLiteral("Form144"));
  EXPECT_EQ(w->Button1->text(), QStringLiteral("بازگشت"));
  // The code as typed, never read as markup; the window waits for its answer.
  EXPECT_TRUE(w->Label1->text().contains(QStringLiteral("&lt;b&gt;1&lt;/b&gt;")));
  EXPECT_FALSE(form->isEnabled());
  w->Button1->click();
  EXPECT_TRUE(form->isEnabled());
  EXPECT_TRUE(form->isVisible());
}

TEST_P(PaperWindow, ALineWithCodesGoesOnlyAfterTheirReleaseAndAQuestion) {
  const qint64 line = paperLine(QStringLiteral("IRC100381"), 2);
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"a10\" = 'CHK-1' WHERE \"PRIMAR\" = ?"), {line});
  QString scan;
  for (int i = 0; i < 40; ++i) scan += QChar(u'0' + i % 10);
  ASSERT_EQ(hi::RegisterPackCode(conn(), sim, {}, hi::ProgramSessions(), alice, line, scan, QStringLiteral("1")).message,
            QString());
  form->reopenLines();
  QPushButton* remove = common::NavigatorBarButton(form->DBNavigator2, QStringLiteral("DBNavigator2Delete"));
  ASSERT_NE(remove, nullptr);

  remove->click();
  common::MessageWindow* q = question();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->Label1->text(), hi::kDeleteLineWithCodesQuestion.arg(1));
  EXPECT_EQ(q->defaultButton(), q->BitBtn2);  // "خير"
  answer(true);
  EXPECT_EQ(count("CINTERNET", alice), 1);
  EXPECT_EQ(sim.calls(hi::Operation::kReactivation), 0);

  // The insurer refuses the release: the line and its code stay.
  sim.refuseNext(hi::Operation::kReactivation, QStringLiteral("کد آزاد نشد."));
  remove->click();
  answer();
  EXPECT_EQ(answer(), QStringList{QStringLiteral("کد آزاد نشد.")});
  EXPECT_EQ(count("CINTERNET", alice), 1);
  EXPECT_EQ(hi::PackCodeCount(conn(), alice, line), 1);

  remove->click();
  answer();
  EXPECT_EQ(count("CINTERNET", alice), 0);
  EXPECT_EQ(count("insurer_pack_code", alice), 0);
  EXPECT_EQ(sim.calls(hi::Operation::kReactivation), 2);
}

TEST_P(PaperWindow, TheListViewsARegisteredPrescriptionIntoPaperModeAndClosingKeepsTheLines) {
  const qint64 inHand = paperLine(QStringLiteral("IRC100011"), 2);
  form->Button20Click();
  ASSERT_TRUE(form->Panel14->isVisible());
  form->Button52Click();
  answer();
  ASSERT_EQ(form->DBGrid5->rowCount(), 4);
  EXPECT_EQ(form->DBGrid5->item(1, 7)->text(), QStringLiteral("ثبت"));
  EXPECT_EQ(form->DBGrid5->horizontalHeaderItem(9)->text(), QStringLiteral("اپراتور"));
  EXPECT_EQ(form->DBGrid5->item(1, 9)->text(), alice.name);

  // Closing without a view keeps the operator's lines.
  form->Button38Click();
  EXPECT_FALSE(form->Panel14->isVisible());
  EXPECT_EQ(keys(alice), std::vector<qint64>{inHand});

  // A refused view changes neither the mode nor the lines.
  form->Button20Click();
  form->Button52Click();
  answer();
  form->DBGrid5->setCurrentCell(1, 0);
  sim.refuseNext(hi::Operation::kFetchByCheckCode, QStringLiteral("نسخه يافت نشد."));
  form->Button58Click();
  EXPECT_EQ(answer(), QStringList{QStringLiteral("نسخه يافت نشد.")});
  EXPECT_TRUE(form->Button56->isVisible());
  EXPECT_FALSE(form->Button44->isVisible());
  EXPECT_EQ(keys(alice), std::vector<qint64>{inHand});

  // Viewed: paper mode, the prescription's lines in hand, its SAMAD code shown; the
  // message about an earlier request's code goes with that code.
  form->Label77->setText(QStringLiteral("کد سماد SAMAD-P1 صادر شد."));
  form->Button58Click();
  EXPECT_EQ(form->Label77->text(), QString());
  EXPECT_FALSE(form->Panel14->isVisible());
  EXPECT_TRUE(form->Button44->isVisible());
  EXPECT_TRUE(form->Button36->isVisible());
  EXPECT_FALSE(form->Button56->isVisible());
  EXPECT_FALSE(form->Edit68->text().isEmpty());
  EXPECT_NE(keys(alice), std::vector<qint64>{inHand});
  EXPECT_EQ(form->DBGrid1->model()->rowCount(), int(keys(alice).size()));
}

TEST_P(PaperWindow, AWithdrawalAsksFirstAndRefreshesTheRow) {
  form->Button20Click();
  form->Button52Click();
  answer();
  form->DBGrid5->setCurrentCell(2, 0);  // delivered
  ASSERT_EQ(form->DBGrid5->item(2, 7)->text(), QStringLiteral("ارايه"));
  form->Button35Click();
  common::MessageWindow* q = question();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->defaultButton(), q->BitBtn2);  // "خير"
  answer(true);
  EXPECT_EQ(sim.calls(hi::Operation::kDelete), 0);

  form->Button35Click();
  answer();
  EXPECT_EQ(sim.calls(hi::Operation::kDelete), 1);
  answer();
  QStringList states;
  for (int i = 0; i < form->DBGrid5->rowCount(); ++i) states << form->DBGrid5->item(i, 7)->text();
  EXPECT_EQ(states.count(QStringLiteral("ارايه")), 0);
  // The withdrawn row is still the chosen one, now registered.
  EXPECT_EQ(form->DBGrid5->currentRow(), 2);
  EXPECT_EQ(form->DBGrid5->item(2, 7)->text(), QStringLiteral("ثبت"));
}

// The program stopped after a withdrawal went out: its outcome is not known.  «حذف نسخه»
// again sends nothing; it says so and asks whether to set the earlier one aside, «خير»
// by default.  Set aside (the insurer still lists the delivery), the withdrawal is sent.
TEST_P(PaperWindow, AWithdrawalOfUnknownOutcomeIsSetAsideOnlyWhenTheOperatorSaysSo) {
  form->Button20Click();
  form->Button52Click();
  answer();
  form->DBGrid5->setCurrentCell(2, 0);  // delivered
  ASSERT_EQ(form->DBGrid5->item(2, 7)->text(), QStringLiteral("ارايه"));
  QString checkCode;
  for (const hi::DeliveredRow& r : hi::DeliveredRows(conn(), alice))
    if (r.state == QLatin1String("D")) checkCode = r.checkCode;
  ASSERT_FALSE(checkCode.isEmpty());
  const qint64 sent = eprescription::journal::BeginGated(conn(), hi::kJournalService, hi::kJournalWithdrawal, checkCode,
                                                         alice.userId, [](db::Connection&, qint64) { return QString(); });
  const auto state = [&] {
    return conn().scalar("SELECT \"STATE\" FROM \"SERVICE_JOURNAL\" WHERE \"ID\" = ?", {sent}).toString();
  };

  for (const bool setAside : {false, true}) {
    SCOPED_TRACE(setAside ? "set aside" : "kept");
    form->Button35Click();
    answer();  // «بله» to the withdrawal
    common::MessageWindow* q = question();
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->Label1->text().startsWith(QStringLiteral("نتيجه حذف قبلي اين نسخه"))) << q->Label1->text().toStdString();
    EXPECT_TRUE(q->Label1->text().endsWith(hi::kSetAsideQuestion.section(QLatin1Char('\n'), 1)));
    EXPECT_EQ(q->defaultButton(), q->BitBtn2);  // "خير"
    answer(!setAside);
    EXPECT_EQ(answer(), QStringList());
    EXPECT_EQ(sim.calls(hi::Operation::kDelete), 0);
    EXPECT_EQ(state(), setAside ? "dropped" : "sent");
  }

  form->Button35Click();
  answer();
  EXPECT_EQ(sim.calls(hi::Operation::kDelete), 1);
  answer();
  EXPECT_EQ(form->DBGrid5->item(2, 7)->text(), QStringLiteral("ثبت"));
  EXPECT_EQ(eprescription::journal::OpenPassesForTesting(), 0);
}

TEST_P(PaperWindow, TheCodesPanelRegistersOnceAndReleasesOnlyAfterAQuestion) {
  const qint64 line = paperLine(QStringLiteral("IRC100381"), 2);
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"a10\" = 'CHK-1' WHERE \"PRIMAR\" = ?"), {line});
  form->reopenLines();
  QString scan;
  for (int i = 0; i < 40; ++i) scan += QChar(u'0' + i % 10);
  form->Button46Click();
  ASSERT_TRUE(form->Panel13->isVisible());
  // A count that is no whole number: said, nothing sent.
  form->Edit44->setText(scan);
  form->Edit43->setText(QStringLiteral("x"));
  form->Button47Click();
  EXPECT_EQ(answer(), QStringList{hi::kBadPackCount.arg(QStringLiteral("x"))});
  EXPECT_EQ(sim.calls(hi::Operation::kInquiry), 0);
  form->Edit43->setText(QStringLiteral("1"));
  form->Button47Click();
  EXPECT_EQ(answer(), QStringList{hi::kRegistered});
  EXPECT_EQ(form->DBGrid4->rowCount(), 1);
  // The same code again: refused before the inquiry.
  form->Edit44->setText(scan);
  form->Edit43->setText(QStringLiteral("1"));
  form->Button47Click();
  EXPECT_EQ(answer().size(), 1);
  EXPECT_EQ(sim.calls(hi::Operation::kInquiry), 1);
  EXPECT_EQ(form->DBGrid4->rowCount(), 1);

  // Reactivation: "خير" by default; a refusal keeps the code.
  form->Button86Click();
  common::MessageWindow* q = question();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->defaultButton(), q->BitBtn2);
  answer(true);
  EXPECT_EQ(sim.calls(hi::Operation::kReactivation), 0);
  sim.refuseNext(hi::Operation::kReactivation, QStringLiteral("کد آزاد نشد."));
  form->Button86Click();
  answer();
  EXPECT_EQ(answer(), QStringList{QStringLiteral("کد آزاد نشد.")});
  EXPECT_EQ(form->DBGrid4->rowCount(), 1);
  form->Button86Click();
  answer();
  EXPECT_EQ(answer(), QStringList{hi::kReactivated});
  EXPECT_EQ(form->DBGrid4->rowCount(), 0);
  EXPECT_EQ(hi::PackCodeCount(conn(), alice, line), 0);
  // F9 closes the panel, not the window.
  key(Qt::Key_F9);
  EXPECT_FALSE(form->Panel13->isVisible());
  EXPECT_TRUE(form->isVisible());
}

// Packs are scanned one after the other: once the answer to a scan is read, the code
// field has the focus again, whether the code was registered or refused.
TEST_P(PaperWindow, AfterEachScanTheCodeFieldTakesTheNextOne) {
  const qint64 line = paperLine(QStringLiteral("IRC100381"), 2);
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"a10\" = 'CHK-1' WHERE \"PRIMAR\" = ?"), {line});
  form->reopenLines();
  form->Button46Click();
  ASSERT_TRUE(form->Panel13->isVisible());
  const QString code = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
  struct Case {
    const char* what;
    QString refusal;
    int listed;
  };
  for (const Case& c : {Case{"registered", QString(), 1}, Case{"refused", QStringLiteral("کد اصالت معتبر نيست."), 1}}) {
    SCOPED_TRACE(c.what);
    if (!c.refusal.isEmpty()) sim.refuseNext(hi::Operation::kInquiry, c.refusal);
    form->Edit44->setText(c.refusal.isEmpty() ? code : QStringLiteral("BCDEFGHIJKLMNOPQRSTU"));
    form->Edit43->setText(QStringLiteral("1"));
    form->Edit43->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form->Edit43, &enter);
    EXPECT_EQ(answer(), QStringList{c.refusal.isEmpty() ? hi::kRegistered : c.refusal});
    QApplication::processEvents();
    EXPECT_EQ(form->focusWidget(), form->Edit44);
    EXPECT_EQ(form->DBGrid4->rowCount(), c.listed);
  }
}

TEST_P(PaperWindow, TheSearchPanelTransfersACountedProductAndDeletesAllOnlyAfterAQuestion) {
  hi::TProducts products = ProductsPriced({1200, 900});
  sim.byGeneric = products;
  key(Qt::Key_F3);
  ASSERT_TRUE(form->Panel11->isVisible());
  form->Edit30->setText(QStringLiteral("20001"));
  form->Button3Click();
  ASSERT_EQ(form->DBGrid2->rowCount(), 2);
  form->DBGrid2->setCurrentCell(1, 0);
  // A count that is no number: a message, nothing transferred.
  form->Edit65->setText(QStringLiteral("دو"));
  key(Qt::Key_F8);
  EXPECT_EQ(answer().size(), 1);
  EXPECT_EQ(count("CINTERNET", alice), 0);
  form->Edit65->setText(QStringLiteral("2"));
  key(Qt::Key_F8);
  EXPECT_EQ(answer(), QStringList());
  ASSERT_EQ(count("CINTERNET", alice), 1);
  EXPECT_EQ(col(keys(alice)[0], "a2").toString(), QStringLiteral("P2"));
  EXPECT_FALSE(form->Panel11->isVisible());

  key(Qt::Key_F3);
  form->Button75Click();
  common::MessageWindow* q = question();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->defaultButton(), q->BitBtn2);
  answer(true);
  EXPECT_EQ(count("CINTERNET", alice), 1);
  form->Button75Click();
  answer();
  EXPECT_EQ(count("CINTERNET", alice), 0);
  key(Qt::Key_F9);
  EXPECT_FALSE(form->Panel11->isVisible());
  EXPECT_TRUE(form->isVisible());
}

TEST_P(PaperWindow, TheA5PrintGoesToThePrinterHookWithTheStagedHeaderAndLines) {
  paperLine(QStringLiteral("IRC100381"), 2);
  paperLine(QStringLiteral("IRC100011"), 1);
  form->Edit75->setText(QStringLiteral("REZA"));
  int printed = 0, rows = 0;
  form->printDocument = [&](const printing::ReportDocument& doc, QString*) {
    ++printed;
    rows = doc.rowCount;
    return true;
  };
  form->Button96->click();
  EXPECT_EQ(answer(), QStringList());
  EXPECT_EQ(printed, 1);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"NBE\" FROM \"BPRIN1\" WHERE \"OPRUID\" = ?"), {alice.userId}).toString(),
            QStringLiteral("REZA"));
}

// The print of a fetched prescription names the physician's speciality as the fetch
// showed it ("Label70"), not an empty one.
TEST_P(PaperWindow, TheFetchedPrescriptionsPrintCarriesItsSpeciality) {
  const hi::DemoPrescription& p = hi::DemoPrescriptions()[0];
  form->Edit27->setText(p.nationalCode);
  form->Edit70->setText(p.trackingCode);
  form->Button84Click();
  EXPECT_EQ(answer(), QStringList());
  ASSERT_FALSE(form->Label70->text().isEmpty());
  form->printDocument = [](const printing::ReportDocument&, QString*) { return true; };
  form->Button96->click();
  EXPECT_EQ(answer(), QStringList());
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"NUMFAM\" FROM \"BPRIN1\" WHERE \"OPRUID\" = ?"), {alice.userId})
                .toString(),
            form->Label70->text());
}

TEST_P(PaperWindow, EachRouteHasItsPriceRunAndTheGenericRunGoesFromTheCurrentLineOnce) {
  requestSamad();
  paperLine(QStringLiteral("IRC100381"), 2);
  paperLine(QStringLiteral("IRC100381"), 1);
  paperLine(QStringLiteral("IRC100011"), 1);
  // The electronic route has its price run, the paper one its own.
  EXPECT_TRUE(form->Button68->isVisibleTo(form->Panel5));
  EXPECT_FALSE(form->Button6->isVisibleTo(form->Panel5));
  form->Button68->click();
  ASSERT_TRUE(waitFor([&] { return !form->runGoing(); }));
  EXPECT_EQ(sim.calls(hi::Operation::kCheckPrice), 3);
  EXPECT_EQ(form->Edit63->text(), QStringLiteral("3"));
  answer();
  form->paperMode();
  EXPECT_TRUE(form->Button6->isVisibleTo(form->Panel5));
  EXPECT_FALSE(form->Button68->isVisibleTo(form->Panel5));

  // The generic-code run from the second line: the second and third once each.
  form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(1, 0));
  form->Button80->click();
  ASSERT_TRUE(waitFor([&] { return !form->runGoing(); }));
  EXPECT_EQ(sim.calls(hi::Operation::kIrcByGeneric), 2);
  answer();

  // The re-check of the lines delivered in part: only the line whose count to deliver is
  // neither nothing nor all of it.
  const std::vector<qint64> lines = keys(alice);
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"SALEINTERNET\" = 1 WHERE \"PRIMAR\" = ?"), {lines[0]});
  conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"SALEINTERNET\" = 0 WHERE \"PRIMAR\" = ?"), {lines[2]});
  form->reopenLines();
  const int paperChecks = sim.calls(hi::Operation::kCheckPaper);
  form->Button102->click();
  ASSERT_TRUE(waitFor([&] { return !form->runGoing(); }));
  answer();
  EXPECT_EQ(sim.calls(hi::Operation::kCheckPaper), paperChecks + 1);

  // A refused search stops the run after its line and is said.
  form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(0, 0));
  sim.refuseNext(hi::Operation::kIrcByGeneric, QStringLiteral("کد يافت نشد."));
  form->Button80->click();
  ASSERT_TRUE(waitFor([&] { return !form->runGoing(); }));
  EXPECT_EQ(sim.calls(hi::Operation::kIrcByGeneric), 3);
  EXPECT_EQ(answer(), QStringList{QStringLiteral("کد يافت نشد.")});
}

TEST_P(PaperWindow, TheBrandChoiceRechecksItsLineAndAnAccessoryNeedsItsProduct) {
  const qint64 line = paperLine(QStringLiteral("IRC100381"), 2);
  sim.byGeneric = ProductsPriced({1200, 900});
  form->Button104->click();
  ASSERT_TRUE(form->Panel21->isVisible());
  ASSERT_EQ(form->DBGrid6->rowCount(), 2);
  EXPECT_EQ(form->DBGrid6->currentRow(), 0);  // the line's IRC is none of them
  const int checks = sim.calls(hi::Operation::kCheck);
  form->DBGrid6->setCurrentCell(1, 0);
  form->chooseBrand();
  answer();
  EXPECT_EQ(col(line, "a2").toString(), QStringLiteral("P2"));
  EXPECT_EQ(col(line, "SALE").toLongLong(), 900);
  EXPECT_EQ(sim.calls(hi::Operation::kCheck), checks + 1);
  EXPECT_FALSE(form->Panel21->isVisible());

  // Distilled water is the code's sixth product: with five, a message and no line.
  form->Button60->click();
  ASSERT_TRUE(form->Panel16->isVisible());
  // The panel shows its fields whole, where the window puts it.
  EXPECT_EQ(form->Panel16->pos(), QPoint(104, 72));
  EXPECT_GE(form->Panel16->width(), form->Panel16->sizeHint().width());
  EXPECT_GE(form->Panel16->height(), form->Panel16->sizeHint().height());
  EXPECT_TRUE(form->Panel16->rect().contains(form->Edit55->geometry()));
  sim.byGeneric = ProductsPriced({1, 2, 3, 4, 5});
  form->Button63->click();
  EXPECT_EQ(form->Edit53->text(), hi::kDistilledWaterCode);
  form->Edit55->setText(QStringLiteral("2"));
  form->Button62->click();
  EXPECT_EQ(answer().size(), 1);
  EXPECT_EQ(count("CINTERNET", alice), 1);
  // Another code: no accessory.
  form->Edit53->setText(QStringLiteral("10038"));
  form->Button62->click();
  EXPECT_EQ(answer().size(), 1);
  EXPECT_EQ(count("CINTERNET", alice), 1);
  // With six, the sixth becomes a line and the lines are checked.
  hi::TProducts six = ProductsPriced({1, 2, 3, 4, 5, 6});
  for (int i = 0; i < six.products.readable(); ++i) six.products[i].ircCode = QStringLiteral("626012345678900%1").arg(i);
  sim.byGeneric = six;
  form->Button63->click();
  form->Button62->click();
  ASSERT_TRUE(waitFor([&] { return !form->runGoing(); }));
  answer();
  ASSERT_EQ(count("CINTERNET", alice), 2);
  EXPECT_EQ(col(keys(alice)[1], "a2").toString(), six.products[5].ircCode);
  EXPECT_EQ(col(keys(alice)[1], "COD5").toString().trimmed(), hi::kDistilledWaterCode);
  // F9 closes the panel, not the window.
  key(Qt::Key_F9);
  EXPECT_FALSE(form->Panel16->isVisible());
  EXPECT_TRUE(form->isVisible());
}

TEST_P(PaperWindow, TheOtherSearchesListAndEnterOnASelectedCodeFillsTheProductList) {
  key(Qt::Key_F3);
  ASSERT_TRUE(form->Panel11->isVisible());
  // A refused quick search is said in the message line, nothing listed.
  form->Edit30->setText(QStringLiteral("ACETAMINOPHEN"));
  sim.refuseNext(hi::Operation::kQuickGeneric, QStringLiteral("جستجو ناموفق."));
  form->Button27->click();
  EXPECT_EQ(form->Label35->text(), QStringLiteral("جستجو ناموفق."));
  form->Button27->click();
  EXPECT_EQ(sim.calls(hi::Operation::kQuickGeneric), 2);
  EXPECT_EQ(form->DBGrid2->rowCount(), 0);

  // The quick IRC search shows its generic codes in red, its separators in blue; like the
  // other quick searches it empties the found products, so F8 takes none of an earlier list.
  form->Edit30->setText(QStringLiteral("10001"));
  form->Button3->click();
  ASSERT_GT(form->DBGrid2->rowCount(), 0);
  form->Edit30->setText(QStringLiteral("IRC1000"));
  form->Button42->click();
  EXPECT_EQ(form->DBGrid2->rowCount(), 0);
  auto colourOf = [&](const QString& start) {
    for (QTextBlock b = form->RichEdit1->document()->begin(); b.isValid(); b = b.next())
      if (b.text().startsWith(start)) return QTextCursor(b).charFormat().foreground().color();
    ADD_FAILURE() << "no line " << start.toStdString();
    return QColor();
  };
  QTextCursor firstLine(form->RichEdit1->document()->begin());
  firstLine.movePosition(QTextCursor::EndOfBlock);
  EXPECT_NE(firstLine.charFormat().foreground().color(), QColor(Qt::red));
  EXPECT_EQ(colourOf(QStringLiteral("genericCode ")), QColor(Qt::red));
  EXPECT_EQ(colourOf(QStringLiteral("-*")), QColor(Qt::blue));

  // The generic code of an IRC: the code alone.
  form->Edit31->setText(QStringLiteral("IRC100381"));
  form->Button39->click();
  EXPECT_EQ(sim.calls(hi::Operation::kGenericByIrc), 1);
  EXPECT_EQ(form->RichEdit1->toPlainText().split(QLatin1Char('\n')).size(), 1);
  form->Button72->click();
  EXPECT_EQ(sim.calls(hi::Operation::kCofamily), 1);
  form->Button74->click();
  EXPECT_EQ(sim.calls(hi::Operation::kQuickCombination), 1);

  // Enter on a code selected in the result text: its products listed and stored.
  sim.byGeneric = ProductsPriced({1200, 900});
  form->RichEdit1->setPlainText(QStringLiteral("genericCode 20001"));
  QTextCursor c = form->RichEdit1->textCursor();
  c.setPosition(12);
  c.setPosition(17, QTextCursor::KeepAnchor);
  form->RichEdit1->setTextCursor(c);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(form->RichEdit1, &enter);
  EXPECT_EQ(form->Label78->text(), QStringLiteral("20001"));
  EXPECT_EQ(form->Edit31->text(), QStringLiteral("20001"));
  EXPECT_TRUE(form->Memo6->toPlainText().contains(QStringLiteral("P2")));
  ASSERT_EQ(form->DBGrid2->rowCount(), 2);

  // The panel's own transfer: a count that is no number refused, then one line; the panel stays.
  form->DBGrid2->setCurrentCell(1, 0);
  form->Edit65->setText(QStringLiteral("x"));
  form->Button76->click();
  EXPECT_EQ(answer(), QStringList{hi::kBadProductCount.arg(QStringLiteral("x"))});
  EXPECT_EQ(count("CINTERNET", alice), 0);
  form->Edit65->setText(QStringLiteral("3"));
  form->Edit30->setText(QStringLiteral("20001"));
  form->Button76->click();
  EXPECT_EQ(answer(), QStringList());
  ASSERT_EQ(count("CINTERNET", alice), 1);
  EXPECT_EQ(col(keys(alice)[0], "a2").toString(), QStringLiteral("P2"));
  EXPECT_TRUE(form->Panel11->isVisible());
}

// The service panel's paper calls: the SAMAD request, the sample checks (nothing written),
// and a button that does nothing.
TEST_P(PaperWindow, TheServicePanelsPaperCallsAskTheInsurerAndWriteNoLine) {
  form->Button8->click();
  ASSERT_FALSE(form->Edit68->text().isEmpty());
  EXPECT_EQ(form->Edit68->text(), hi::HeldSamadCode(conn(), alice));
  EXPECT_TRUE(form->Memo1->toPlainText().startsWith(QStringLiteral("samadCode ") + form->Edit68->text()));
  EXPECT_TRUE(answer().isEmpty());  // accepted: no message box

  // The price check of the sample needs its rule check first.
  form->Button51->click();
  EXPECT_EQ(form->Label35->text(), hi::kNoSampleRuleCheck);
  EXPECT_EQ(sim.calls(hi::Operation::kCheckPaperPrice), 0);

  form->Edit31->setText(QStringLiteral("IRC100381"));
  form->Button15->click();
  EXPECT_EQ(form->Label35->text(), QString());
  const hi::TSubInfoWrapper& sent = sim.lastPaperCheck;
  EXPECT_EQ(sent.subInfo.serviceNationalNumber, QStringLiteral("IRC100381"));
  EXPECT_EQ(sent.subInfo.serviceCode, QStringLiteral("IRC100381"));
  EXPECT_EQ(sent.subInfo.description, QStringLiteral("hghjgjhg"));
  EXPECT_EQ(sent.subInfo.consumptionInstruction, QStringLiteral("Every six hours"));
  EXPECT_EQ(sent.subInfo.requestedCount, 1);
  EXPECT_EQ(sent.otherServices.count, 0);
  EXPECT_TRUE(form->Memo1->toPlainText().startsWith(QStringLiteral("maxCoveredCount ")));
  const QString sampleCode = form->Memo1->toPlainText().split(QLatin1Char('\n'))[1];
  EXPECT_TRUE(sampleCode.startsWith(QStringLiteral("checkCode CHK-"))) << sampleCode.toStdString();

  form->Button51->click();
  EXPECT_EQ(form->Label35->text(), QString());
  EXPECT_EQ(sim.calls(hi::Operation::kCheckPaperPrice), 1);
  EXPECT_TRUE(form->Memo1->toPlainText().contains(sampleCode));
  EXPECT_EQ(count("CINTERNET", alice), 0);

  // "doSavePrescription" does nothing.
  const QString memo = form->Memo1->toPlainText();
  form->Button16->click();
  EXPECT_EQ(form->Memo1->toPlainText(), memo);
  EXPECT_TRUE(answer().isEmpty());

  // A refused SAMAD request is said in a box, and no code stays.
  sim.refuseNext(hi::Operation::kPaperSamad, QStringLiteral("ويزيت پزشک يافت نشد."));
  form->Button8->click();
  EXPECT_EQ(answer(), QStringList{QStringLiteral("ويزيت پزشک يافت نشد.")});
  EXPECT_TRUE(form->Edit68->text().isEmpty());
}

// "checkSubscriptionPaper do" and its price twin: every line checked in order, each
// answer onto its own line, the refusals said together.
TEST_P(PaperWindow, TheServicePanelChecksEveryPaperLineOntoItsOwnLine) {
  requestSamad();
  const qint64 l1 = paperLine(QStringLiteral("IRC100381"), 2);
  const qint64 l2 = paperLine(QStringLiteral("IRC100011"), 1);
  const qint64 l3 = paperLine(QStringLiteral("IRC100012"), 3);
  form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(2, 0));  // wherever the grid stands

  form->Button50->click();
  EXPECT_TRUE(answer().isEmpty());
  EXPECT_EQ(sim.calls(hi::Operation::kCheckPaper), 3);
  QStringList codes;
  for (qint64 l : {l1, l2, l3}) {
    const QString code = col(l, "a10").toString();
    EXPECT_TRUE(code.startsWith(QStringLiteral("CHK-"))) << l;
    codes << code;
  }
  codes.removeDuplicates();
  EXPECT_EQ(codes.size(), 3);
  EXPECT_TRUE(col(l2, "a10").toString().contains(QStringLiteral("IRC100011")));
  // The last line went with the check codes of the two before it.
  EXPECT_EQ(sim.lastPaperCheck.otherServices.info[1], col(l1, "a10").toString());
  EXPECT_EQ(sim.lastPaperCheck.otherServices.info[2], col(l2, "a10").toString());
  EXPECT_EQ(sim.lastPaperCheck.otherServices.count, 3);

  // A refusal leaves its line as it was; the lines after it are still checked.
  const QString first = col(l1, "a10").toString();
  sim.refuseNext(hi::Operation::kCheckPaper, QStringLiteral("سقف تعداد رعايت نشده است."));
  form->Button50->click();
  EXPECT_EQ(answer(), QStringList{QStringLiteral("رديف 1: سقف تعداد رعايت نشده است.")});
  EXPECT_EQ(col(l1, "a10").toString(), first);
  EXPECT_EQ(sim.calls(hi::Operation::kCheckPaper), 6);
  EXPECT_NE(col(l3, "a10").toString(), codes.last());

  form->Button28->click();
  EXPECT_TRUE(answer().isEmpty());
  EXPECT_EQ(sim.calls(hi::Operation::kCheckPaperPrice), 3);
}

// The service panel's searches: listed into the memo; a refusal is said in a box by the
// search by generic code and the quick generic search only.
TEST_P(PaperWindow, TheServicePanelsSearchesListIntoTheMemo) {
  form->Edit30->setText(QStringLiteral("10001"));
  form->Edit31->setText(QStringLiteral("IRC100381"));
  struct Case {
    QPushButton* button;
    hi::Operation op;
    const char* listed;  // the start of the memo after an answer (empty: nothing found)
    bool box;            // a refusal is said in a box
  } cases[] = {
      {form->Button11, hi::Operation::kIrcByGeneric, "isDefault ", true},
      {form->Button9, hi::Operation::kQuickIrc, "", false},  // the simulator knows no "ACETACODIN"
      {form->Button14, hi::Operation::kQuickGeneric, "fullName ", true},
      {form->Button10, hi::Operation::kGenericByIrc, "10038", false},
      {form->Button71, hi::Operation::kCofamily, "isDefault : ", false},
  };
  for (const Case& c : cases) {
    const std::string name = c.button->objectName().toStdString();
    const int before = sim.calls(c.op);
    c.button->click();
    EXPECT_EQ(sim.calls(c.op), before + 1) << name;
    EXPECT_EQ(form->Label35->text(), QString()) << name;
    if (*c.listed)
      EXPECT_TRUE(form->Memo1->toPlainText().startsWith(QLatin1String(c.listed))) << name;
    else
      EXPECT_TRUE(form->Memo1->toPlainText().isEmpty()) << name;
    EXPECT_TRUE(answer().isEmpty()) << name;

    sim.refuseNext(c.op, QStringLiteral("سرويس در دسترس نيست."));
    c.button->click();
    EXPECT_EQ(form->Label35->text(), QStringLiteral("سرويس در دسترس نيست.")) << name;
    EXPECT_EQ(answer(), c.box ? QStringList{QStringLiteral("سرويس در دسترس نيست.")} : QStringList()) << name;
  }
  // The search by generic code of the panel stores no found product.
  EXPECT_EQ(db::CountOperatorRows(conn(), QStringLiteral("insurer_product"), alice.userId), 0);
  // The family is listed with 34 dashes between products.
  form->Button71->click();
  EXPECT_TRUE(form->Memo1->toPlainText().split(QLatin1Char('\n')).contains(QString(34, QLatin1Char('-'))));
}

// The service panel's delivered prescriptions: the fixed listing, a prescription by its
// SAMAD code, the print, and the withdrawal by a typed check code through the journal.
TEST_P(PaperWindow, TheServicePanelsDeliveredCallsListPrintAndWithdrawOnce) {
  // The fixed period lies before the simulator's deliveries: asked, nothing listed.
  form->Memo1->setPlainText(QStringLiteral("earlier"));
  form->Button21->click();
  EXPECT_EQ(sim.calls(hi::Operation::kDeliveredList), 1);
  EXPECT_EQ(form->Label35->text(), QString());
  EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());

  form->E_Samad->setText(QStringLiteral("SAMAD-HI1001"));
  form->Button32->click();
  EXPECT_EQ(form->Label35->text(), QString());
  const QStringList listed = form->Memo1->toPlainText().split(QLatin1Char('\n'));
  ASSERT_GE(listed.size(), 4);
  EXPECT_TRUE(listed[0].startsWith(QStringLiteral("creationDate: ")));
  EXPECT_TRUE(listed[3].startsWith(QStringLiteral("contractPartyName: ")));
  EXPECT_EQ(listed.count(QStringLiteral("subscriptionInfos.serviceNationalNumber: IRC100011")), 1);
  EXPECT_EQ(int(listed.filter(QStringLiteral("subscriptionInfos.numberOfPeriod: ")).size()),
            2 * hi::DemoPrescriptions()[0].lines);

  QStringList opened;
  form->openDocument = [&](const QString& path) { opened << path; };
  form->Edit48->setText(QStringLiteral("DLV-D-1"));
  form->Button45->click();
  EXPECT_EQ(opened.size(), 1);
  EXPECT_TRUE(form->Memo1->toPlainText().startsWith(QStringLiteral("Print : Pdf file saved to: ")));

  // Withdrawn through the journal; no box is shown.
  form->Edit46->setText(QStringLiteral(" DLV-D-1 "));
  form->Button34->click();
  EXPECT_EQ(form->Label35->text(), QString());
  EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("_message : نسخه حذف شد."));
  EXPECT_TRUE(answer().isEmpty());
  EXPECT_EQ(sim.calls(hi::Operation::kDelete), 1);
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"SERVICE_JOURNAL\" WHERE \"OPERATION\" = ? "
                                         "AND \"REQUEST_KEY\" = ?"),
                          {hi::kJournalWithdrawal, QStringLiteral("DLV-D-1")})
                .toInt(),
            1);

  // A refusal is only in the message line.
  form->Edit46->setText(QStringLiteral("DLV-X"));
  sim.refuseNext(hi::Operation::kDelete, QStringLiteral("نسخه يافت نشد."));
  form->Button34->click();
  EXPECT_EQ(form->Label35->text(), QStringLiteral("نسخه يافت نشد."));
  EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
  EXPECT_TRUE(answer().isEmpty());
}

// The service panel's generic-code run goes over every line from the first, whatever line
// the grid shows, with the pause after each.
TEST_P(PaperWindow, TheServicePanelsGenericRunStartsAtTheFirstLine) {
  paperLine(QStringLiteral("IRC100381"), 2);
  paperLine(QStringLiteral("IRC100381"), 1);
  paperLine(QStringLiteral("IRC100011"), 1);
  form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(2, 0));
  std::vector<int> pauses;
  form->runPause = [&](int ms) {
    pauses.push_back(ms);
    return 0;
  };
  form->Button31->click();
  ASSERT_TRUE(waitFor([&] { return !form->runGoing(); }));
  answer();
  EXPECT_EQ(sim.calls(hi::Operation::kIrcByGeneric), 3);
  EXPECT_EQ(std::count(pauses.begin(), pauses.end(), hi::kPauseAfterCallMs), 3);
}

// The service panel's electronic calls: the current line's check with the codes of the
// lines above it, and the delivery of the covered lines, which confirms nothing.
TEST_P(PaperWindow, TheServicePanelChecksTheCurrentLineWithEarlierCodesAndDeliversWithoutConfirming) {
  form->Edit70->setText(hi::DemoPrescriptions()[0].trackingCode);
  form->Button84Click();
  answer();
  const std::vector<qint64> lines = keys(alice);
  ASSERT_EQ(lines.size(), size_t(hi::DemoPrescriptions()[0].lines));
  key(Qt::Key_Return);  // the first line checked as Enter checks it
  answer();

  form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(2, 0));
  form->Button87->click();
  EXPECT_EQ(form->Label35->text(), QString());
  ASSERT_EQ(sim.lastCheck.previousCheckCodes.count, 2);
  EXPECT_EQ(sim.lastCheck.previousCheckCodes[0], col(lines[0], "a10").toString());
  EXPECT_EQ(sim.lastCheck.description, col(lines[2], "b6").toString());
  EXPECT_FALSE(col(lines[2], "a7").toString().isEmpty());  // the answer is on the current line

  sim.refuseNext(hi::Operation::kCheck, QStringLiteral("قلم مجاز نيست."));
  const QVariant a10 = col(lines[2], "a10");
  form->Button87->click();
  EXPECT_EQ(form->Label35->text(), QStringLiteral("قلم مجاز نيست."));
  EXPECT_TRUE(answer().isEmpty());
  EXPECT_EQ(col(lines[2], "a10"), a10);

  // The delivery waits for every line's check, as the confirmation does.
  form->Button69->click();
  EXPECT_EQ(sim.calls(hi::Operation::kDeliver), 0);
  EXPECT_TRUE(form->Label35->text().startsWith(hi::kLinesNotChecked.left(10))) << form->Label35->text().toStdString();
  for (qint64 l : lines)
    if (col(l, "a7").isNull())
      ASSERT_EQ(hi::CheckLine(conn(), sim, {}, hi::ProgramSessions(), alice, l), QString());
  form->Button69->click();
  EXPECT_EQ(sim.calls(hi::Operation::kDeliver), 1);
  EXPECT_EQ(form->Label35->text(), QString());
  EXPECT_TRUE(form->Memo1->toPlainText().startsWith(QStringLiteral("sequenceNumber : ")));
  EXPECT_FALSE(form->Panel6->isVisible());
  EXPECT_EQ(hi::StoredHeader(conn(), alice)->sequenceNumber, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, PaperWindow, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
