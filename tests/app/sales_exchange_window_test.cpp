// The sales exchange window: "انتقال اطلاعات" on the insurance report panel and the main
// window's clinic link open it; Enter on "ارسال اطلاعات" sends the panel's period into the
// reception's tables, F9 gives the caller back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "app/modules.h"
#include "app/start.h"
#include "app/tform1.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/tables.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/claims/core/paradox_table.h"
#include "dispensing/claims/core/sales_exchange.h"
#include "dispensing/claims/insurance_report_panel.h"
#include "dispensing/tform29.h"
#include "dispensing/tform93.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"

namespace {

namespace px = dispensing::claims::paradox;

// Each test runs once for each database dialect. The fixture joins a migrated database, the
// application's windows and a temporary folder holding the two exchange tables, so a test can
// press keys in the windows and then read the result from the files.
class SalesExchangeWindowTest : public ::testing::TestWithParam<db::Dialect::Kind> {
 protected:
  // The order matters: the schema must exist before the demo rows go in, and the windows are
  // created on a connection whose tables are ready.
  void SetUp() override {
    PHARMACY_REQUIRE_DB(tdb_);
    conn_ = tdb_.connect();
    db::UpgradeSchema(*conn_, app::AllMigrations());
    app::SeedDemo(*conn_);
    app::CreateAllWindows(conn_.get());
    // Set only after the windows exist, so a SetUp that stops earlier leaves TearDown nothing to
    // destroy.
    windows_ = true;
    ASSERT_NE(Form93, nullptr);
    // Form93 asks this callable for its folder, which keeps the exchange inside dir_. It captures
    // the fixture, so the windows must be gone before the fixture is; TearDown sees to that.
    Form93->folder = [this] { return dir_.path(); };
    for (const auto& [name, columns] : {std::pair{"A1.DB", dispensing::claims::ExchangeHeaderColumns()},
                                        std::pair{"A2.DB", dispensing::claims::ExchangeLineColumns()}}) {
      QList<px::Field> fields;
      for (const QString& c : columns) fields.append({c, px::kAlpha, 40, 0});
      QString error;
      ASSERT_TRUE(px::CreateTable(dir_.filePath(name), fields, 1256, 0, &error)) << error.toStdString();
    }
    // Two prescriptions in Farvardin 1403, one with two lines, the other with one; one in
    // Ordibehesht.
    for (const auto& [numfa, visit] : {std::pair{901, "14030120"}, std::pair{902, "14030105"}, std::pair{903, "14030210"}})
      db::InsertRow(*conn_, "C2", {{"NUMFA", numfa}, {"SHOMAR", numfa}, {"NOEFRO", QStringLiteral("آزاد")},
                                   {"TARIWW", visit}, {"TARIK1", visit}, {"NUMEBK", QStringLiteral("مريم")}});
    // NUMFA ties a line to its prescription. The period under test therefore holds two
    // prescriptions but three lines, which keeps a count of one from passing for a count of the
    // other.
    for (const auto& [numfa, radef] : {std::pair{901, 1}, std::pair{901, 2}, std::pair{902, 1}, std::pair{903, 1}})
      db::InsertRow(*conn_, "C22", {{"NUMFA", numfa}, {"RADEF", radef}, {"NAME1", "DRUG"}, {"NAMBER", 1}});
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    if (windows_) app::DestroyAllWindows();
  }
  // Sends a key press straight to the widget, without a release, then runs the event loop once so
  // that queued work is done before the test looks at the windows.
  void key(QWidget* w, int k) {
    QApplication::setActiveWindow(w->window());
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
  }
  // The claims period on the insurance report panel, as its lists are picked.
  void choosePeriod() {
    Form29->show();
    Form29->Panel8->Button18->click();
    InsuranceReportPanel* p = Form29->Panel36;
    ASSERT_TRUE(p->isVisible());
    // The first three values are the start and the last three the end, each as year, month, day.
    // 1403/01/01 to 1403/01/31 takes in 14030120 and 14030105 and leaves out 14030210.
    const char* values[] = {"1403", "01", "01", "1403", "01", "31"};
    QComboBox* lists[] = {p->ComboBox12, p->ComboBox11, p->ComboBox9, p->ComboBox15, p->ComboBox14, p->ComboBox13};
    for (int i = 0; i < 6; ++i) lists[i]->setCurrentText(QString::fromLatin1(values[i]));
  }
  // Reads the numbers back from the files in the folder, so the checks do not rest on what the
  // window says it sent.
  QStringList sentNumbers() { return dispensing::claims::ExchangeHeaderNumbers(dir_.path(), nullptr); }

  // Declared before conn_, so the connection is destroyed before the database it came from.
  testsupport::TestDatabase tdb_{GetParam(), app::AllMigrations()};
  std::unique_ptr<db::Connection> conn_;
  QTemporaryDir dir_;
  bool windows_ = false;
};

TEST_P(SalesExchangeWindowTest, TheClaimsPanelOpensItAndEnterSendsThePeriod) {
  choosePeriod();
  key(Form29->Panel36->Button86, Qt::Key_Return);
  ASSERT_TRUE(Form93->isVisible());
  EXPECT_FALSE(Form29->isEnabled()) << "the screen waits for the window";
  EXPECT_TRUE(Form93->Label2->text().contains(QStringLiteral("1403/01/01"))) << "the period a send takes is shown";
  key(Form93->Button2, Qt::Key_Return);
  const QStringList said = testsupport::AnswerMessages();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].contains(QStringLiteral("2 نسخه"))) << said[0].toStdString();
  // The order is by visit date, not by number or insertion: 902 (14030105) comes before 901
  // (14030120).
  EXPECT_EQ(sentNumbers(), (QStringList{"902", "901"}));
  EXPECT_TRUE(Form93->Label1->isVisible());
  EXPECT_EQ(Form93->Edit1->text(), "2");
  EXPECT_EQ(Form93->DBGrid3->count(), 2);
  key(Form93->Button2, Qt::Key_F9);
  EXPECT_FALSE(Form93->isVisible());
  EXPECT_TRUE(Form29->isEnabled());

  // Without the lines' table nothing is sent, the table is named and "OK" stays hidden.
  QFile::remove(dir_.filePath("A2.DB"));
  // Moving 903 into Farvardin gives the refused send something new to write. A header stored
  // before the lines' table was found missing would show up as 903 in sentNumbers().
  conn_->exec("UPDATE \"C2\" SET \"TARIWW\" = '14030110' WHERE \"NUMFA\" = 903");
  key(Form29->Panel36->Button86, Qt::Key_Return);
  key(Form93->Button2, Qt::Key_Return);
  const QStringList refused = testsupport::AnswerMessages();
  ASSERT_EQ(refused.size(), 1);
  EXPECT_TRUE(refused[0].contains("A2.DB")) << refused[0].toStdString();
  // The label was visible after the first send, so this also proves that a refusal hides it again.
  EXPECT_FALSE(Form93->Label1->isVisible());
  EXPECT_EQ(sentNumbers(), (QStringList{"902", "901"}));
  key(Form93->Button2, Qt::Key_F9);
  EXPECT_TRUE(Form29->isEnabled());

  // Closed from its frame instead, the window gives the screen back all the same.
  key(Form29->Panel36->Button86, Qt::Key_Return);
  // Both states are asserted before closing; otherwise the two checks after close() could pass
  // without the window ever having opened.
  ASSERT_TRUE(Form93->isVisible());
  ASSERT_FALSE(Form29->isEnabled());
  Form93->close();
  EXPECT_FALSE(Form93->isVisible());
  EXPECT_TRUE(Form29->isEnabled());
}

TEST_P(SalesExchangeWindowTest, TheMainWindowsClinicLinkOpensItWithTheClinicOption) {
  ASSERT_TRUE(Form1->hasClinicOpener(Form1->Button16));
  Form1->CheckBox3->setChecked(false);
  Form1->Button16->click();
  EXPECT_FALSE(Form93->isVisible()) << "only while the clinic option is ticked";
  Form1->CheckBox3->setChecked(true);
  Form1->Button16->click();
  ASSERT_TRUE(Form93->isVisible());
  EXPECT_TRUE(Form29->isEnabled()) << "it disables nothing";
  // An empty period is said so and leaves the tables as they were.
  choosePeriod();
  // Only the years change, giving 1402/01/01 to 1402/01/31, while the fixture's prescriptions are
  // all dated 1403. The period is picked with Form93 already open.
  Form29->Panel36->ComboBox12->setCurrentText("1402");
  Form29->Panel36->ComboBox15->setCurrentText("1402");
  key(Form93->Button2, Qt::Key_Return);
  const QStringList said = testsupport::AnswerMessages();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].contains(QStringLiteral("نسخه اي ثبت نشده"))) << said[0].toStdString();
  EXPECT_FALSE(Form93->Label1->isVisible());
  // SetUp creates the exchange tables without rows, so "as they were" means empty here.
  EXPECT_TRUE(sentNumbers().isEmpty());
  key(Form93->Button2, Qt::Key_F9);
  EXPECT_FALSE(Form93->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Backends, SalesExchangeWindowTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
