// The shared connection ends under an open dispensing screen (a server restart, a dropped
// network): one Persian window tells it and asks to retry or leave, also when the server is
// back at once; nothing else raises a box of its own meanwhile, and the screen works again
// afterwards.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QTimer>

#include "tests/support/goods_rows.h"
#include "app/core/login.h"
#include "app/modules.h"
#include "app/start.h"
#include "app/session_globals.h"
#include "app/tform1.h"
#include "app/tform8.h"
#include "clinic/tform98.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "db/main_connection.h"
#include "db/session_hold.h"
#include "db/tables.h"
#include "dispensing/archive/core/archive_texts.h"
#include "dispensing/archive/core/edit_lock.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/tform29.h"
#include "hospital/sheet/core/sheet_edit.h"
#include "hospital/sheet/tform38.h"
#include "purchases/core/entry_rules.h"
#include "purchases/core/invoice_edit.h"
#include "purchases/core/purchase_lines.h"
#include "purchases/tform5.h"
#include "returns/core/return_lines.h"
#include "returns/tform19.h"
#include "transfers/core/transfer_lines.h"
#include "transfers/tform15.h"
#include "till/tform53.h"
#include "tests/app/log_in.h"
#include "tests/support/message_windows.h"
#include "tests/support/registered_prescription.h"
#include "tests/support/test_db.h"
#include "tests/support/pump.h"

namespace {

using namespace dispensing::header;

const QString kSaleType = QStringLiteral("بيمه آزمون قطع ارتباط");

class LostConnectionTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override { return app::AllMigrations(); }
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    app::SeedDemo(conn());
    app::CreateAllWindows(conn_.get());
    windows_ = true;
    common::Session().userId = 7;
    common::Session().operatorName = QStringLiteral("رضا کريمي");
    common::Session().options = {};
    common::Session().pharmacyKind = kPharmacyRegular;
    common::Session().nightFlag = false;
    FeeSettings s;
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kDR1, "100000"}, {FeeSetting::kKAMTAR, "5000"},
        {FeeSetting::kBESHTA, "10000"},  {FeeSetting::kHAGHT, "7000"}, {FeeSetting::kCAHGFN, "0"},
        {FeeSetting::kCAFOTC, "0.1"},    {FeeSetting::kOTC, "50000"},  {FeeSetting::kB39, "0"},
        {FeeSetting::kB3, "30000"},      {FeeSetting::kB6, "40000"},   {FeeSetting::kB9, "50000"}};
    for (const auto& [k, v] : values) s.set(k, QString::fromLatin1(v));
    ASSERT_EQ(StoreFeeSettings(conn(), s), QString());
    db::InsertRow(conn(), "CNOEFR",
                  {{"NOF", kSaleType}, {"S", "70"}, {"S1", "30"}, {"PRDAHK", QStringLiteral("بيمه شده")}, {"CODAKH", 87}});
    drug = testsupport::InsertGoods(conn(),
                         {{"NAME1", "AMOXI-LOST"}, {"GROHKA", "دارو"}, {"USABLE", "دارد"}, {"SUPDRU", "10"}},
                         QStringLiteral("COD1"))
               .toLongLong();
    form = Form29;
    form->resize(1200, 800);
    OpenDispensingScreen();
    QApplication::setActiveWindow(form);
    pump(50);
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    // A case skipped for want of its database made no windows.
    if (windows_) app::DestroyAllWindows();
    common::Session() = {};
  }
  bool windows_ = false;
  static void pump(int ms) {
    testsupport::PumpFor(ms);
  }
  // Ends the program's connection from another one, as a server restart does.
  void loseConnection() {
    if (conn().dialect().isPostgres()) {
      auto killer = testdb_->connect();
      const qint64 pid = conn().scalar("SELECT pg_backend_pid()").toLongLong();
      ASSERT_TRUE(killer->scalar("SELECT pg_terminate_backend(?)", {pid}).toBool());
      for (int i = 0; i < 500 && killer->scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?", {pid}).toInt() > 0;
           ++i)
        usleep(10000);
    } else {
      conn().database().close();
    }
  }
  int rows(const char* table) { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt(); }

  TForm29* form = nullptr;
  qint64 drug = 0;
};

TEST_P(LostConnectionTest, OneWindowTheClockRaisesNoneAndTheScreenRegistersOnceAfterwards) {
  const int boxesBefore = common::ErrorBoxesShown();
  form->DBGrid9->setVisible(true);
  loseConnection();

  // The one window, answered "تلاش دوباره" once the clock has ticked under it three times.
  const char* const ticks[] = {"10:00:01", "10:00:05", "10:00:09"};
  int ticked = 0, windowsSeen = 0, mostShown = 0;
  bool modal = false;
  QString sentence, retryCaption, exitCaption;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    common::MessageWindow* lost = nullptr;
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) {
        ++shown;
        if (m->objectName() == QLatin1String("ConnectionLost")) lost = m;
      }
    mostShown = std::max(mostShown, shown);
    if (!lost) return;
    if (ticked < 3) {
      form->Edit11->setText(QLatin1String(ticks[ticked++]));
      return;
    }
    ++windowsSeen;
    sentence = lost->Label1->text();
    retryCaption = lost->BitBtn1->text();
    exitCaption = lost->BitBtn2 ? lost->BitBtn2->text() : QString();
    modal = QApplication::activeModalWidget() == lost;
    lost->BitBtn1->click();
  });
  answer.start(20);
  // The clock finds the connection gone.
  form->Edit11->setText(QStringLiteral("09:59:59"));
  form->Edit11->setText(QStringLiteral("10:00:01"));
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 15000 && (windowsSeen == 0 || db::MainConnectionLost())) pump(20);
  answer.stop();
  pump(100);

  EXPECT_EQ(windowsSeen, 1);
  EXPECT_EQ(ticked, 3) << "the clock ran while the window was up";
  EXPECT_EQ(mostShown, 1) << "no other message window came up";
  EXPECT_EQ(common::ErrorBoxesShown(), boxesBefore) << "no error box of a handler's own";
  EXPECT_EQ(sentence, QStringLiteral("ارتباط با بانک اطلاعاتي قطع شد و آخرين کار ثبت نشد."));
  EXPECT_EQ(retryCaption, QStringLiteral("تلاش دوباره"));
  EXPECT_EQ(exitCaption, QStringLiteral("خروج"));
  EXPECT_TRUE(modal) << "the screens behind take no keys until it is answered";
  ASSERT_FALSE(conn().isLost());

  // The screen registers again, exactly once.
  const int before = rows("C2");
  form->Edit214->setFocus();
  form->Edit214Enter();
  form->Edit214->setText(QStringLiteral("87"));
  form->Edit214KeyPress(Qt::Key_Return);
  ASSERT_EQ(form->Edit47->text(), kSaleType);
  form->Edit9->setText(QStringLiteral("علي"));
  form->Edit54->setText(QStringLiteral("رضايي"));
  form->MaskEdit18->setText(QStringLiteral("0012345679"));
  form->MaskEdit19->setText(QStringLiteral("3"));
  db::InsertRow(conn(), "C",
                {{"OPRUID", 7}, {"OPRATO", "رضا کريمي"}, {"RADEF", 1}, {"COD1", drug}, {"NAME1", "AMOXI-LOST"},
                 {"NAMBER", "1"}, {"SALTOT", 60000}, {"SAHMSA", 42000}, {"SAHMBE", 18000}, {"AKHTEL", 0},
                 {"SATOTM", "0"}, {"GROHKA", "دارو"}, {"ARTICL", dispensing::kInsured}});
  form->recomputeTotals();
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  pump(50);
  EXPECT_EQ(rows("C2"), before + 1);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C22\" WHERE \"COD1\" = ?", {drug}).toInt(), 1);
}

// The dispensing screen left open behind the main window; the connection lost under the
// main window and «تلاش دوباره» answered; F1 pressed at once: some 400 ms later, once the
// keyboard's later tries to go back to the main window have passed, the dispensing screen
// is the active window with the keyboard in its quick code, and typed keys reach it.
TEST_P(LostConnectionTest, TheDispensingScreenOpenedAfterTheRetryHasTheKeyboard) {
  Form1->show();
  pump(50);
  ASSERT_NO_FATAL_FAILURE(apptest::LogIn());
  pump(400);  // the login window's keyboard given back
  // The operator clicks the main window.
  QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), Form1->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Form1, &click);
  QApplication::setActiveWindow(Form1);
  pump(100);
  ASSERT_TRUE(form->isVisible());
  ASSERT_EQ(QApplication::activeWindow(), Form1)
      << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
  loseConnection();

  QElapsedTimer sinceRetry, sinceF1;
  QTimer pressF1;
  QObject::connect(&pressF1, &QTimer::timeout, [&pressF1, &sinceF1] {
    QWidget* active = QApplication::activeWindow();
    if (!active) return;
    pressF1.stop();
    sinceF1.start();
    // Through the window, as the window system delivers a key: the program sees it
    // pressed before the window's focused field gets it.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(active->windowHandle(), &f1);
  });
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w);
          m && m->isVisible() && m->objectName() == QLatin1String("ConnectionLost")) {
        m->BitBtn1->click();
        sinceRetry.start();
        // F1 pressed right after the answer.  As a keyboard does, it reaches the window
        // that has the keyboard, once the window system has given it to one.
        QTimer::singleShot(30, Form1, [&pressF1] { pressF1.start(5); });
        return;
      }
  });
  answer.start(20);
  // Something on the main window runs into the loss.
  EXPECT_FALSE(common::Guarded(Form1, [&] { conn().scalar("SELECT COUNT(*) FROM \"u\""); }));
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 15000 && (!sinceRetry.isValid() || db::MainConnectionLost())) pump(20);
  answer.stop();
  ASSERT_TRUE(sinceRetry.isValid()) << "the loss was asked about";
  ASSERT_FALSE(conn().isLost());
  // The keys typed while the connection is opened again come after it (the reconnect may
  // take longer than the keyboard's later tries): the screen is looked at some 400 ms
  // after F1.
  t.restart();
  while (t.elapsed() < 15000 && (!sinceF1.isValid() || sinceF1.elapsed() < 400)) pump(10);
  ASSERT_TRUE(sinceF1.isValid()) << "no window took the keyboard for F1";

  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(QApplication::activeWindow(), form)
      << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
  EXPECT_EQ(QApplication::focusWidget(), form->Edit214)
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
  for (const char* k : {"8", "7"}) {
    QKeyEvent press(QEvent::KeyPress, k[0] == '8' ? Qt::Key_8 : Qt::Key_7, Qt::NoModifier, QString::fromLatin1(k));
    if (QWidget* w = QApplication::focusWidget()) QApplication::sendEvent(w, &press);
  }
  EXPECT_EQ(form->Edit214->text().toStdString(), "87");
}

// "خروج" in the window of the loss leaves the program without opening the connection again.
TEST_P(LostConnectionTest, ExitLeavesWithoutOpeningTheConnectionAgain) {
  loseConnection();
  int windows = 0;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w);
          m && m->isVisible() && m->objectName() == QLatin1String("ConnectionLost") && m->BitBtn2) {
        ++windows;
        m->BitBtn2->click();
        return;
      }
  });
  answer.start(20);
  form->Edit11->setText(QStringLiteral("09:59:59"));
  form->Edit11->setText(QStringLiteral("10:00:01"));
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 5000 && windows == 0) pump(20);
  pump(200);
  answer.stop();
  EXPECT_EQ(windows, 1);
  EXPECT_FALSE(conn().database().isOpen()) << "the connection was opened again after the user chose to leave";
}

// A line stored while the connection went down is in the work table but not on the grid
// (the grid was read before, or could not be read while the connection was gone): after
// "تلاش دوباره" the grid and the totals strip show the operator's work rows as stored, so
// entering the item again is not needed and the totals agree with the lines.
TEST_P(LostConnectionTest, TheLinesAndTheTotalsAreReadAgainAfterTheReconnect) {
  form->Edit214->setFocus();
  for (const char* k : {"8", "7"}) {
    QKeyEvent press(QEvent::KeyPress, k[0] == '8' ? Qt::Key_8 : Qt::Key_7, Qt::NoModifier, QString::fromLatin1(k));
    QApplication::sendEvent(form->Edit214, &press);
  }
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(form->Edit214, &enter);
  pump(50);
  ASSERT_EQ(form->Edit47->text(), kSaleType);
  db::InsertRow(conn(), "C",
                {{"OPRUID", 7}, {"OPRATO", "رضا کريمي"}, {"RADEF", 1}, {"COD1", drug}, {"NAME1", "AMOXI-LOST"},
                 {"NAMBER", "1"}, {"SALTOT", 60000}, {"SAHMSA", 42000}, {"SAHMBE", 18000}, {"AKHTEL", 0},
                 {"SATOTM", "0"}, {"GROHKA", "دارو"}, {"ARTICL", dispensing::kInsured}});
  ASSERT_EQ(form->ADOQuery24->recordCount(), 0) << "the grid has not read the line";

  loseConnection();
  int windows = 0;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w);
          m && m->isVisible() && m->objectName() == QLatin1String("ConnectionLost")) {
        ++windows;
        m->BitBtn1->click();
        return;
      }
  });
  answer.start(20);
  form->Edit11->setText(QStringLiteral("09:59:59"));
  form->Edit11->setText(QStringLiteral("10:00:01"));
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 15000 && (windows == 0 || db::MainConnectionLost())) pump(20);
  answer.stop();
  pump(100);

  ASSERT_EQ(windows, 1);
  ASSERT_FALSE(conn().isLost());
  EXPECT_EQ(form->ADOQuery24->recordCount(), 1) << "the grid shows the stored line";
  ASSERT_TRUE(form->ShownTotals.has_value());
  EXPECT_EQ(form->ShownTotals->lineCount, 1) << "the totals are those of the lines shown";
}

// Every open document screen, as the dispensing screen above: a work row stored while its
// grid did not read it (the connection went down as the grid was read again) is shown
// once the connection is back, and the totals beside the grid agree with the rows.  The
// till's list likewise shows a prescription registered meanwhile.
TEST_P(LostConnectionTest, EveryOpenScreenReadsItsRowsAgainAfterAReconnect) {
  const QString op = QStringLiteral("رضا کريمي");
  common::Session().today = QStringLiteral("1403/08/20");
  struct Screen {
    const char* name;
    std::function<QWidget*()> open;   // as its entry in the main window opens it
    std::function<void()> store;      // a row the screen's grid has not read
    std::function<int()> rows;        // the rows the grid shows
    std::function<QString()> total;   // the totals field beside the grid, where it has one
    QString expectedTotal;
  };
  const Screen screens[] = {
      {"purchase", [] { Form5->openFromMainWindow(); return static_cast<QWidget*>(Form5); },
       [&] {
         purchases::LineEntry e;
         e.cod1 = drug;
         e.count = *purchases::ParseCount(QStringLiteral("2"));
         e.unitPrice = 500;
         e.lineTotal = purchases::LineTotal(e.count, 500);
         e.destination = purchases::Destination::kPharmacy;
         ASSERT_TRUE(purchases::AddLine(conn(), {7, op}, e).added());
       },
       [] { return Form5->ADOQuery3->recordCount(); }, [] { return Form5->DBEdit9->text(); }, QStringLiteral("1000")},
      {"supplier return", [] { Form19->openFromMainWindow(); return static_cast<QWidget*>(Form19); },
       [&] {
         ASSERT_EQ(returns::AddReturnLine(conn(), {7, op},
                                          {drug, QStringLiteral("1"), QStringLiteral("500"), QString(),
                                           QStringLiteral("داروخانه"), QStringLiteral("پخش البرز"), QStringLiteral("R-1")})
                       .status,
                   returns::AddLineStatus::kAdded);
       },
       [] { return Form19->ADOQuery3->recordCount(); }, [] { return Form19->DBEdit9->text(); }, QStringLiteral("500")},
      {"transfer", [] { Form15->openFromMainWindow(); return static_cast<QWidget*>(Form15); },
       [&] {
         ASSERT_EQ(transfers::AddTransferLine(conn(), {7, op},
                                              {drug, QStringLiteral("1"), QStringLiteral("داروخانه"), QStringLiteral("انبار1")})
                       .status,
                   transfers::AddLineStatus::kAdded);
       },
       [] { return Form15->ADOQuery3->recordCount(); }, [] { return Form15->DBEdit10->text(); }, QStringLiteral("1")},
      {"clinic services",
       [] {
         Form98->show();
         Form98->showBilling();
         return static_cast<QWidget*>(Form98);
       },
       [&] {
         db::InsertRow(conn(), "P",
                       {{"OPRUID", 7}, {"a9", QStringLiteral("بيمه")}, {"BAHATOTAL", 90000}, {"SAHMSAZMAN", 63000},
                        {"SAHMBEMHSHODE", 27000}, {"b1", 0}});
       },
       [] { return Form98->ADOQuery2->recordCount(); }, [] { return Form98->Edit1->text(); }, QStringLiteral("90000")},
      {"hospital sheet", [] { Form38->openFromMainWindow(); return static_cast<QWidget*>(Form38); },
       [&] {
         db::InsertRow(conn(), "AA", {{"OPRUID", 7}, {"OPRATO", op}, {"COD1", drug}, {"RADEF", 1}, {"NAMBER", "1"}});
       },
       [] { return Form38->ADOQuery28->isOpen() ? Form38->ADOQuery28->recordCount() : 0; }, nullptr, QString()},
      {"till", [] { Form53->openFromMainWindow(); return static_cast<QWidget*>(Form53); },
       [&] {
         testsupport::RegisterWaitingPrescription(conn(), 5001, 14000, common::Session().today);
       },
       [] { return Form53->ADOQuery1->isOpen() ? Form53->ADOQuery1->recordCount() : 0; },
       [] { return Form53->ADOQuery1->isOpen() && Form53->ADOQuery1->recordCount() > 0
                       ? Form53->ADOQuery1->text(QStringLiteral("GHABEL")) : QString(); },
       QStringLiteral("14000")},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    QWidget* window = s.open();
    pump(50);
    ASSERT_TRUE(window->isVisible());
    ASSERT_EQ(s.rows(), 0);
    s.store();
    ASSERT_EQ(s.rows(), 0) << "the grid has not read the row";

    loseConnection();
    app::LoginService login(conn());
    int asked = 0;
    ASSERT_EQ(app::ReconnectSession(conn(), login, [&](const QString&) { return ++asked < 3; }),
              app::ReconnectOutcome::Resumed);
    pump(50);
    EXPECT_EQ(s.rows(), 1) << "the grid shows the stored row";
    if (s.total) EXPECT_EQ(s.total(), s.expectedTotal) << "the totals are those of the rows shown";
    window->hide();
  }
}

// The kinds of document hold a screen keeps on the shared connection, each as a table row:
// how one is made and taken (by a named holder), and whether a refusal names the holder.
struct HoldKind {
  const char* name;
  std::function<std::unique_ptr<db::SessionHold>(db::Connection&)> make;
  std::function<QString(db::SessionHold&, qint64 number, const QString& holder)> take;
  std::function<qint64(db::SessionHold&)> held;
  bool namesHolder = false;
};

std::vector<HoldKind> HoldKinds() {
  using dispensing::archive::PrescriptionEditLock;
  auto document = [](const char* name, std::function<goods::DocumentEditHold*(db::Connection&)> make) {
    return HoldKind{name, [make](db::Connection& c) { return std::unique_ptr<db::SessionHold>(make(c)); },
                    [](db::SessionHold& h, qint64 n, const QString&) {
                      return static_cast<goods::DocumentEditHold&>(h).tryAcquire(n);
                    },
                    [](db::SessionHold& h) { return static_cast<goods::DocumentEditHold&>(h).heldNumber(); }};
  };
  return {
      HoldKind{"Prescription", [](db::Connection& c) { return std::make_unique<PrescriptionEditLock>(c); },
               [](db::SessionHold& h, qint64 n, const QString& holder) {
                 return static_cast<PrescriptionEditLock&>(h).tryAcquire(n, holder);
               },
               [](db::SessionHold& h) { return static_cast<PrescriptionEditLock&>(h).heldNumber(); }, true},
      document("PurchaseInvoice", [](db::Connection& c) { return new purchases::PurchaseEditLock(c); }),
      document("HospitalSheet",
               [](db::Connection& c) { return new goods::DocumentEditHold(c, hospital::SheetEditHoldKind()); }),
  };
}

// A document held when the connection ends: the reconnect takes the hold again before
// work goes on, so a second workstation is refused afterwards; when the second took it
// while the first was cut off (possible only on PostgreSQL, where the hold died with the
// session; SQLite's file locks stay with the program), the first reports in Persian
// that it cannot, and holds nothing.
TEST_P(LostConnectionTest, DocumentHoldsAreTakenAgainAfterAReconnect) {
  constexpr qint64 kNumber = 8;
  const QString first = QStringLiteral("رضا کريمي - ايستگاه 1"), second = QStringLiteral("مريم احمدي - ايستگاه 2");
  const bool postgres = conn().dialect().isPostgres();
  for (const HoldKind& kind : HoldKinds()) {
    for (const bool otherFirst : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (otherFirst ? ": the other tries while cut off" : ": the other tries after"));
      std::unique_ptr<db::SessionHold> mine = kind.make(conn());
      ASSERT_EQ(kind.take(*mine, kNumber, first), QString());
      auto station = testdb_->connect();
      std::unique_ptr<db::SessionHold> theirs = kind.make(*station);
      const QString refusedThere = kind.take(*theirs, kNumber, second);
      ASSERT_FALSE(refusedThere.isEmpty()) << "held here: refused there";

      loseConnection();
      QString tried;
      if (otherFirst) tried = kind.take(*theirs, kNumber, second);
      app::LoginService login(conn());
      int asked = 0;
      ASSERT_EQ(app::ReconnectSession(conn(), login, [&](const QString&) { return ++asked < 3; }),
                app::ReconnectOutcome::Resumed);
      if (!otherFirst) tried = kind.take(*theirs, kNumber, second);

      if (otherFirst && postgres) {
        EXPECT_EQ(tried, QString()) << "the first hold died with its session";
        EXPECT_EQ(kind.held(*mine), -1) << "the other's now: nothing held here";
        const QString refusedHere = kind.namesHolder ? dispensing::archive::kPrescriptionInEditMessage.arg(second) : refusedThere;
        EXPECT_EQ(mine->lostMessage(), db::HoldLostMessage(refusedHere));
        EXPECT_EQ(kind.take(*mine, kNumber, first), refusedHere) << "taken again later: refused while the other holds it";
      } else {
        EXPECT_EQ(tried, refusedThere) << "the hold was taken back before work went on";
        EXPECT_EQ(kind.held(*mine), kNumber);
        EXPECT_EQ(mine->lostMessage(), QString());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, LostConnectionTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
