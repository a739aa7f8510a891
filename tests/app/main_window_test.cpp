#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QFocusEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "app/core/app_schema.h"
#include "app/core/options.h"
#include "app/modules.h"
#include "app/session_globals.h"
#include "app/start.h"
#include "app/tform1.h"
#include "app/tform54.h"
#include "app/tform58.h"
#include "app/tform8.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/tables.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/tform29.h"
#include "goods/tform126.h"
#include "goods/tform130.h"
#include "hospital/sheet/tform38.h"
#include "platform/clock.h"
#include "returns/tform19.h"
#include "tests/app/log_in.h"
#include "tests/support/message_windows.h"
#include "tests/support/registered_sales.h"
#include "tests/support/long_names.h"
#include "tests/support/test_db.h"
#include "tests/support/settle.h"

namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_.set(QDateTime(QDate(2024, 3, 19), QTime(10, 0, 0)));  // a Tuesday
    conn_ = tdb_.connect();
    db::UpgradeSchema(*conn_, app::AllMigrations());
    app::SeedDemo(*conn_);
    app::CreateAllWindows(conn_.get());
  }
  void TearDown() override { app::DestroyAllWindows(); }

  testsupport::TestDatabase tdb_{db::Dialect::SQLite, app::AllMigrations()};
  std::unique_ptr<db::Connection> conn_;
  platform::FixedClock clock_;
  platform::ScopedClock useClock_{&clock_};
};

// The login's failure and clock messages are found through their names; once destroyed
// they must not be found there, no more than any other window.
TEST_F(MainWindowTest, TheMessageWindowsAreNoLongerNamedOnceDestroyed) {
  app::DestroyAllWindows();
  EXPECT_EQ(Form58, nullptr);
  EXPECT_EQ(Form17, nullptr);
  app::CreateAllWindows(conn_.get());
  EXPECT_NE(Form58, nullptr);
  EXPECT_NE(Form17, nullptr);
}

TEST_F(MainWindowTest, ShowsTheSessionAndOpensTheLoginFirst) {
  Form1->show();
  QApplication::processEvents();
  EXPECT_TRUE(LoginPending);
  EXPECT_TRUE(Form8->isVisible());
  EXPECT_EQ(Form1->Edit2->text(), "1402/12/29");
  EXPECT_EQ(Form1->Edit11->text(), QStringLiteral("اسفند"));
  EXPECT_EQ(Form1->Edit6->text(), QStringLiteral("سه شنبه"));
  EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("داروخانه شفا"));
  EXPECT_EQ(Form1->Edit3->text(), " ") << "no user yet: a single blank";
  EXPECT_EQ(Form1->Edit40->text(), QStringLiteral("شبانه روزي"));
  const QString gregorian = Form1->Edit7->text();
  EXPECT_TRUE(gregorian.contains("19") && std::none_of(gregorian.cbegin(), gregorian.cend(), [](QChar c) { return c.isLetter(); }))
      << "the Gregorian date in digits, no English month: " << gregorian.toStdString();
}

// The pharmacy's name is shown whole, however long its table lets it be: on one line while
// it fits, on two where it does not, its letters smaller only where two lines do not hold it.
TEST_F(MainWindowTest, ThePharmacyNameIsShownWhole) {
  const struct {
    QString name;
    bool designedSize;  // at the size the window was designed with
  } cases[] = {{QStringLiteral("داروخانه شفا"), true},
               {testsupport::kLongPharmacyName.left(60), true},
               {testsupport::kLongPharmacyName, false}};
  const qreal designed = Form1->Edit1->font().pointSizeF();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.size());
    conn_->exec(QStringLiteral("UPDATE \"N\" SET \"NAME\" = ?"), {c.name});
    Form1->hide();
    Form1->show();
    QApplication::processEvents();
    QLabel* shown = Form1->Edit1;
    ASSERT_EQ(shown->text(), c.name);
    const QRect box = shown->contentsRect();
    const QRect need = QFontMetrics(shown->font()).boundingRect(box, Qt::AlignCenter | Qt::TextWordWrap, c.name);
    EXPECT_TRUE(box.contains(need)) << "whole: needs " << need.width() << "x" << need.height() << " of " << box.width()
                                    << "x" << box.height();
    EXPECT_TRUE(shown->wordWrap());
    if (c.designedSize) EXPECT_EQ(shown->font().pointSizeF(), designed);
    EXPECT_GE(shown->font().pointSizeF(), 9) << "readable";
  }
}

TEST_F(MainWindowTest, LoginAppliesTheRightsOfTheMatchingUser) {
  int opened = 0;
  Form1->setEntryOpener(app::kF1, [&] { ++opened; });
  Form1->setEntryOpener(app::kF7, [&] { ++opened; });
  Form1->show();
  QApplication::processEvents();
  // While the login window is up no key acts.
  EXPECT_FALSE(Form1->ActionList1->press(Qt::Key_F1));
  EXPECT_EQ(opened, 0);
  apptest::TypeLogIn("2", "1234");
  EXPECT_FALSE(LoginPending);
  EXPECT_FALSE(Form8->isVisible());
  EXPECT_EQ(Form1->Edit3->text(), QStringLiteral("رضا کريمي"));
  EXPECT_EQ(common::Session().jobCode, "2");
  EXPECT_TRUE(Form1->StaticText6->isEnabled());   // F1 for a dispenser
  EXPECT_FALSE(Form1->StaticText4->isEnabled());  // F7 administration is not
  EXPECT_FALSE(Form1->StaticText1->isEnabled()) << "an entry without its screen stays disabled";
  Form1->ActionList1->press(Qt::Key_F1);
  Form1->ActionList1->press(Qt::Key_F7);
  EXPECT_EQ(opened, 1);
}

// The hospital screen's link: disabled for a job without hospital dispensing, a click for
// the manager shows the screen with the logged-in operator, and its F9 gives the main
// window back.
TEST_F(MainWindowTest, TheHospitalLinkOpensTheScreenForItsJobs) {
  Form1->show();
  QApplication::processEvents();
  apptest::TypeLogIn("2", "1234");
  EXPECT_FALSE(Form1->Label27->isEnabled());
  Form1->applyRights(app::RightsFor("1"));
  ASSERT_TRUE(Form1->Label27->isEnabled());
  const QPoint at = Form1->Label27->rect().center();
  QMouseEvent press(QEvent::MouseButtonPress, at, Form1->Label27->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, Form1->Label27->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Form1->Label27, &press);
  QApplication::sendEvent(Form1->Label27, &release);
  QApplication::processEvents();
  ASSERT_TRUE(Form38->isVisible());
  EXPECT_EQ(Form38->Edit8->text(), QStringLiteral("رضا کريمي"));
  EXPECT_EQ(Form38->Edit12->text(), Form1->Edit2->text());
  QApplication::setActiveWindow(Form38);
  QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
  QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : Form38, &f9);
  QApplication::processEvents();
  EXPECT_FALSE(Form38->isVisible());
  EXPECT_TRUE(Form1->isVisible());
}

TEST_F(MainWindowTest, ThirdWrongPasswordEndsTheProgram) {
  Form1->show();
  QApplication::processEvents();
  for (int attempt = 1; attempt <= 3; ++attempt) {
    apptest::TypeLogIn("1", "wrong");
    ASSERT_TRUE(Form58->isVisible()) << attempt;
    EXPECT_FALSE(Form8->isEnabled());
    Form58->BitBtn1->click();
    EXPECT_TRUE(Form8->isEnabled());
    if (attempt < 3) EXPECT_TRUE(conn_->isOpen()) << "two failures leave the program running";
  }
  EXPECT_FALSE(conn_->isOpen()) << "acknowledging the third failure ends the program";
}

TEST_F(MainWindowTest, TwoFailuresThenTheRightPasswordLogsIn) {
  Form1->show();
  QApplication::processEvents();
  for (int i = 0; i < 2; ++i) {
    apptest::TypeLogIn("1", "x");
    Form58->BitBtn1->click();
  }
  apptest::TypeLogIn("1", "1234");
  EXPECT_FALSE(LoginPending);
  EXPECT_TRUE(Form8->Edit3->text().isEmpty()) << "the counter starts again";
}

TEST_F(MainWindowTest, TheDayChangesWheneverTheDateDiffersFromTheOneShown) {
  clock_.set(QDateTime(QDate(2024, 3, 19), QTime(23, 59, 58)));
  Form1->show();
  QApplication::processEvents();
  EXPECT_EQ(Form1->Edit2->text(), "1402/12/29");
  // The program was busy over midnight: the first tick comes well after 00:00:50.
  clock_.set(QDateTime(QDate(2024, 3, 20), QTime(0, 3, 17)));
  Form1->Timer1Timer();
  EXPECT_EQ(Form1->Edit2->text(), "1403/01/01");
  EXPECT_EQ(Form1->Edit11->text(), QStringLiteral("فروردين"));
  EXPECT_EQ(Form1->Edit26->text(), "14030101");
  EXPECT_EQ(Form1->Edit6->text(), QStringLiteral("چهارشنبه"));
}

TEST_F(MainWindowTest, NightFlagOnFridayAndOutsideTheDayHours) {
  clock_.set(QDateTime(QDate(2024, 3, 22), QTime(12, 0, 0)));  // Friday
  Form1->show();
  QApplication::processEvents();
  EXPECT_TRUE(Form1->CheckBox1->isChecked());
  Form1->CheckBox4->setChecked(false);
  Form1->CheckBox4Click();
  EXPECT_TRUE(Form1->CheckBox1->isChecked()) << "nothing clears it on a Friday";
  // Saturday: an all-day pharmacy with day hours 08:00 to 22:00.
  clock_.set(QDateTime(QDate(2024, 3, 23), QTime(22, 0, 1)));
  Form1->Timer1Timer();
  EXPECT_TRUE(Form1->CheckBox1->isChecked());
  clock_.set(QDateTime(QDate(2024, 3, 23), QTime(9, 0, 0)));
  Form1->Timer1Timer();
  EXPECT_FALSE(Form1->CheckBox1->isChecked());
  EXPECT_FALSE(common::Session().nightFlag);
}

TEST_F(MainWindowTest, OptionBoxesWriteWhenLeftAndLoadOnDemand) {
  Form54->show();
  Form54->CheckBox4->setChecked(true);
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(Form54->CheckBox4, &out);
  EXPECT_TRUE(app::LoadOption(*conn_, 4));
  EXPECT_TRUE(common::Session().options[common::kPriceChangeNeedsManager]);
  Form54->CheckBox6->click();  // a click stores at once
  EXPECT_TRUE(app::LoadOption(*conn_, 6));
  app::StoreOption(*conn_, 5, true);  // another workstation
  Form54->loadOptions({5});
  EXPECT_TRUE(Form54->CheckBox5->isChecked());
}

TEST_F(MainWindowTest, F1LoadsTheStoredOptionsForADispenser) {
  // The manager's run stores the options through the administration screen; then a
  // dispenser, who has no F7, starts the program on the same database and presses F1.
  struct Case {
    bool stored;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? "stored ticked" : "stored unticked");
    Form1->show();
    QApplication::processEvents();
    apptest::TypeLogIn("1", "1234");
    ASSERT_FALSE(LoginPending);
    ASSERT_TRUE(Form1->ActionList1->press(Qt::Key_F7));
    ASSERT_TRUE(Form54->isVisible());
    for (int n = 1; n <= 7; ++n)
      if (Form54->optionBoxes[n]->isChecked() != c.stored) Form54->optionBoxes[n]->click();  // a click stores
    app::StoreOption(*conn_, 2, !c.stored);  // the till's option is not F1's to load
    app::DestroyAllWindows();

    // The dispenser's workstation starts with every box as the opposite of the stored value.
    for (int n = 1; n <= 7; ++n) common::Session().options[n] = !c.stored;
    app::CreateAllWindows(conn_.get());
    for (int n = 1; n <= 7; ++n) Form54->optionBoxes[n]->setChecked(!c.stored);
    Form1->show();
    QApplication::processEvents();
    apptest::TypeLogIn("2", "1234");
    ASSERT_EQ(common::Session().jobCode, "2");
    ASSERT_FALSE(Form1->StaticText4->isEnabled()) << "no administration entry";
    ASSERT_TRUE(Form1->ActionList1->press(Qt::Key_F1));
    ASSERT_TRUE(Form29->isVisible());
    for (int n : {1, 3, 4, 5, 6, 7}) {
      EXPECT_EQ(Form54->optionBoxes[n]->isChecked(), c.stored) << "box " << n;
      EXPECT_EQ(common::Session().options[n], c.stored) << "option " << n;
    }
    EXPECT_EQ(common::Session().options[common::kRoundPayableTo500], c.stored);
    EXPECT_EQ(common::Session().options[common::kWarnStockBelowZero], c.stored);
    EXPECT_EQ(common::Session().options[common::kDispensingFocusOrder], c.stored);
    EXPECT_EQ(common::Session().options[2], !c.stored) << "F1 leaves the till's option alone";
    // Price change only with the management code: a dispenser's price fields are read-only.
    EXPECT_EQ(Form29->DBEdit64->isReadOnly(), c.stored);
    EXPECT_EQ(Form29->Edit238->isReadOnly(), c.stored);
    EXPECT_EQ(Form29->Edit258->isReadOnly(), c.stored);
    app::DestroyAllWindows();
    app::CreateAllWindows(conn_.get());
  }
}

// A new installation: the manager presses F4, returns two of a demonstration invoice's
// first line from the first store with a discount, and registers the return.
TEST_F(MainWindowTest, F4ReturnsGoodsOfADemonstrationInvoice) {
  Form1->show();
  QApplication::processEvents();
  apptest::TypeLogIn("1", "1234");
  ASSERT_FALSE(LoginPending);
  const qint64 cod1 = conn_->scalar("SELECT \"COD1\" FROM \"FA2-2\" WHERE \"RADEF\" = 1 ORDER BY \"NUMFA\"").toLongLong();
  auto sto1 = [&] { return conn_->scalar("SELECT \"STO1\" FROM \"D\" WHERE \"COD1\" = ?", {cod1}).toString(); };
  const double before = sto1().toDouble();

  auto focused = [] { return QApplication::focusWidget(); };
  auto key = [&](int k, QWidget* to = nullptr) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(to ? to : focused(), &press);
    QApplication::processEvents();
  };
  auto type = [&](const QString& text) {
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(focused(), &press);
    }
    QApplication::processEvents();
  };
  QApplication::setActiveWindow(Form1);
  key(Qt::Key_F4, Form1);
  ASSERT_TRUE(Form19->isVisible());
  QApplication::setActiveWindow(Form19);
  ASSERT_EQ(focused(), Form19->Edit10);
  type("5501");
  EXPECT_EQ(Form19->Edit9->text(), QStringLiteral("پخش البرز"));
  EXPECT_EQ(Form19->MaskEdit4->text(), "1403/01/20");
  for (int i = 0; i < 4; ++i) key(Qt::Key_Return);  // number, date, code, supplier
  ASSERT_EQ(focused(), Form19->DBGrid4);
  key(Qt::Key_Return);
  ASSERT_EQ(focused(), Form19->MaskEdit2);
  type("2");
  key(Qt::Key_Return);
  type("1");
  EXPECT_EQ(Form19->ComboBox1->currentText(), QStringLiteral("انبار1"));
  key(Qt::Key_Return);
  ASSERT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"BA\"").toInt(), 1);
  Form19->MaskEdit7->setFocus();
  type("1000");
  key(Qt::Key_Return);
  EXPECT_EQ(Form19->Edit17->text(), "23000");  // 2 × 12000 less 1000
  key(Qt::Key_F1);
  EXPECT_EQ(conn_->scalar("SELECT \"SHOMAR\" FROM \"BA2\"").toLongLong(), 1000);
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"BA2-2\" WHERE \"NUMFA\" = (SELECT \"NUMFA\" FROM \"BA2\")").toInt(), 1);
  EXPECT_DOUBLE_EQ(sto1().toDouble(), before - 2);
  EXPECT_EQ(conn_->scalar("SELECT \"BEDHKR\" FROM \"HESAAB\" WHERE \"SHOMAR\" = 1000 AND \"NOEFAC\" = ? AND \"SABT\" = ?",
                          {QStringLiteral("برگشت ازخريد"), QStringLiteral("بلاتکليف")})
                .toLongLong(),
            23000);
}

// The main window on either database, its windows created over the demonstration data.
class MainWindowEntriesTest : public testsupport::DatabaseTest {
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
  platform::FixedClock clock_;
  platform::ScopedClock useClock_{&clock_};
  bool created_ = false;
};

// F2 opens the calculations over the day's registered prescriptions: the month's
// technical fees, the best sellers listed and written to a workbook, the stock control
// with its four totals; the link "بروزرساني قيمتها" opens the price update over the
// main window, which it disables until the update window goes.
TEST_P(MainWindowEntriesTest, F2CalculatesAndThePriceLinkOpensThePriceUpdate) {
  Form1->show();
  QApplication::processEvents();
  ASSERT_NO_FATAL_FAILURE(apptest::LogIn());
  const QString today = Form1->Edit2->text();
  const qint64 a = conn().scalar("SELECT MIN(\"COD1\") FROM \"D\"").toLongLong();
  const qint64 b = conn().scalar("SELECT MAX(\"COD1\") FROM \"D\"").toLongLong();
  // Today's three free prescriptions, registered as F1 registers them, at 1,000 rials a
  // unit: the technical fees of their drug sums are 12,000 above 2,500 rials, 8,000 below
  // 1,500 and 5,000 between.
  {
    using dispensing::header::FeeSetting;
    dispensing::header::FeeSettings fees;
    for (int k = 0; k < dispensing::header::kFeeSettingCount; ++k) fees.set(static_cast<FeeSetting>(k), QStringLiteral("0"));
    const std::pair<FeeSetting, const char*> values[] = {{FeeSetting::kMEGHDA, "1500"}, {FeeSetting::kDR1, "2500"},
                                                         {FeeSetting::kKAMTAR, "8000"}, {FeeSetting::kHAGHT, "5000"},
                                                         {FeeSetting::kBESHTA, "12000"}};
    for (const auto& [k, v] : values) fees.set(k, QString::fromLatin1(v));
    fees.set(FeeSetting::kDRGSTO, dispensing::header::kPharmacyRegular);
    fees.set(FeeSetting::kASSAAT, QStringLiteral("08:00"));
    fees.set(FeeSetting::kTASAAT, QStringLiteral("20:00"));
    ASSERT_EQ(dispensing::header::StoreFeeSettings(conn(), fees), QString());
  }
  for (const auto& [cod1, count] : {std::pair{a, "3"}, std::pair{b, "1"}, std::pair{a, "2"}})
    ASSERT_NE(testsupport::RegisterSale(conn(), {QStringLiteral("نسخه آزاد"), today, "10:00:00", {{cod1, count, 1000}}}), 0);
  auto type = [](QWidget* field, const QString& text) {
    field->setFocus();
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(field, &press);
    }
  };
  auto key = [](QWidget* to, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
    QApplication::processEvents();
  };
  const QString monthStart = today.left(8) + "01";

  QApplication::setActiveWindow(Form1);
  key(Form1, Qt::Key_F2);
  ASSERT_TRUE(Form126->isVisible());
  EXPECT_TRUE(Form1->isEnabled());
  EXPECT_EQ(Form126->MaskEdit2->text(), today);
  EXPECT_EQ(Form126->MaskEdit8->text(), today);

  Form126->Button1->click();
  type(Form126->MaskEdit1, monthStart);
  key(Form126->MaskEdit1, Qt::Key_Return);
  key(Form126->MaskEdit2, Qt::Key_Return);
  EXPECT_EQ(Form126->DBEdit1->text(), "25000");

  Form126->Button2->click();
  Form126->Edit1->selectAll();
  type(Form126->Edit1, "10");
  key(Form126->Edit1, Qt::Key_Return);
  type(Form126->MaskEdit3, monthStart);
  Form126->Button7->click();
  ASSERT_EQ(Form126->DBGrid1->rowCount(), 2);
  EXPECT_EQ(Form126->DBGrid1->item(0, 0)->text(), QString::number(a));
  EXPECT_EQ(Form126->DBGrid1->item(0, 4)->text(), "5");
  QTemporaryDir dir;
  TForm126::chooseFolder = [&](QWidget*) { return dir.path(); };
  Form126->Button17->click();
  TForm126::chooseFolder = {};
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("فروش.xlsx"))));
  EXPECT_EQ(testsupport::AnswerMessages().size(), 1);  // where the file went

  Form126->Button4->click();
  type(Form126->MaskEdit7, monthStart);
  QEventLoop loop;
  QObject::connect(Form126, &TForm126::stockControlFinished, &loop, &QEventLoop::quit);
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  Form126->Button11->click();
  if (Form126->stockControlRunning()) loop.exec();
  ASSERT_FALSE(Form126->stockControlRunning());
  EXPECT_EQ(Form126->DBGrid3->rowCount(), 2);
  EXPECT_EQ(Form126->Label21->text(), QStringLiteral("سود فروش: 6000"));  // nothing bought in the period
  for (QLabel* total : {Form126->Label19, Form126->Label20, Form126->Label25})
    EXPECT_TRUE(total->text().back().isDigit()) << total->text().toStdString();
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  Form126->Button5->click();
  EXPECT_FALSE(Form126->isVisible());

  // The link: the price update over the disabled main window; Esc closes it.
  ASSERT_TRUE(Form1->Label22->isEnabled());
  const QPoint at = Form1->Label22->rect().center();
  QMouseEvent press(QEvent::MouseButtonPress, at, Form1->Label22->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, Form1->Label22->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Form1->Label22, &press);
  QApplication::sendEvent(Form1->Label22, &release);
  ASSERT_TRUE(Form130->isVisible());
  EXPECT_FALSE(Form1->isEnabled());
  EXPECT_TRUE(Form130->isEnabled());
  key(Form130, Qt::Key_Escape);
  EXPECT_FALSE(Form130->isVisible());
  EXPECT_TRUE(Form1->isEnabled());
}

// Every entry of the main window opens its screen in front of it, with the keyboard: once
// the keyboard's later tries to go back have passed (those due within 400 ms), the active
// window is another than the main window, also for a screen already open behind it.  The
// entries are walked as the window lists them, so an entry added later is held to it too.
TEST_P(MainWindowEntriesTest, EveryEntryOpensItsScreenInFrontWithTheKeyboard) {
  Form1->show();
  QApplication::processEvents();
  ASSERT_NO_FATAL_FAILURE(apptest::LogIn());
  // What the click started and is due within `ms` done, as soon as it is.
  const auto pump = [](int ms) { testsupport::Settle(ms); };
  pump(400);
  int opened = 0;
  for (int i = 0; i < app::kMainEntryCount; ++i) {
    if (!Form1->entryCaptions[i]->isEnabled()) continue;
    SCOPED_TRACE(Form1->entryButtons[i]->text().toStdString());
    for (const char* round : {"first", "again, behind the main window"}) {
      SCOPED_TRACE(round);
      QApplication::setActiveWindow(Form1);
      pump(50);
      ASSERT_EQ(QApplication::activeWindow(), Form1);
      Form1->entryButtons[i]->click();
      pump(400);
      QWidget* active = QApplication::activeWindow();
      EXPECT_TRUE(active && active != Form1 && active->isVisible())
          << (active ? active->objectName().toStdString() : "none");
      testsupport::AnswerMessages();
    }
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != Form1 && w->isVisible()) w->hide();
    ++opened;
  }
  EXPECT_GE(opened, 8) << "the manager's entries";
}

INSTANTIATE_TEST_SUITE_P(Backends, MainWindowEntriesTest, testsupport::AllBackends(), testsupport::BackendName);

TEST_F(MainWindowTest, ALostConnectionIsOpenedAgainWithTheLoginMark) {
  Form1->show();
  QApplication::processEvents();
  apptest::TypeLogIn("1", "1234");
  ASSERT_TRUE(Form8->loginService().loggedIn());
  conn_->database().close();  // the database goes away under the program
  EXPECT_FALSE(common::Guarded(Form1, [&] { conn_->scalar("SELECT COUNT(*) FROM \"u\""); }));
  EXPECT_TRUE(conn_->isLost());
  // One window says the last work was not stored and asks; "تلاش دوباره" reconnects.
  int shown = 0, lost = 0;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    std::vector<common::MessageWindow*> visible;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) visible.push_back(m);
    shown = std::max(shown, int(visible.size()));
    for (common::MessageWindow* m : visible)
      if (m->objectName() == QLatin1String("ConnectionLost") && m->BitBtn2 &&
          m->BitBtn1->text() == QStringLiteral("تلاش دوباره")) {
        ++lost;
        m->BitBtn1->click();
      }
  });
  answer.start(10);
  QApplication::processEvents();  // the failed action has unwound: the program asks
  answer.stop();
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(shown, 1) << "no other window at the same time";
  EXPECT_FALSE(conn_->isLost());
  EXPECT_TRUE(conn_->isOpen());
  EXPECT_TRUE(Form8->loginService().loggedIn());
  EXPECT_TRUE(Form1->isVisible()) << "the session goes on";
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"u\" WHERE \"username\" = '1'").toInt(), 1);
  QApplication::processEvents();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<common::MessageWindow*>(w)) EXPECT_FALSE(m->isVisible()) << "none left open";
}

TEST_F(MainWindowTest, TheTillLoadsItsTwoOptions) {
  app::StoreOption(*conn_, 2, true);
  app::StoreOption(*conn_, 5, true);
  app::StoreOption(*conn_, 3, true);
  Form54->loadForTill();
  EXPECT_TRUE(Form54->CheckBox2->isChecked());
  EXPECT_TRUE(Form54->CheckBox5->isChecked());
  EXPECT_FALSE(Form54->CheckBox3->isChecked()) << "the till loads only its own two";
}

TEST_F(MainWindowTest, ServicePanelTogglesAndKeepsItsSwitches) {
  EXPECT_FALSE(Form1->Panel3->isVisible());
  Form1->show();
  Form1->Edit44DblClick();
  EXPECT_TRUE(Form1->Panel3->isVisible());
  Form1->CheckBox11->setChecked(true);
  Form1->Edit44DblClick();
  EXPECT_FALSE(Form1->Panel3->isVisible());
  EXPECT_TRUE(Form1->CheckBox11->isChecked());
}

}  // namespace
