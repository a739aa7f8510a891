// The social-security screen when the service fails as it does at the counter: a patient
// without entitlement, an answer that comes after the client's time-out, a token that
// expires; and the keys a dispenser presses from the one-time code to the hand-back.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include "common/message_window.h"
#include "eprescription/social_security/tform148.h"
#include "tests/eprescription/social_security_fixture.h"

namespace sstest {
namespace {

using namespace std::chrono_literals;

class ServiceFailuresScreen : public SocialSecurityDb {
 protected:
  void SetUp() override {
    SocialSecurityDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ss::ProgramToken().forget();
    form = new ss::TForm148(&conn(), &sim);
    form->onHandBack = [this](const dispensing::HandedBackPrescription&) { ++handBacks; };
    form->openFor({alice, dispensing::sale_type::kSocialSecurityOrdinary, "14030510", QStringLiteral("م-4567"), ""});
    QApplication::setActiveWindow(form);
    QElapsedTimer t;
    t.start();
    while ((form->Timer1->isActive() || form->Timer2->isActive() || form->Form147->isVisible() ||
            !form->isActiveWindow()) &&
           t.elapsed() < 5000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(ss::ProgramToken().fresh());
  }
  void TearDown() override {
    delete form;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::MessageWindow*>(w)) delete w;
    ss::ProgramToken().forget();
    SocialSecurityDb::TearDown();
  }
  QWidget* focused() { return QApplication::focusWidget() ? QApplication::focusWidget() : form; }
  void key(int k, QWidget* to = nullptr) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(to ? to : focused(), &press);
    QApplication::processEvents();
  }
  // The national code and the tracking code typed, Enter in the tracking code.
  void fetch(const QString& national, const QString& tracking) {
    form->Edit2->setText(national);
    form->Edit24->setText(tracking);
    form->Edit24->setFocus();
    key(Qt::Key_Return, form->Edit24);
  }
  // The text of the message shown, answered; empty when none is shown.
  QString message() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) {
        const QString text = m->Label1->text();
        m->BitBtn1->click();
        QApplication::processEvents();
        return text;
      }
    return {};
  }
  // Everything the screen writes for the operator: the head, the lines with what the
  // service's answers put on them, the saved copies, pack codes and hand-back rows.
  std::string written() {
    QStringList out;
    out << field("SELECT MAX(\"HeadEprscId\") FROM \"tamintajviz\" WHERE \"OPRUID\" = ?", {alice.userId}).toString();
    db::Query q(conn(), QStringLiteral("SELECT \"COD5\", \"RequestedCount\", \"HeadId\", \"MaxDrugPrice\", \"DRTOTA\", "
                                       "\"SAHMBE\" FROM \"taminc2\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\""));
    q.add(alice.userId).exec();
    while (q.next()) {
      QStringList l;
      for (int i = 0; i < 6; ++i) l << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
      out << l.join(QLatin1Char('|'));
    }
    for (const char* table : {"taminc2save", "taminbarcodsave1", "taminbarcod", "PADRES"})
      out << QString::fromLatin1(table) + QLatin1Char('=') +
                 field(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))).toString();
    return out.join(QLatin1Char('\n')).toStdString();
  }
  int saved() { return field("SELECT COUNT(*) FROM \"taminc2save\"").toInt(); }

  ss::TForm148* form = nullptr;
  int handBacks = 0;
};

// Each failure with a prescription already on the screen: the service's message, and the
// prescription, its lines and every saved row stay as they were.
TEST_P(ServiceFailuresScreen, EachDemonstrationFailureShowsItsMessageAndWritesNothing) {
  const ss::DemoPatient& first = ss::DemoPatients()[0];
  const ss::DemoPatient& unentitled = ss::PatientWithoutEntitlement();
  sim.setClientTimeout(50ms);
  fetch(first.nationalCode, first.trackingCode);
  ASSERT_EQ(form->EHeadEprscId->text(), first.headId);
  const std::string before = written();
  const QString refusedFor = QStringLiteral("ارور: ") + ss::kNoEntitlement;
  struct Case {
    const char* name;
    std::function<void()> act;
    QString message;
  };
  const Case cases[] = {
      {"an unknown tracking code", [&] { fetch(first.nationalCode, "TR0000"); },
       QStringLiteral("ارور: نسخه اي با اين کد ملي و کد رهگيري يافت نشد.")},
      {"the patient without entitlement fetched", [&] { fetch(unentitled.nationalCode, unentitled.trackingCode); },
       refusedFor},
      {"a paper prescription for the patient without entitlement",
       [&] {
         form->Edit2->setText(unentitled.nationalCode);
         key(Qt::Key_F5);
       },
       refusedFor},
      {"an answer after the client's time-out", [&] { fetch(first.nationalCode, ss::kSlowTrackingCode); },
       QStringLiteral("ارور: ") + ss::kTimedOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QElapsedTimer t;
    t.start();
    c.act();
    EXPECT_EQ(message(), c.message);
    EXPECT_EQ(written(), before);
    EXPECT_EQ(form->EHeadEprscId->text(), first.headId);
    EXPECT_EQ(form->E_HeadEprscId->text(), first.headId);
    EXPECT_FALSE(form->Panel10->isVisible());
    if (c.message.contains(ss::kTimedOut)) EXPECT_GE(t.elapsed(), 50);  // the client waited its time-out
  }
  EXPECT_EQ(sim.calls(ss::Operation::kPaper), 1);
}

// F10 for the patient without entitlement: the refusal's problems, numbered, then the
// status lines, in the result window; no age, no message box, nothing written.
TEST_P(ServiceFailuresScreen, ThePatientWithoutEntitlementGetsTheServicesProblems) {
  const std::string before = written();
  form->Edit2->setText(ss::PatientWithoutEntitlement().nationalCode);
  key(Qt::Key_F10);
  EXPECT_EQ(message(), QString());
  ASSERT_TRUE(form->Panel10->isVisible());
  const QStringList shown = form->RichEdit1->toPlainText().split(QLatin1Char('\n'));
  ASSERT_EQ(shown.size(), 15);
  EXPECT_EQ(shown[0], "0 : Code:1021");
  EXPECT_EQ(shown[3], QStringLiteral("0 : اعتبار بيمه بيمه شده به پايان رسيده است."));
  EXPECT_EQ(shown[5], "---------------------------------");
  EXPECT_EQ(shown[6], "1 : Code:1034");
  EXPECT_EQ(shown[10], "1 : technicalInfo:lastPayment=14021230");
  EXPECT_EQ(shown.mid(12), (QStringList{"Status:0", "Warning:", "Error:" + ss::kNoEntitlement}));
  EXPECT_FALSE(form->Label41->isVisible());
  EXPECT_EQ(focused(), form->Button38);
  EXPECT_EQ(written(), before);
}

// The token expires once the prescription's lines have come: F1 is refused with the
// service's text and nothing is saved; after a new token F1 registers.
TEST_P(ServiceFailuresScreen, AnExpiredTokenRefusesTheRegistrationUntilATokenIsFetched) {
  fetch(ss::DemoPatients()[0].nationalCode, ss::kExpiringTrackingCode);
  ASSERT_EQ(form->Edit20->text(), "1");
  ASSERT_EQ(form->EHeadEprscId->text(), ss::DemoPatients()[0].headId);
  const std::string before = written();
  form->Edit4->setText("1234");
  key(Qt::Key_F1);
  EXPECT_EQ(message(), QStringLiteral("ارور: ") + ss::kTokenExpired);
  EXPECT_EQ(written(), before);
  EXPECT_EQ(form->E_RequestId->text(), "");
  EXPECT_FALSE(form->Panel10->isVisible());

  form->Button1->click();  // the token key
  EXPECT_EQ(message(), QString());
  form->Edit4->setText("1234");
  key(Qt::Key_F1);
  EXPECT_EQ(saved(), 1);
  EXPECT_TRUE(form->Panel10->isVisible());
}

// The keys a dispenser presses: the one-time code, Enter (to F1), Enter (registers),
// Enter (the result window's hand-back, which has the focus).
TEST_P(ServiceFailuresScreen, EnterOnTheFocusedKeysRegistersAndHandsBack) {
  fetch(ss::DemoPatients()[0].nationalCode, ss::DemoPatients()[0].trackingCode);
  form->Edit4->setFocus();
  QKeyEvent digit(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("1234"));
  QApplication::sendEvent(form->Edit4, &digit);
  key(Qt::Key_Return);
  ASSERT_EQ(focused(), form->Button9);
  key(Qt::Key_Enter);  // the keypad's Enter as well
  EXPECT_EQ(sim.calls(ss::Operation::kPost), 1);
  EXPECT_EQ(sim.lastPost.OtpCode, "1234");
  EXPECT_EQ(saved(), 1);
  ASSERT_TRUE(form->Panel10->isVisible());
  ASSERT_EQ(focused(), form->Button43);
  EXPECT_EQ(handBacks, 0);
  key(Qt::Key_Return);
  EXPECT_EQ(handBacks, 1);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"PADRES\" WHERE \"OPRUID\" = ?", {alice.userId}).toInt(), 4);
  EXPECT_EQ(sim.calls(ss::Operation::kPost), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, ServiceFailuresScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace sstest
