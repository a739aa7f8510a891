// A card payment started on the dispensing screen for a registered prescription, as the
// program wires it: a success that can no longer be booked is told to the dispenser.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include "app/modules.h"
#include "app/start.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/tables.h"
#include "dispensing/tform29.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"
#include "till/core/terminal_settings.h"
#include "till/till_windows.h"

namespace {

const QString kWorkstation = QStringLiteral("PC-DISP1");
const QString kDate = QStringLiteral("1403/08/20");

class DispensingCardPaymentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("PHARMACY_WORKSTATION", kWorkstation.toUtf8());
    conn_ = tdb_.connect();
    db::UpgradeSchema(*conn_, app::AllMigrations());
    app::SeedDemo(*conn_);
    app::CreateAllWindows(conn_.get());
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
    app::DestroyAllWindows();
    common::Session() = {};
  }
  void pump(int ms) {
    QElapsedTimer t;
    t.start();
    do QApplication::processEvents(QEventLoop::AllEvents, 5);
    while (t.elapsed() < ms);
  }
  QString message() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m->Label1->text();
    return {};
  }

  testsupport::TestDatabase tdb_{db::Dialect::SQLite};
  std::unique_ptr<db::Connection> conn_;
  std::shared_ptr<till::TerminalSimulator> sim_;
};

TEST_F(DispensingCardPaymentTest, ASuccessThatCannotBeBookedIsTold) {
  const qint64 key = 5001;
  db::InsertRow(*conn_, QStringLiteral("C2"),
                {{"NUMFA", key}, {"SHOMAR", 31001}, {"GHABEL", 9000}, {"NOEFRO", QStringLiteral("آزاد")},
                 {"DRYFT", "-"}, {"TARIKS", kDate}, {"SAATSA", "10:00:00"}});
  sim_->queue({0, till::TerminalSimulator::successAnswer(9000), 60000, false});
  TForm29::CardHandOff h;
  h.amount = "9000";
  h.registeredDate = kDate;
  h.registeredNumber = "31001";
  h.paid = [] { return TForm29::CardPaidOutcome{}; };
  Form29->sendToCardTerminal(h);
  pump(400);  // the dialog's start-up send
  ASSERT_EQ(sim_->requestsSeen(), 1);
  // The till takes it in cash before the terminal answers.
  conn_->exec("UPDATE \"C2\" SET \"DRYFT\" = '$' WHERE \"NUMFA\" = ?", {key});
  sim_->answerNow();
  pump(50);
  EXPECT_EQ(conn_->scalar("SELECT \"DRYFT\" FROM \"C2\" WHERE \"NUMFA\" = ?", {key}).toString(), "$");
  EXPECT_TRUE(message().contains("31001")) << "the card was charged: the dispenser is told";
}

}  // namespace
