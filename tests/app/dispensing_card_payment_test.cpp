// A card payment started on the dispensing screen for a registered prescription, as the
// program wires it: a success that can no longer be booked is told to the dispenser; one
// taken or changed elsewhere before the terminal is asked is not charged.  Without the
// site's choice of the simulators the outside services' calls are refused naming their
// libraries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include "app/modules.h"
#include "app/start.h"
#include "common/core/money.h"
#include "common/core/outside_services.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/tables.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/tform29.h"
#include "eprescription/social_security/core/token.h"
#include "eprescription/social_security/tform148.h"
#include "tests/support/message_windows.h"
#include "tests/support/goods_rows.h"
#include "tests/support/registered_prescription.h"
#include "tests/support/test_db.h"
#include "tests/support/long_names.h"
#include "tests/support/pump.h"
#include "till/core/charge_booking.h"
#include "till/core/terminal_settings.h"
#include "till/core/card_terminal.h"
#include "till/till_windows.h"

namespace {

const QString kWorkstation = testsupport::kLongWorkstation;
const QString kDate = QStringLiteral("1403/08/20");

class DispensingCardPaymentTest : public ::testing::TestWithParam<db::Dialect::Kind> {
 protected:
  void SetUp() override {
    PHARMACY_REQUIRE_DB(tdb_);
    qputenv("PHARMACY_WORKSTATION", kWorkstation.toUtf8());
    conn_ = tdb_.connect();
    db::UpgradeSchema(*conn_, app::AllMigrations());
    app::SeedDemo(*conn_);
    if (!simulators())
      conn_->exec(QStringLiteral("DELETE FROM \"SETTING\" WHERE \"SKEY\" = ?"), {common::kSimulatorsSettingKey});
    app::CreateAllWindows(conn_.get());
    windows_ = true;
    // The same windows, answered by a terminal the test drives.
    till::DestroyTillWindows();
    sim_ = std::make_shared<till::TerminalSimulator>();
    till::CreateTillWindows(conn_.get(), sim_);
    common::Session().today = kDate;
    ASSERT_TRUE(till::RegisterCompany(*conn_, kWorkstation, QStringLiteral("به پرداخت"), "1").ok());
    ASSERT_TRUE(till::RegisterTerminal(*conn_, kWorkstation, 1, QStringLiteral("ملت"), "192.168.1.20", "1", "17000", "10").ok());
    ASSERT_TRUE(till::ChooseCompany(*conn_, kWorkstation, 1));
    ASSERT_TRUE(till::ChooseBank(*conn_, kWorkstation, 1));
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    if (windows_) app::DestroyAllWindows();
    common::Session() = {};
  }
  // Whether the site runs the simulators (the demonstration pharmacy does).
  virtual bool simulators() const { return true; }
  // A prescription of this number and payable registered by the dispensing screen's
  // service, waiting at the till; its key.
  qint64 registered(qint64 number, qint64 payable) {
    return testsupport::RegisterWaitingPrescription(*conn_, number, payable, kDate);
  }
  TForm29::CardHandOff handOff(qint64 number, qint64 payable, int loadedEditCount = 0) {
    TForm29::CardHandOff h;
    h.amount = QString::number(payable);
    h.registeredDate = kDate;
    h.registeredNumber = QString::number(number);
    h.registeredEditCount = loadedEditCount;
    h.paid = [](const TForm29::CardCharge&) { return TForm29::CardPaidOutcome{}; };
    return h;
  }
  QStringList dialogLines() {
    QStringList lines;
    for (int i = 0; i < frmPosInterface->lsbResult->count(); ++i) lines << frmPosInterface->lsbResult->item(i)->text();
    return lines;
  }
  void pump(int ms) {
    testsupport::PumpFor(ms);
  }
  // Runs the event loop until the condition holds or a generous time has passed: the
  // dialog sends from its own timer, which a loaded machine may run late.
  template <typename Condition>
  void pumpUntil(Condition done, int maxMs = 10000) {
    testsupport::PumpUntil(done, maxMs);
  }
  QString message() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m->Label1->text();
    return {};
  }
  // The message read and closed by its button, as the dispenser does before going on: the
  // window it was shown over is disabled until then and takes no key.
  QString told() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible() && !m->BitBtn2) {
        const QString text = m->Label1->text();
        m->BitBtn1->click();
        QApplication::processEvents();
        return text;
      }
    return {};
  }

  testsupport::TestDatabase tdb_{GetParam(), app::AllMigrations()};
  std::unique_ptr<db::Connection> conn_;
  std::shared_ptr<till::TerminalSimulator> sim_;
  bool windows_ = false;
};

TEST_P(DispensingCardPaymentTest, ASuccessThatCannotBeBookedIsTold) {
  const qint64 key = registered(31001, 9000);
  sim_->queue({0, till::TerminalSimulator::successAnswer(9000), 60000, false});
  Form29->sendToCardTerminal(handOff(31001, 9000));
  pumpUntil([&] { return sim_->requestsSeen() >= 1; });  // the dialog's start-up send
  ASSERT_EQ(sim_->requestsSeen(), 1);
  // The till takes it in cash before the terminal answers.
  conn_->exec("UPDATE \"C2\" SET \"DRYFT\" = '$' WHERE \"NUMFA\" = ?", {key});
  sim_->answerNow();
  pumpUntil([&] { return !message().isEmpty(); });
  EXPECT_EQ(conn_->scalar("SELECT \"DRYFT\" FROM \"C2\" WHERE \"NUMFA\" = ?", {key}).toString(), "$");
  EXPECT_TRUE(message().contains("31001")) << "the card was charged: the dispenser is told";
}

// Shift+F1 on a registered prescription under review or edit: one taken in cash at the
// till, or registered again elsewhere, since the screen loaded it is refused before the
// terminal is asked, and so is one taken between Shift+F1 and the dialog's send.
TEST_P(DispensingCardPaymentTest, APrescriptionTakenElsewhereIsNotCharged) {
  const std::unique_ptr<db::Connection> till = tdb_.connect();
  const qint64 cash = registered(31101, 9000);
  const qint64 edited = registered(31102, 9000);
  const qint64 late = registered(31103, 9000);
  till->exec("UPDATE \"C2\" SET \"DRYFT\" = '$' WHERE \"NUMFA\" = ?", {cash});
  till->exec("UPDATE \"C2\" SET \"EDITNO\" = 1, \"GHABEL\" = 12000 WHERE \"NUMFA\" = ?", {edited});
  for (qint64 number : {31101, 31102}) {
    SCOPED_TRACE(number);
    Form29->sendToCardTerminal(handOff(number, 9000));
    EXPECT_TRUE(message().contains(QString::number(number)));
    testsupport::DropMessageWindows();
    pump(300);
    EXPECT_FALSE(frmPosInterface->isVisible());
  }
  Form29->sendToCardTerminal(handOff(31103, 9000));
  ASSERT_TRUE(frmPosInterface->isVisible());
  till->exec("UPDATE \"C2\" SET \"DRYFT\" = '$' WHERE \"NUMFA\" = ?", {late});
  // The dialog checks the prescription again before its send; on a busy machine that
  // takes longer than a fixed pause.
  pumpUntil([&] { return dialogLines().join('\n').contains("31103"); });
  EXPECT_TRUE(dialogLines().join('\n').contains("31103")) << dialogLines().join('\n').toStdString();
  EXPECT_EQ(sim_->requestsSeen(), 0) << "the terminal was never asked";
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"POSPAYMENT\"").toInt(), 0);
  EXPECT_EQ(conn_->scalar("SELECT \"DRYFT\" FROM \"C2\" WHERE \"NUMFA\" = ?", {edited}).toString(), "-");
}

// Shift+F1 under F7 edit sends the payable on the screen: a card payment is for what is
// registered, so a correction not registered yet (another payable) is refused before the
// terminal is asked and nothing is booked; the registered payable itself is charged.
TEST_P(DispensingCardPaymentTest, AnEditedPayableNotRegisteredIsNotCharged) {
  const qint64 key = registered(31301, 9000);
  struct Case {
    const char* amount;
    bool sent;
  } cases[] = {{"12000", false}, {"8999", false}, {"۹۰۰۰", true}};
  sim_->queue({0, till::TerminalSimulator::successAnswer(9000), 60000, false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    TForm29::CardHandOff h = handOff(31301, 9000);
    h.amount = QString::fromUtf8(c.amount);
    Form29->sendToCardTerminal(h);
    if (!c.sent) {
      EXPECT_TRUE(message().contains(QStringLiteral("ابتدا اصلاح را ثبت کنيد"))) << message().toStdString();
      EXPECT_FALSE(frmPosInterface->isVisible());
      testsupport::DropMessageWindows();
      continue;
    }
    EXPECT_EQ(message(), QString());
    ASSERT_TRUE(frmPosInterface->isVisible());
  }
  pumpUntil([&] { return sim_->requestsSeen() >= 1; });
  pump(100);
  ASSERT_EQ(sim_->requestsSeen(), 1) << "only the registered payable reached the terminal";
  EXPECT_EQ(conn_->scalar("SELECT \"DRYFT\" FROM \"C2\" WHERE \"NUMFA\" = ?", {key}).toString(), "-");
  sim_->answerNow();
  pump(400);
  EXPECT_EQ(conn_->scalar("SELECT \"DRYFT\" FROM \"C2\" WHERE \"NUMFA\" = ?", {key}).toString(), "N");
}

// Shift+F1 at the counter, the card window left by Esc while the terminal still executes
// the request, and Shift+F1 again: one charge is in flight per workstation, so the second
// is told and sends nothing.  The first's late success is then held by the prescription,
// the one charge made (and a third Shift+F1 sends nothing either), and F1 registers the
// prescription on it, or it is given up and marked not booked; one that ends unanswered
// makes the next send ask first, naming it («خير» sends nothing).
class ShiftF1TwiceTest : public DispensingCardPaymentTest {
 protected:
  enum class First { kSuccess, kSuccessRegistered, kUnanswered };
  void twice(First first) {
    common::Session().userId = 1;
    common::Session().operatorName = testsupport::kLongOperatorName;
    const QString goods = QStringLiteral("CARDTWICE AMOXICILLIN");
    if (conn_->scalar(QStringLiteral("SELECT COUNT(*) FROM \"D\" WHERE \"NAME1\" = ?"), {goods}).toInt() == 0)
      testsupport::InsertGoods(*conn_,
                               {{"NAME1", goods}, {"GROHKA", "دارو"}, {"USABLE", "دارد"}, {"ARTICL", "-"},
                                {"SUPDRU", "500"}, {"STODRU", "500"}, {"SALE", "25500"}, {"SALE1", 25500}},
                               QStringLiteral("COD1"));
    sim_->setAnswersByHand(true);
    OpenDispensingScreen();
    QApplication::setActiveWindow(Form29);
    // A key the user presses: never on a window a message left disabled (it takes none).
    const auto key = [&](QWidget* window, int k, Qt::KeyboardModifiers mods = Qt::NoModifier,
                         const QString& text = {}) {
      EXPECT_TRUE(window->isEnabled()) << "a key pressed on " << window->objectName().toStdString()
                                       << " while a message waits over it: " << message().toStdString();
      QApplication::setActiveWindow(window);
      QWidget* w = QApplication::focusWidget() && QApplication::focusWidget()->window() == window
                       ? QApplication::focusWidget()
                       : window;
      QKeyEvent press(QEvent::KeyPress, k, mods, text);
      QApplication::sendEvent(w, &press);
      pump(20);
    };
    const auto type = [&](QLineEdit* field, const QString& text) {
      field->setFocus();
      for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
      }
      pump(20);
    };
    // A cash prescription of one line, typed as the dispenser types it.
    Form29->Edit214->setFocus();
    type(Form29->Edit214, QStringLiteral("1"));
    key(Form29, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    ASSERT_EQ(QApplication::focusWidget(), Form29->Edit2);
    type(Form29->Edit2, goods);
    Form29->IdleTmTimer();
    key(Form29, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    ASSERT_EQ(QApplication::focusWidget(), Form29->MaskEdit3);
    type(Form29->MaskEdit3, QStringLiteral("1"));
    key(Form29, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    testsupport::DropMessageWindows();
    const QString payable = Form29->MaskEdit13->text().trimmed();
    ASSERT_FALSE(payable.isEmpty());
    const int seen = sim_->requestsSeen();
    const int requests = conn_->scalar(QStringLiteral("SELECT COUNT(*) FROM \"POSPAYMENT\"")).toInt();

    // Shift+F1: the card window sends; Esc leaves it with the request still out.
    key(Form29, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(frmPosInterface->isVisible());
    frmPosInterface->Timer1Timer();
    pump(20);
    ASSERT_EQ(sim_->requestsSeen(), seen + 1);
    ASSERT_TRUE(sim_->isExecuted());
    frmPosInterface->Button1->setFocus();
    key(frmPosInterface, Qt::Key_Escape);
    ASSERT_FALSE(frmPosInterface->isVisible());

    // Shift+F1 again: told, nothing sent, no window.
    key(Form29, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(told().contains(QStringLiteral("هنوز در پايانه"))) << "the second Shift+F1 is told";
    EXPECT_FALSE(frmPosInterface->isVisible());
    frmPosInterface->Timer1Timer();
    pump(20);
    EXPECT_EQ(sim_->requestsSeen(), seen + 1) << "nothing more reached the terminal";
    EXPECT_EQ(conn_->scalar(QStringLiteral("SELECT COUNT(*) FROM \"POSPAYMENT\"")).toInt(), requests + 1);

    if (first != First::kUnanswered) {
      sim_->answerNow(till::TerminalSimulator::successAnswer(payable.toLongLong(), QStringLiteral("778800000001")));
      pump(50);
      ASSERT_TRUE(Form29->heldCharge()) << "the late success is held by the prescription";
      const qint64 record = Form29->heldCharge()->record;
      // Held: a third Shift+F1 is told so and sends nothing either.
      key(Form29, Qt::Key_F1, Qt::ShiftModifier);
      EXPECT_TRUE(told().contains(common::FormatRials(payable.toLongLong())));
      EXPECT_EQ(sim_->requestsSeen(), seen + 1);
      // Nothing lost: the held charge is the first request's, charged once.
      EXPECT_EQ(conn_->scalar(QStringLiteral("SELECT COUNT(*) FROM \"POSPAYMENT\" WHERE TRIM(\"CODE\") = '0'")).toInt(), 1);
      if (first == First::kSuccessRegistered) {
        // F1 registers the prescription, booked on that charge.
        const int stored = conn_->scalar(QStringLiteral("SELECT COUNT(*) FROM \"C2\"")).toInt();
        key(Form29, Qt::Key_F1);
        told();
        EXPECT_FALSE(Form29->heldCharge());
        ASSERT_EQ(conn_->scalar(QStringLiteral("SELECT COUNT(*) FROM \"C2\"")).toInt(), stored + 1) << "F1 stored it";
        const QVariant number = conn_->scalar(QStringLiteral("SELECT MAX(\"SHOMAR\") FROM \"C2\""));
        EXPECT_EQ(conn_->scalar(QStringLiteral("SELECT \"DRYFT\" FROM \"C2\" WHERE \"SHOMAR\" = ?"), {number}).toString().trimmed(),
                  QStringLiteral("N"));
        EXPECT_EQ(conn_->scalar(QStringLiteral("SELECT COUNT(*) FROM \"POSPAYMENT_BOOKING\" WHERE \"PAYMENT\" = ? AND "
                                               "\"SHOMAR\" = ? AND \"MARK\" = ?"),
                                {record, number, till::kBookedMark})
                      .toInt(),
                  1)
            << "booked on the one charge";
      } else {
        // Given up as the program's ending gives it up, it is marked not booked.
        Form29->giveUpHeldCharge();
        EXPECT_FALSE(Form29->heldCharge());
        EXPECT_FALSE(conn_->scalar(QStringLiteral("SELECT \"NOTBOOKED\" FROM \"POSPAYMENT\" WHERE \"PRIMAR\" = ?"), {record})
                         .toString()
                         .trimmed()
                         .isEmpty())
            << "the charge is marked not booked";
      }
    } else {
      sim_->cancelExecution();
      pump(50);
      // Sending again over the unanswered request asks first, naming its amount; «خير»
      // sends nothing.
      key(Form29, Qt::Key_F1, Qt::ShiftModifier);
      ASSERT_TRUE(frmPosInterface->isVisible());
      frmPosInterface->Timer1Timer();
      pump(20);
      common::MessageWindow* asked = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible() && m->BitBtn2) asked = m;
      ASSERT_NE(asked, nullptr) << "asked before a send over a request never answered";
      EXPECT_TRUE(asked->Label1->text().contains(common::FormatRials(payable.toLongLong())))
          << asked->Label1->text().toStdString();
      key(asked, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));  // «خير», the default
      EXPECT_EQ(sim_->requestsSeen(), seen + 1);
      frmPosInterface->Button1Click();
      key(Form29, Qt::Key_F9);
      testsupport::DropMessageWindows();
    }
    pump(20);
  }
};
TEST_P(ShiftF1TwiceTest, TheFirstAnsweredSuccessIsHeldAndNoneLost) { twice(First::kSuccess); }
TEST_P(ShiftF1TwiceTest, TheFirstAnsweredSuccessIsWhatF1Registers) { twice(First::kSuccessRegistered); }
TEST_P(ShiftF1TwiceTest, TheFirstUnansweredMakesTheNextSendAsk) { twice(First::kUnanswered); }

// A site that did not choose the simulators: the card payment is refused naming the
// terminal's library, and the social-security call naming the insurer's; nothing is
// booked or recorded.
class WithoutSimulatorsTest : public DispensingCardPaymentTest {
 protected:
  bool simulators() const override { return false; }
};

TEST_P(WithoutSimulatorsTest, OutsideServicesAreRefusedNamingTheirLibraries) {
  // The program's own terminal library, not the test's.
  till::DestroyTillWindows();
  till::CreateTillWindows(conn_.get());
  const qint64 key = registered(31201, 9000);
  Form29->sendToCardTerminal(handOff(31201, 9000));
  pumpUntil([this] { return dialogLines().join('\n').contains("PcPos.dll"); });
  ASSERT_TRUE(frmPosInterface->isVisible());
  EXPECT_TRUE(dialogLines().join('\n').contains("PcPos.dll")) << dialogLines().join('\n').toStdString();
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"POSPAYMENT\"").toInt(), 0);
  EXPECT_EQ(conn_->scalar("SELECT \"DRYFT\" FROM \"C2\" WHERE \"NUMFA\" = ?", {key}).toString(), "-");

  namespace ss = eprescription::social_security;
  ASSERT_NE(Form148, nullptr);
  const QString tokensBefore = conn_->scalar("SELECT COUNT(*) FROM \"tamintoken\"").toString();
  Form148->Button1Click();
  EXPECT_TRUE(message().contains("Tamin.dll"));
  EXPECT_FALSE(ss::ProgramToken().fresh());
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"tamintoken\"").toString(), tokensBefore);
}

INSTANTIATE_TEST_SUITE_P(Backends, DispensingCardPaymentTest, testsupport::AllBackends(), testsupport::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, ShiftF1TwiceTest, testsupport::AllBackends(), testsupport::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, WithoutSimulatorsTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
