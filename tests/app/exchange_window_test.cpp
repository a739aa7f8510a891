// The dispensing screen's "HIX" opens the exchange window and waits for it; "بازگشت" gives
// the screen back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "app/modules.h"
#include "app/start.h"
#include "db/connection.h"
#include "db/schema.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/claims/insurance_report_panel.h"
#include "dispensing/tform29.h"
#include "eprescription/healthrecord/core/exchange_settings.h"
#include "eprescription/healthrecord/tform136.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"

namespace {

// Walks one click path through the real windows on each database backend: the dispensing screen,
// its panel, the exchange window and back. SetUp builds the schema, the demonstration rows and
// then the windows, in that order, because the windows are given a raw pointer to the connection.
// TearDown destroys them before the connection and the database go.
class ExchangeFromDispensingTest : public ::testing::TestWithParam<db::Dialect::Kind> {
 protected:
  void SetUp() override {
    PHARMACY_REQUIRE_DB(tdb_);
    conn_ = tdb_.connect();
    db::UpgradeSchema(*conn_, app::AllMigrations());
    app::SeedDemo(*conn_);
    app::CreateAllWindows(conn_.get());
    // Set only once the windows exist, so a SetUp that ends earlier leaves TearDown nothing to
    // destroy.
    windows_ = true;
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    if (windows_) app::DestroyAllWindows();
  }
  // Declared before conn_, so it is destroyed after it: the connection closes first.
  testsupport::TestDatabase tdb_{GetParam(), app::AllMigrations()};
  std::unique_ptr<db::Connection> conn_;
  bool windows_ = false;
};

TEST_P(ExchangeFromDispensingTest, HixOpensTheWindowAndBackGivesTheScreenBack) {
  namespace ex = eprescription::healthrecord::exchange;
  ex::ExchangeSettings s = ex::DefaultSettings();
  s.pharmacyCode = QStringLiteral("12345678");
  // The windows already exist here, so this code can reach DBEdit1 only by a read made later.
  ex::SaveSettings(*conn_, s);
  ASSERT_NE(Form136, nullptr);
  Form29->show();
  Form29->Panel8->Button18->click();
  ASSERT_TRUE(Form29->Panel36->isVisible());
  Form29->Panel36->Button130->click();
  QApplication::processEvents();
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty()) << "the window is there: nothing to say";
  EXPECT_TRUE(Form136->isVisible());
  // The click has returned by now, so the wait shows as a disabled screen and the test can press
  // Button1 itself.
  EXPECT_FALSE(Form29->isEnabled());
  EXPECT_EQ(Form136->windowTitle(), QStringLiteral("HIX"));
  EXPECT_EQ(Form136->DBEdit1->text(), QStringLiteral("12345678")) << "the settings are read as the window opens";
  EXPECT_TRUE(Form136->Label1->isVisible()) << "the demonstration pharmacy's ids come from the stand-in";
  Form136->Button1->click();
  EXPECT_FALSE(Form136->isVisible());
  EXPECT_TRUE(Form29->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Backends, ExchangeFromDispensingTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
