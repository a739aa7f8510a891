// A user whose name and family take the users' columns whole (60 letters each) and a
// pharmacy whose name takes its column whole (120 letters), through the program as it is
// wired: a card payment from the dispensing screen and its registration, the till's cash
// receipt and its card payment.  Every copy of the names is stored, every booking lands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include "tests/support/goods_rows.h"
#include "app/core/users.h"
#include "app/modules.h"
#include "app/session_globals.h"
#include "app/start.h"
#include "app/tform1.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/tables.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/tform29.h"
#include "tests/support/long_names.h"
#include "tests/support/message_windows.h"
#include "tests/support/registered_prescription.h"
#include "tests/support/test_db.h"
#include "tests/support/pump.h"
#include "till/core/terminal_settings.h"
#include "till/tform53.h"
#include "till/tfrmposinterface.h"
#include "till/till_windows.h"

namespace {

// Drives the dispensing screen and the till by key presses against a real database, with a
// simulated card terminal, and then reads the stored rows back. The fixture registers the terminal
// under one workstation name, signs the user in and stocks one item; each test then works through
// the windows. The tests share process-wide state with the program, namely the session,
// CurrentUserId and the window pointers, so teardown has to reset it. A card answer must be queued
// before the key that starts the charge.
const QString kLongNamesStation = testsupport::kLongWorkstation;

class LongNamesTest : public ::testing::TestWithParam<db::Dialect::Kind> {
 protected:
  void SetUp() override {
    PHARMACY_REQUIRE_DB(tdb_);
    qputenv("PHARMACY_WORKSTATION", kLongNamesStation.toUtf8());
    conn_ = tdb_.connect();
    db::UpgradeSchema(*conn_, app::AllMigrations());
    app::SeedDemo(*conn_);
    app::CreateAllWindows(conn_.get());
    windows_ = true;
    // The till windows made with the rest are replaced by ones built on the simulator. The fixture
    // keeps its own pointer to it, so a test can queue the terminal's answers.
    till::DestroyTillWindows();
    sim_ = std::make_shared<till::TerminalSimulator>();
    till::CreateTillWindows(conn_.get(), sim_);
    ASSERT_TRUE(till::RegisterCompany(*conn_, kLongNamesStation, QStringLiteral("به پرداخت"), "1").ok());
    ASSERT_TRUE(till::RegisterTerminal(*conn_, kLongNamesStation, 1, QStringLiteral("ملت"), "192.168.1.20", "1", "17000", "10").ok());
    ASSERT_TRUE(till::ChooseCompany(*conn_, kLongNamesStation, 1));
    ASSERT_TRUE(till::ChooseBank(*conn_, kLongNamesStation, 1));
    // The user and the pharmacy, each name as long as its column takes.
    given = testsupport::kLongOperatorGiven;
    family = testsupport::kLongOperatorFamily;
    pharmacy = testsupport::kLongPharmacyName;
    // No WHERE clause: whichever row of N the program reads, it finds the long name.
    conn_->exec("UPDATE \"N\" SET \"NAME\" = ?", {pharmacy});
    const qint64 id = app::CreateUser(*conn_, {-1, given, family, QStringLiteral("77"), QStringLiteral("1")},
                                      QStringLiteral("1234"));
    // The id has to be in place before refreshUser, which fills the session's operator from it;
    // the pharmacy name and the date are set by hand afterwards.
    CurrentUserId = QString::number(id);
    Form1->refreshUser();
    common::SessionState& s = common::Session();
    s.pharmacyName = pharmacy;
    s.today = QStringLiteral("1403/08/20");
    // The tests compare stored names with the session's operatorName. Were that already cut short,
    // a cut copy in the table would still match it, so the whole name is checked here first.
    ASSERT_EQ(s.operatorName, testsupport::kLongOperatorName);
    ASSERT_EQ(s.userId, id);
    today = s.today;
    goods = testsupport::InsertGoods(*conn_,
                          {{"NAME1", "LONGNAMEDRUG"}, {"GROHKA", QStringLiteral("دارو")}, {"USABLE", QStringLiteral("دارد")},
                           {"ARTICL", "-"}, {"SUPDRU", "20"}, {"SALE", "95000"}, {"SALE1", "95000"}},
                          QStringLiteral("COD1"))
                .toLongLong();
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    // Teardown also runs after a skipped or failed setup, when there may be no windows to destroy.
    if (windows_) app::DestroyAllWindows();
    CurrentUserId.clear();
    common::Session() = {};
  }

  // Returns nothing on a timeout, so the check after each call has to tell whether the condition
  // was met.
  template <typename Condition>
  void pumpUntil(Condition done, int maxMs = 10000) {
    testsupport::PumpUntil(done, maxMs);
  }
  void pump(int ms) {
    pumpUntil([] { return false; }, ms);
  }
  void press(QWidget* window, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QApplication::setActiveWindow(window);
    QWidget* w = QApplication::focusWidget();
    // With no focused widget, or one in another window, the key goes to the window itself.
    if (!w || w->window() != window) w = window;
    QKeyEvent e(QEvent::KeyPress, key, mods, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(w, &e);
    QApplication::processEvents();
  }
  // Text of a visible message window, or empty when none is up; the tests take empty to mean that
  // nothing was refused.
  QString message() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m->Label1->text();
    return {};
  }
  // A column name cannot be a bound parameter, so it is put into the SQL text; the key is bound.
  QString c2(qint64 key, const char* column) {
    return conn_->scalar(QStringLiteral("SELECT \"%1\" FROM \"C2\" WHERE \"NUMFA\" = ?").arg(QLatin1String(column)), {key})
        .toString();
  }
  // A prescription of this number and payable registered by the dispensing screen's
  // service today, waiting at the till; its key.
  qint64 waiting(qint64 number, qint64 payable) {
    return testsupport::RegisterWaitingPrescription(*conn_, number, payable, today);
  }

  // Declared before conn_, so it is destroyed after it: the connection goes before its database.
  testsupport::TestDatabase tdb_{GetParam(), app::AllMigrations()};
  std::unique_ptr<db::Connection> conn_;
  std::shared_ptr<till::TerminalSimulator> sim_;
  bool windows_ = false;
  QString given, family, pharmacy, today;
  qint64 goods = 0;
};

// The dispensing screen: OTC, one line, Shift+F1 charges the card, F1 registers the
// prescription paid by it; the operator's display name is on the line and the header, and
// the charge's record names the prescription.
TEST_P(LongNamesTest, TheDispensingScreensCardPaymentRegistersThePrescriptionPaid) {
  OpenDispensingScreen();
  TForm29* form = Form29;
  QApplication::setActiveWindow(form);
  form->Edit214->setFocus();
  form->Edit214Enter();
  form->Edit214->setText(QStringLiteral("1"));
  form->Edit214KeyPress(Qt::Key_Return);
  // Widgets inside a disabled panel cannot take the focus.
  for (QWidget* p : {form->Panel1, form->Panel3}) p->setEnabled(true);
  form->Edit2->setText(QStringLiteral("LONGNAMEDRUG"));
  // The timer's handler is called directly, so the search for the typed name does not depend on
  // waiting.
  form->IdleTmTimer();
  ASSERT_EQ(form->DBEdit2->text(), "LONGNAMEDRUG");
  form->MaskEdit3->setFocus();
  // Without the focus no focus event would run the enter handler, so it is called by hand.
  if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
  form->MaskEdit3->setText(QStringLiteral("1"));
  press(form, Qt::Key_Return);
  ASSERT_EQ(message(), QString());
  ASSERT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"C\" WHERE \"OPRUID\" = ?", {common::Session().userId}).toInt(), 1);
  EXPECT_EQ(conn_->scalar("SELECT \"OPRATO\" FROM \"C\" WHERE \"OPRUID\" = ?", {common::Session().userId}).toString(),
            common::Session().operatorName);
  // Read from the screen once the line is in, so the terminal's answer and the stored GHABEL are
  // held to the sum the screen itself worked out.
  const QString payable = form->MaskEdit13->text();

  sim_->queue({0, till::TerminalSimulator::successAnswer(payable.toLongLong(), "908070605040"), 10, false});
  press(form, Qt::Key_F1, Qt::ShiftModifier);
  pumpUntil([&] { return form->heldCharge().has_value(); });
  ASSERT_TRUE(form->heldCharge()) << message().toStdString();
  // The charge can be held while the terminal's window is still up; F1 waits until that has
  // closed.
  pumpUntil([] { return !frmPosInterface->isVisible(); });
  press(form, Qt::Key_F1);
  EXPECT_EQ(message(), QString());
  ASSERT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"C2\"").toInt(), 1);
  const qint64 key = conn_->scalar("SELECT \"NUMFA\" FROM \"C2\"").toLongLong();
  EXPECT_EQ(c2(key, "DRYFT"), "N");
  EXPECT_EQ(c2(key, "GHABEL"), payable);
  EXPECT_EQ(c2(key, "NUMEOP"), common::Session().operatorName);
  // The card was charged before the prescription was registered, so its record can name the
  // prescription only after F1.
  EXPECT_EQ(conn_->scalar("SELECT \"BOOKED\" FROM \"POSPAYMENT\" WHERE \"CODE\" = '0'").toString(), QString::number(key));
  EXPECT_EQ(conn_->scalar("SELECT \"NOTBOOKED\" FROM \"POSPAYMENT\" WHERE \"CODE\" = '0'").toString(), "");
}

// The till: F1 takes one prescription in cash and Esc another by card, each stamped with
// the cashier's whole name and family.
TEST_P(LongNamesTest, TheTillBooksCashAndCardStampedWithTheWholeNames) {
  const qint64 cash = waiting(9001, 120000);
  const qint64 card = waiting(9002, 55000);
  // Stands in for the printer and reports success, so the receipt needs no device.
  Form53->printDocument = [](const printing::ReportDocument&, QString*) { return true; };
  Form53->openFromMainWindow();
  QApplication::setActiveWindow(Form53);
  // The waiting prescriptions are registered under this date, so the till has to be showing it.
  ASSERT_EQ(Form53->MaskEdit41->text(), today);
  Form53->DBGrid3->setFocus();
  press(Form53, Qt::Key_Home);
  press(Form53, Qt::Key_Up);
  // F1 acts on the current row, so the cash prescription must be the one selected: 9001, payable
  // 120000.
  ASSERT_EQ(Form53->ADOQuery1->value("NUMFA").toLongLong(), cash);
  press(Form53, Qt::Key_F1);
  EXPECT_EQ(message(), QString());
  EXPECT_EQ(c2(cash, "DRYFT"), "$");

  ASSERT_EQ(Form53->ADOQuery1->value("NUMFA").toLongLong(), card);
  Form53->DBGrid3->setFocus();
  press(Form53, Qt::Key_Down);
  // The approved amount equals the payable of prescription 9002.
  sim_->queue({0, till::TerminalSimulator::successAnswer(55000, "112233445566"), 10, false});
  press(Form53, Qt::Key_Escape);
  // A waiting prescription has "-" in DRYFT; cash turns it to "$" and card to "N". Any change ends
  // the wait, and the next check tells which it was.
  pumpUntil([&] { return c2(card, "DRYFT") != "-"; });
  EXPECT_EQ(c2(card, "DRYFT"), "N") << message().toStdString();
  for (qint64 k : {cash, card}) {
    SCOPED_TRACE(k);
    // The two names go to separate columns, so each is compared whole, for the cash and the card
    // booking alike.
    EXPECT_EQ(c2(k, "SANDOGOPRATOR"), family) << "the user's name column";
    EXPECT_EQ(c2(k, "SANDOGSAATEND"), given) << "the user's family column";
  }
  EXPECT_EQ(conn_->scalar("SELECT \"BOOKED\" FROM \"POSPAYMENT\" WHERE \"CODE\" = '0'").toString(), QString::number(card));
}

// Runs each test once for each database backend, with the backend in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, LongNamesTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
