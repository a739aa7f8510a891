// The card payments a killed program left: at the next login of their user, once the user's
// login lock is taken, those charged with neither a booking nor a mark, and those sent and
// never answered, are marked not booked, logged and told; another user's stay untouched.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "app/core/users.h"
#include "app/modules.h"
#include "app/session_globals.h"
#include "app/start.h"
#include "app/tform1.h"
#include "app/tform8.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "db/session_lock.h"
#include "platform/clock.h"
#include "tests/support/message_windows.h"
#include "tests/support/registered_prescription.h"
#include "tests/support/test_db.h"
#include "tests/support/long_names.h"
#include "till/core/charge_booking.h"
#include "till/core/payment_record.h"
#include "till/core/till_list.h"

namespace {

class LoginChargesTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override { return app::AllMigrations(); }
  void SetUp() override {
    clock_.set(QDateTime(QDate(2024, 3, 19), QTime(10, 0, 0)));
    testsupport::DatabaseTest::SetUp();
    if (HasFailure() || IsSkipped()) return;
    app::SeedDemo(conn());
    app::CreateAllWindows(&conn());
    created_ = true;
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    if (created_) app::DestroyAllWindows();
  }

  // A card purchase as a killed program leaves it: sent by this user, answered (charged,
  // with its reference) or not, never booked.
  qint64 leftBy(qint64 user, bool answered, qint64 amount) {
    const qint64 id = till::RecordRequest(
        conn(), {"1402/12/29", "09:15:00", testsupport::kLongWorkstation, QStringLiteral("ملت"), 0, "till", 1, amount, 0, user});
    if (answered)
      conn().exec("UPDATE \"POSPAYMENT\" SET \"CODE\" = '0', \"ANSWERED\" = '09:15:09', \"RRN\" = ? WHERE \"PRIMAR\" = ?",
                  {QStringLiteral("5566%1").arg(amount), id});
    return id;
  }
  QString mark(qint64 id) {
    return conn().scalar("SELECT \"NOTBOOKED\" FROM \"POSPAYMENT\" WHERE \"PRIMAR\" = ?", {id}).toString() + '/' +
           conn()
               .scalar("SELECT COUNT(*) FROM \"POSPAYMENT_BOOKING\" WHERE \"PAYMENT\" = ? AND \"MARK\" = ?",
                       {id, till::kNotBookedMark})
               .toString();
  }
  void press(QWidget* w, int k, const QString& text = {}) {
    QApplication::setActiveWindow(w->window());
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
    QApplication::processEvents();
  }
  // The login as the user types it: the code, Enter, the password, Enter.
  void logIn(const QString& code, const QString& password) {
    Form1->show();
    QApplication::processEvents();
    ASSERT_TRUE(Form8->isVisible());
    for (QChar c : code) press(Form8->Edit1, 0, QString(c));
    press(Form8->Edit1, Qt::Key_Return);
    ASSERT_TRUE(Form8->Edit2->hasFocus());
    for (QChar c : password) press(Form8->Edit2, 0, QString(c));
    press(Form8->Edit2, Qt::Key_Return);
  }
  QString shownMessage() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m->Label1->text();
    return {};
  }

  platform::FixedClock clock_;
  platform::ScopedClock useClock_{&clock_};
  bool created_ = false;
};

TEST_P(LoginChargesTest, TheUsersChargesLeftUnbookedAreMarkedAndToldAtLogin) {
  const qint64 me = conn().scalar("SELECT \"id\" FROM \"u\" WHERE \"username\" = '1'").toLongLong();
  app::UserRow other;
  other.family = QStringLiteral("سارا");
  other.name = QStringLiteral("کريمي");
  other.username = QStringLiteral("9876");
  other.userType = QStringLiteral("4");
  const qint64 otherUser = app::CreateUser(conn(), other, QStringLiteral("5678"));
  const qint64 charged = leftBy(me, true, 675000);
  const qint64 unanswered = leftBy(me, false, 140250);
  const qint64 booked = leftBy(me, true, 30000);
  // Booked at the till on prescription 1201, registered by the dispensing screen's service.
  const QString day = QStringLiteral("1403/08/20");
  ASSERT_GT(testsupport::RegisterWaitingPrescription(conn(), 1201, 30000, day), 0);
  const std::optional<till::TillRow> row = till::FindTillRowByNumber(conn(), day, QStringLiteral("1201"));
  ASSERT_TRUE(row.has_value());
  ASSERT_TRUE(till::BookCharge(conn(), {booked, 30000, "5566630000"}, {*row},
                               {day, QStringLiteral("09:16:05"), QStringLiteral("مريم"), QStringLiteral("احمدي"), me})
                  .notBooked.empty());
  // The other user is logged in on another workstation, a charge of theirs in flight.
  const std::unique_ptr<db::Connection> otherWorkstation = testdb_->connect();
  db::UserSessionLock otherLogin(*otherWorkstation);
  ASSERT_TRUE(otherLogin.tryAcquire(otherUser));
  const qint64 inFlight = leftBy(otherUser, true, 55000);

  static QStringList logged;
  logged.clear();
  const QtMessageHandler before =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });
  logIn("1", "1234");
  qInstallMessageHandler(before);
  ASSERT_FALSE(LoginPending);

  EXPECT_EQ(mark(charged), till::kSessionEndedMark + "/1");
  EXPECT_EQ(mark(unanswered), till::kAnswerUnknownMark + "/1");
  EXPECT_EQ(mark(booked), "/0");
  EXPECT_EQ(mark(inFlight), "/0") << "another user's charge is never swept";
  EXPECT_EQ(logged.filter(QStringLiteral("card payment %1 of 675000").arg(charged)).size(), 1) << logged.join('\n').toStdString();
  EXPECT_EQ(logged.filter(QStringLiteral("card payment %1 of 140250").arg(unanswered)).size(), 1);
  const QString told = shownMessage();
  for (const QString& part : {QStringLiteral("675,000"), QStringLiteral("5566675000"), QStringLiteral("140,250"),
                              QStringLiteral("پاسخ آنها نامعلوم است"), QStringLiteral("رسيد پايانه را نگاه کنيد")})
    EXPECT_TRUE(told.contains(part)) << part.toStdString() << "\n" << told.toStdString();
  EXPECT_FALSE(told.contains(QStringLiteral("55,000")));

  // The other user's own next login marks theirs.
  otherLogin.release();
  EXPECT_EQ(till::MarkRequestsLeftByEndedSession(conn(), otherUser).size(), 1u);
  EXPECT_EQ(mark(inFlight), till::kSessionEndedMark + "/1");
}

INSTANTIATE_TEST_SUITE_P(Backends, LoginChargesTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
