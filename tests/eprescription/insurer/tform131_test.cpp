// The health insurer's window on the simulator: the start, the settings panel and the
// token wait dialog, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include "common/message_window.h"
#include "db/connection.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/core/simulator.h"
#include "eprescription/insurer/tform131.h"
#include "tests/support/test_db.h"

namespace {

namespace hi = eprescription::insurer;

class InsurerWindow : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules(
        {db::CoreMigrations(), eprescription::journal::JournalMigrations(), hi::InsurerMigrations()});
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
  hi::Simulator sim;
  hi::TForm131* form = nullptr;
  hi::Owner alice{7, QStringLiteral("مينا کريمي")};
};

TEST_P(InsurerWindow, StartOpensBothSessionsAndNamesPharmacyAndUser) {
  form->show();
  ASSERT_TRUE(waitFor([&] { return !form->Timer1->isActive() && !form->Panel17->isVisible(); }));
  EXPECT_TRUE(form->Label1->isVisibleTo(form));  // the simulator is said
  EXPECT_EQ(form->windowTitle(), hi::SessionCaption(hi::ProgramSessions().user));
  EXPECT_FALSE(hi::ProgramSessions().user.sessionId.isEmpty());
  EXPECT_EQ(form->Edit28->text(), QStringLiteral("14030510"));
  EXPECT_EQ(form->Edit29->text(), QStringLiteral("4567"));
  EXPECT_EQ(form->layoutDirection(), Qt::RightToLeft);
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
  form->Form149->startFor(hi::DemoPrescriptions()[0].nationalCode);
  ASSERT_TRUE(waitFor([&] { return !form->Form149->Timer1->isActive() && !form->Form149->isVisible(); }));
  EXPECT_EQ(sim.calls(hi::Operation::kToken), 1);
  EXPECT_EQ(sim.calls(hi::Operation::kUserSession), 1);
  EXPECT_EQ(sim.calls(hi::Operation::kCitizenSession), 1);
  EXPECT_FALSE(hi::ProgramSessions().citizen.sessionId.isEmpty());
  EXPECT_FALSE(form->Edit77->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, InsurerWindow, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
