// The health-record window beside the dispensing screen, on the simulator: the fetch by
// health id with its items, the drug chosen into the goods search, the line stored once
// with the sale line's shares when the dispensing screen registers it (never for a line
// refused or an ordinary one), the hand-back of the patient, the save's identifiers and
// the archive; and the header's gender code and its two clears.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QThread>
#include <QWindow>

#include "app/core/login.h"
#include "app/modules.h"
#include "common/core/money.h"
#include "common/core/session.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "db/tables.h"
#include "dispensing/core/sale_types.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/tform29.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/healthrecord/core/header_fields.h"
#include "eprescription/healthrecord/core/schema.h"
#include "eprescription/healthrecord/core/simulator.h"
#include "eprescription/healthrecord/tform143.h"
#include "goods/core/upkeep_schema.h"
#include "tests/dispensing/dispensing_fixture.h"
#include "tests/support/control_snapshot.h"
#include "tests/support/counter_keys.h"
#include "tests/support/persian_headings.h"

namespace {

namespace hr = eprescription::healthrecord;
namespace st = dispensing::sale_type;

// Answers every message window showing and returns their texts: a question with Enter
// (its default answer) or with "بله" where yes is asked for, a message with its button.
QStringList AnswerMessages(bool yes = false) {
  QStringList texts;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) {
      texts << m->Label1->text();
      if (yes || !m->BitBtn2) {
        m->BitBtn1->click();
      } else {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(m, &enter);
      }
    }
  QApplication::processEvents();
  return texts;
}

void Settle() {
  for (int round = 0; round < 20; ++round) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The window alone: its header's rules need no database.
class HealthRecordHeader : public ::testing::Test {
 protected:
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::MessageWindow*>(w)) delete w;
  }
  hr::Simulator sim;
  hr::TForm143 window{nullptr, &sim};
  QLineEdit* f(const char* name) { return window.headerField(QLatin1String(name)); }
};

TEST_F(HealthRecordHeader, TheGenderTextSetsItsCodeAndAnyOtherTextLeavesIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"مرد", "1"}, {"زن", "2"}, {"دوجنسي/ نامشخص", "3"}, {"زن ", "3"}, {"male", "3"}, {"", "3"}, {"مرد", "1"}};
  for (const auto& [text, code] : cases) {
    f("Edit57")->setText(QString::fromUtf8(text));
    EXPECT_EQ(f("Edit65")->text(), QLatin1String(code)) << text;
  }
}

TEST_F(HealthRecordHeader, ResetKeepsTheDatesPostalCodeAndIdWhileTheSecondClearKeepsTheIdentifiers) {
  auto fill = [&] {
    for (const QString& name : hr::ClearFields() + hr::ResetFields())
      if (QLineEdit* e = window.headerField(name)) e->setText(name);
    window.Memo3->setPlainText(QStringLiteral("تهران"));
    f("Edit233")->setText("5000");  // the dispenser's own: neither clear touches it
  };
  fill();
  window.Button51->click();
  for (const char* kept : {"Edit217", "Edit229", "Edit230", "Edit228", "Edit246", "Edit227", "Edit202", "Edit239",
                           "Edit240", "Edit241", "Edit242", "Edit243"})
    EXPECT_EQ(f(kept)->text(), QLatin1String(kept));
  for (const char* gone : {"Edit52", "Edit57", "Edit65", "Edit61", "Edit67", "Edit68", "Edit79", "Edit91", "Edit58",
                           "Edit110", "Edit111"})
    EXPECT_EQ(f(gone)->text(), QString()) << gone;
  EXPECT_TRUE(window.Memo3->toPlainText().isEmpty());
  EXPECT_EQ(f("Edit233")->text(), "5000");

  fill();
  window.Button60->click();
  for (const char* kept : {"Edit58", "Edit110", "Edit111"}) EXPECT_EQ(f(kept)->text(), QLatin1String(kept));
  for (const char* gone : {"Edit52", "Edit217", "Edit229", "Edit228", "Edit202", "Edit243", "Edit91"})
    EXPECT_EQ(f(gone)->text(), QString()) << gone;
  EXPECT_EQ(f("Edit233")->text(), "5000");
}

TEST_F(HealthRecordHeader, TheDatesZerosTheHealthIdAndThePanelsPlace) {
  const std::pair<const char*, const char*> dates[] = {
      {"1403/09/05", "1403/ 9/ 5"}, {"1403/10/20", "1403/10/20"}, {"1403/01", "1403/ 1"}, {"", ""}};
  for (const auto& [date, shown] : dates) {
    f("Edit91")->setText(QLatin1String(date));
    window.Button56->click();
    EXPECT_EQ(f("Edit91")->text(), QLatin1String(shown));
  }
  window.Edit22->setText(hr::kDemoHealthId);
  window.Button59->click();
  EXPECT_EQ(f("Edit202")->text(), hr::kDemoHealthId);
  window.show();
  window.Button34->click();
  ASSERT_TRUE(window.Panel7->isVisible());
  EXPECT_EQ(window.Panel7->x(), 0);
  window.Button43->click();
  EXPECT_EQ(window.Panel7->x(), qMin(528, window.Panel7->parentWidget()->width() - window.Panel7->width()));
  window.Button43->click();
  EXPECT_EQ(window.Panel7->x(), 0);
  window.Button40->click();
  EXPECT_FALSE(window.Panel7->isVisible());
}

TEST_F(HealthRecordHeader, TheCouncilLookUpShowsThePhysicianOrTheServicesRefusal) {
  window.Edit237->setText(hr::kDemoCouncilNumber);
  window.Button55->click();
  QStringList shown = AnswerMessages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith("FirstName: ")) << shown[0].toStdString();
  window.Edit237->setText("99999");
  window.Button55->click();
  EXPECT_EQ(AnswerMessages(), QStringList{hr::kUnknownProvider});
}

// The dispensing screen with the window beside it, connected as the program connects them.
class HealthRecordWindow : public dispensingtest::DispensingDb {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 goods::GoodsUpkeepMigrations(), dispensing::DispensingMigrations(),
                                 dispensing::header::DispensingHeaderMigrations(),
                                 eprescription::journal::JournalMigrations(), hr::HealthRecordMigrations()});
  }
  void SetUp() override {
    DispensingDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    {
      using dispensing::header::FeeSetting;
      dispensing::header::FeeSettings fees;
      for (int i = 0; i < dispensing::header::kFeeSettingCount; ++i) fees.set(FeeSetting(i), QStringLiteral("0"));
      fees.set(FeeSetting::kDRGSTO, QStringLiteral("عادي"));
      fees.set(FeeSetting::kASSAAT, QStringLiteral("08:00"));
      fees.set(FeeSetting::kTASAAT, QStringLiteral("20:00"));
      fees.set(FeeSetting::kB39, QStringLiteral("1"));
      ASSERT_EQ(dispensing::header::StoreFeeSettings(conn(), fees), QString());
    }
    common::Session().userId = alice.userId;
    common::Session().operatorName = alice.name;
    common::Session().options = {};
    // The demonstration's insurance box "1" picks the quick code "5".
    db::InsertRow(conn(), "CNOEFR", {{"NOF", st::kArmedForcesConscripts}, {"S", "90"}, {"S1", "10"},
                                     {"PRDAHK", "سازمان"}, {"CODBET", "103"}, {"CODAKH", 5}, {"MRPOMO", "20000000"}});
    db::InsertRow(conn(), "CNOEFR", {{"NOF", st::kSocialSecurityOrdinary}, {"S", "100"}, {"S1", "0"},
                                     {"PRDAHK", "بيمه شده"}, {"CODBET", "103"}, {"CODAKH", 6}});
    // The simulator's second item names the generic code 10038 through the national list.
    amoxicillin = addGoods("AMOXICILLIN", "10038", {{"SALE1", 10000}, {"SALE", "10000"}, {"SUPDRU", 50}});
    brufen = addGoods("BRUFEN", "00089", {{"SALE1", 20000}, {"SALE", "20000"}, {"SUPDRU", 50}});
    for (int k = 1; k <= 2; ++k)
      db::InsertRow(conn(), "IRX",
                    {{"IRC", QStringLiteral("IRC10038%1").arg(k)}, {"RxCode", QStringLiteral("RX10038-%1").arg(k)},
                     {"GenericCode", "10038"}, {"FullEnBrandName", QStringLiteral("DEMO BRAND 2-%1").arg(k)},
                     {"PackageCount", "30"}, {"b4", "IRC"}});
    CreateDispensingWindows(&conn());
    form = Form29;
    form->resize(1000, 700);
    OpenDispensingScreen();
    QApplication::setActiveWindow(form);
    for (QWidget* p : {form->Panel1, form->Panel3, form->Panel19}) p->setEnabled(true);
    saleType(st::kArmedForcesConscripts);
    window = new hr::TForm143(&conn(), &sim);
    connectWindow();
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w)) delete m;
    delete window;
    DestroyDispensingWindows();
  }
  // As the program connects them.
  void connectWindow() { app::ConnectHealthRecordToCounter(window, form); }
  void saleType(const QString& name) {
    form->Edit47->setText(name);
    form->Edit249->setText("103");
  }
  void key(QWidget* w, int k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(w, &press);
  }
  // The count typed and Enter pressed on the goods item the search found.
  void countAndEnter(const QString& n) {
    form->MaskEdit3->setFocus();
    if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
    form->MaskEdit3->setText(n);
    if (form->isEnabled()) key(form->MaskEdit3, Qt::Key_Return);
    Settle();
  }
  // "سلامت", then the prescription fetched by health id.
  void fetch(const QString& hid = hr::kDemoHealthId) {
    form->Button120->click();
    ASSERT_TRUE(window->isVisible());
    window->ComboBox1->setCurrentText(QStringLiteral("IHIO"));
    window->Edit22->setText(hid);
    window->Button10->click();
  }
  // The item of that row, its first drug "ثبت با کد".
  void chooseByCode(int itemRow) {
    ASSERT_TRUE(window->DBGrid2->dataset()->moveTo(itemRow));
    ASSERT_GT(window->DBGrid3->dataset()->recordCount(), 0);
    window->Button14->click();
  }
  int healthLines(const hr::Owner& o) {
    return conn().scalar("SELECT COUNT(*) FROM \"EHRLINES\" WHERE \"OPRUID\" = ?", {o.userId}).toInt();
  }
  QVariant healthLine(const char* column) {
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"EHRLINES\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\" DESC")
                             .arg(QLatin1String(column)),
                         {alice.userId});
  }
  // The first item's drug chosen here, two counted (20,000 rials), the shares as given,
  // the sale line registered: one sale line and one health-record line.
  void registerChosenLine(const QString& insured, const QString& org) {
    fetch();
    AnswerMessages();
    chooseByCode(1);
    form->MaskEdit3->setFocus();
    form->MaskEdit3Enter();
    form->MaskEdit3->setText("2");
    ASSERT_TRUE(form->leaveCount());
    ASSERT_EQ(form->Edit19->text().remove(','), "20000");
    form->Edit57->setText(insured);
    form->Edit46->setText(org);
    form->Button4Click();
    Settle();
    AnswerMessages();
    ASSERT_EQ(saleLines(), 1);
    ASSERT_EQ(healthLines(alice), 1);
  }
  int saleLines() { return conn().scalar("SELECT COUNT(*) FROM \"C\" WHERE \"OPRUID\" = ?", {alice.userId}).toInt(); }
  QString field(const char* name) { return window->headerField(QLatin1String(name))->text(); }

  hr::Simulator sim;
  hr::Owner alice{7, QStringLiteral("رضا کريمي")};
  TForm29* form = nullptr;
  hr::TForm143* window = nullptr;
  qint64 amoxicillin = 0, brufen = 0;
};

// The connection ends with the window open and comes back: the items, the lines and
// their sums are read again as stored, so a line stored while the list could not be read
// is listed and summed.
TEST_P(HealthRecordWindow, TheListsAreReadAgainAfterAReconnect) {
  form->Edit12->setText("1403/09/21");
  fetch();
  ASSERT_EQ(window->DBGrid2->dataset()->recordCount(), 3);
  db::InsertRow(conn(), "EHRLINES",
                {{"OPRUID", alice.userId}, {"B", 6000}, {"B1", 14000}, {"SHOMARHDOVOM", 20000}});
  ASSERT_NE(window->DBEdit6->text(), common::FormatRials(20000));

  if (conn().dialect().isPostgres()) {
    auto killer = testdb_->connect();
    const qint64 pid = conn().scalar("SELECT pg_backend_pid()").toLongLong();
    ASSERT_TRUE(killer->scalar("SELECT pg_terminate_backend(?)", {pid}).toBool());
    for (int i = 0; i < 500 && killer->scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?", {pid}).toInt() > 0;
         ++i)
      QThread::msleep(10);
  } else {
    conn().database().close();
  }
  app::LoginService login(conn());
  int asked = 0;
  ASSERT_EQ(app::ReconnectSession(conn(), login, [&](const QString&) { return ++asked < 3; }),
            app::ReconnectOutcome::Resumed);
  QApplication::processEvents();
  EXPECT_EQ(window->DBGrid2->dataset()->recordCount(), 3);
  EXPECT_EQ(window->DBGrid1->dataset()->recordCount(), 1) << "the list shows the lines as stored";
  EXPECT_EQ(window->DBEdit6->text(), common::FormatRials(20000)) << "the sums are those of the lines";
}

// The prescription given up at the counter (F9) with a patient fetched here, one of its
// drugs dispensed: the window opened again for the next prescription is as just opened,
// nothing of that patient, its items or its line left.
TEST_P(HealthRecordWindow, APrescriptionGivenUpAtTheCounterStartsTheWindowAsJustOpened) {
  form->Edit12->setText("1403/09/21");
  form->Button120->click();
  ASSERT_TRUE(window->isVisible());
  Settle();
  const std::map<QString, testsupport::Control> opened = testsupport::Controls(window);
  window->hide();
  fetch();
  AnswerMessages();
  chooseByCode(1);
  countAndEnter("3");
  AnswerMessages();
  ASSERT_EQ(saleLines(), 1);
  ASSERT_EQ(healthLines(alice), 1);
  ASSERT_FALSE(field("Edit52").isEmpty());
  QApplication::setActiveWindow(form);
  ASSERT_TRUE(form->pressKey(Qt::Key_F9));
  Settle();
  EXPECT_EQ(healthLines(alice), 0);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"APRIN4\" WHERE \"OPRUID\" = ?", {alice.userId}).toInt(), 0);
  OpenDispensingScreen();
  form->Edit12->setText("1403/09/21");
  window->hide();
  form->Button120->click();
  ASSERT_TRUE(window->isVisible());
  Settle();
  // The operator's name is the dispensing screen's, as it gives it when the window shows.
  EXPECT_EQ(testsupport::ControlDifferences(opened, testsupport::Controls(window), {QStringLiteral("mainArea/Panel14/Edit29")}),
            "");
}

// Closed from outside the program (the title bar, Alt+F4, the window manager), the window
// leaves its panels as F9 leaves them, one a press, and then goes; shown again, it shows
// none of them.  Its twin left by F9 alone keeps the window: F9 leaves only panels.
TEST_P(HealthRecordWindow, ClosedFromOutsideItLeavesItsPanelsAsF9DoesAndGoes) {
  form->Edit12->setText("1403/09/21");
  const QList<QFrame*> panels = {window->Panel6, window->Panel7};
  for (const bool byClose : {false, true}) {
    SCOPED_TRACE(byClose ? "a close event to its native window" : "F9");
    window->hide();
    form->Button120->click();
    ASSERT_TRUE(window->isVisible());
    Settle();
    window->Button34->click();  // the header panel
    window->Button20->click();  // the archive over it
    for (QFrame* p : panels) ASSERT_TRUE(p->isVisible()) << p->objectName().toStdString();
    if (byClose) {
      QCloseEvent close;
      QApplication::sendEvent(window->windowHandle(), &close);
    } else {
      QApplication::setActiveWindow(window);
      for (int i = 0; i < 4; ++i) window->pressKey(Qt::Key_F9);
    }
    Settle();
    for (QFrame* p : panels) EXPECT_TRUE(p->isHidden()) << p->objectName().toStdString();
    EXPECT_EQ(window->isVisible(), !byClose);
    EXPECT_EQ(AnswerMessages(), QStringList());
  }
  window->hide();
  form->Button120->click();
  ASSERT_TRUE(window->isVisible());
  for (QFrame* p : panels) EXPECT_TRUE(p->isHidden()) << p->objectName().toStdString();
}

TEST_P(HealthRecordWindow, TheWalkFromTheFetchToTheArchiveOnTheSimulator) {
  form->Edit12->setText("1403/09/21");
  fetch();
  EXPECT_TRUE(AnswerMessages().isEmpty());
  EXPECT_EQ(window->Edit29->text(), alice.name);
  EXPECT_EQ(field("Edit91"), "1403/09/21");
  // The message panel, then through "2" the header.
  ASSERT_FALSE(window->messageField("Edit23")->text().isEmpty());
  EXPECT_TRUE(window->Panel7->isVisible());
  EXPECT_EQ(field("Edit52"), window->messageField("Edit23")->text());
  EXPECT_EQ(field("Edit61"), "1234567890");
  EXPECT_EQ(field("Edit67"), "1");
  EXPECT_EQ(field("Edit68"), "1");
  EXPECT_EQ(window->DBGrid2->dataset()->recordCount(), 3);
  EXPECT_TRUE(window->Panel12->isVisible());  // the first item's dose instructions
  EXPECT_FALSE(window->Memo5->toPlainText().isEmpty());

  // The second item's drug into the goods search by its generic code; the window steps aside.
  chooseByCode(1);
  EXPECT_EQ(window->DBEdit2->text(), "10038");
  EXPECT_EQ(form->Edit7->text(), "10038");
  EXPECT_EQ(form->DBEdit2->text(), "AMOXICILLIN");
  EXPECT_EQ(window->Edit51->text(), "1");
  EXPECT_FALSE(window->isVisible());

  // The register button entered and left stores nothing; the sale line stores the line once.
  form->Button4->setEnabled(true);
  form->Button4->setFocus();
  form->MaskEdit3->setFocus();
  EXPECT_EQ(healthLines(alice), 0);
  countAndEnter("3");
  EXPECT_TRUE(AnswerMessages().isEmpty());
  ASSERT_EQ(saleLines(), 1);
  ASSERT_EQ(healthLines(alice), 1);
  const qint64 sahmsa = conn().scalar("SELECT \"SAHMSA\" FROM \"C\" WHERE \"OPRUID\" = ?", {alice.userId}).toLongLong();
  const qint64 sahmbe = conn().scalar("SELECT \"SAHMBE\" FROM \"C\" WHERE \"OPRUID\" = ?", {alice.userId}).toLongLong();
  EXPECT_GT(sahmsa, 0);
  EXPECT_EQ(healthLine("B1").toLongLong(), sahmsa);
  EXPECT_EQ(healthLine("B").toLongLong(), sahmbe);
  EXPECT_EQ(healthLine("SHOMARHDOVOM").toLongLong(), sahmsa + sahmbe);
  EXPECT_EQ(healthLine("SHOMAREPERSONELY").toString(), "10038");
  EXPECT_EQ(healthLine("CN").toString(), "3");
  EXPECT_EQ(healthLine("A2").toString(), "1");
  EXPECT_EQ(window->Edit51->text(), "0");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->DBEdit6->text(), common::FormatRials(sahmsa + sahmbe));

  // An ordinary sale line afterwards, and the register button entered again: nothing more.
  form->Edit2->setText("BRUFEN");
  form->IdleTmTimer();
  countAndEnter("1");
  form->Button4->setEnabled(true);
  form->Button4->setFocus();
  Settle();
  EXPECT_EQ(saleLines(), 2);
  EXPECT_EQ(healthLines(alice), 1);

  // The hand-back: the sale type of insurance box "1" and the insured number kept.
  window->Button62->click();
  Settle();
  AnswerMessages();
  EXPECT_EQ(form->Edit214->text(), "5");
  EXPECT_EQ(form->Edit47->text(), st::kArmedForcesConscripts);
  // The insured sale type's Enter handling ran (it empties the number and moves to it).
  EXPECT_EQ(form->focusWidget(), form->MaskEdit18);
  EXPECT_EQ(form->MaskEdit18->text(), "1234567890");
  // The second button writes the insured number alone.
  form->MaskEdit18->clear();
  QWidget* focused = form->focusWidget();
  window->Button63->click();
  Settle();
  EXPECT_EQ(form->MaskEdit18->text(), "1234567890");
  EXPECT_EQ(form->Edit214->text(), "5");
  EXPECT_EQ(form->focusWidget(), focused);

  // The save refuses a dispensing date without its time, sending nothing; with the time it
  // shows the three identifiers and keeps them in the header.
  window->Button11->click();
  const QStringList refused = AnswerMessages();
  ASSERT_EQ(refused.size(), 1);
  EXPECT_FALSE(refused[0].contains("CompositionUID"));
  EXPECT_TRUE(field("Edit58").isEmpty());
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 0);
  window->Button54->click();
  window->Button11->click();
  const QStringList saved = AnswerMessages();
  ASSERT_EQ(saved.size(), 1);
  EXPECT_TRUE(saved[0].contains("CompositionUID: ")) << saved[0].toStdString();
  EXPECT_FALSE(field("Edit58").isEmpty());
  EXPECT_FALSE(field("Edit110").isEmpty());
  EXPECT_FALSE(field("Edit111").isEmpty());
  EXPECT_TRUE(saved[0].contains(field("Edit58")));

  // Archived with its line; the lines deleted (asked, "بله"); brought back.
  const QString firstName = field("Edit52");
  window->Button19->click();
  window->Button47->click();
  AnswerMessages();
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ANFOLANZA444\"").toInt(), 1);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ANFOLANZA44\"").toInt(), 1);
  window->Button17->click();
  AnswerMessages();  // "خير", the default: the lines stay
  EXPECT_EQ(healthLines(alice), 1);
  window->Button17->click();
  AnswerMessages(true);
  EXPECT_EQ(healthLines(alice), 0);
  window->Button60->click();
  EXPECT_TRUE(field("Edit52").isEmpty());
  window->Edit113Change();
  ASSERT_TRUE(window->DBGrid5->dataset()->first());
  window->Button49->click();
  EXPECT_TRUE(AnswerMessages().isEmpty());  // no lines to replace: nothing asked
  EXPECT_EQ(field("Edit52"), firstName);
  EXPECT_EQ(field("Edit58"), saved[0].section("CompositionUID: ", 1).section('\n', 0, 0).trimmed());
  EXPECT_EQ(healthLines(alice), 1);

  // Brought back again over that line: asked, and "خير" (the default) keeps it beside.
  window->Button49->click();
  const QStringList asked = AnswerMessages();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(healthLines(alice), 2);
  window->Button49->click();
  AnswerMessages(true);  // "بله": replaced
  EXPECT_EQ(healthLines(alice), 1);

  // The archived patient deleted from its navigator, asked first, takes its lines along.
  QPushButton* remove = common::NavigatorBarButton(window->DBNavigator2, "DBNavigator2Delete");
  ASSERT_NE(remove, nullptr);
  remove->click();
  AnswerMessages();  // "خير", the default
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ANFOLANZA444\"").toInt(), 1);
  remove->click();
  AnswerMessages(true);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ANFOLANZA444\"").toInt(), 0);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ANFOLANZA44\"").toInt(), 0);
  EXPECT_EQ(healthLines(alice), 1);  // the operator's own lines stay
}

// The choice ends with its line: a line the dispensing screen refuses stores nothing, and
// the drug typed by hand next is the dispensing screen's own, not reported as the chosen one.
TEST_P(HealthRecordWindow, ALineTheDispensingScreenRefusesStoresNothingAndEndsTheChoice) {
  fetch();
  AnswerMessages();
  chooseByCode(1);
  countAndEnter("2");
  AnswerMessages();
  ASSERT_EQ(healthLines(alice), 1);
  // The same goods again, as new goods: the dispensing screen refuses the duplicate.
  window->Button53->click();
  chooseByCode(1);
  EXPECT_EQ(window->Edit51->text(), "1");
  countAndEnter("1");
  Settle();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != form && w != window && w->isVisible() && !qobject_cast<common::MessageWindow*>(w)) w->hide();
  AnswerMessages();
  form->duplicateClosed();
  EXPECT_EQ(saleLines(), 1);
  EXPECT_EQ(healthLines(alice), 1);
  EXPECT_EQ(window->Edit51->text(), "0");
  EXPECT_EQ(window->Edit203->text(), "0");

  // Another drug typed by hand and registered: the health record stores nothing of it.
  form->Edit2->setText("BRUFEN");
  form->IdleTmTimer();
  ASSERT_EQ(form->DBEdit2->text(), "BRUFEN");
  countAndEnter("3");
  AnswerMessages();
  EXPECT_EQ(saleLines(), 2);
  EXPECT_EQ(healthLines(alice), 1);
}

// From the keyboard: Tab leaves each list for the next control, so that the buttons beside
// the lists ("ثبت با کد", "کالاي جديد") are reached without the mouse.
// A save the service accepted whose answer the database refused: the window keeps it, does
// not ask about it as of unknown outcome when shown again, and writes it at the next save
// without sending again.
TEST_P(HealthRecordWindow, AKeptSaveIsNotAskedAboutWhenShownAgainAndIsWrittenWithoutSendingAgain) {
  registerChosenLine("0", "20000");
  window->Button54->click();
  eprescription::journal::SetAcceptHookForTesting(
      [](db::Connection&, qint64) { throw db::DbError(QStringLiteral("disk full")); });
  window->Button11->click();
  eprescription::journal::SetAcceptHookForTesting(nullptr);
  const QStringList kept = AnswerMessages();
  ASSERT_EQ(kept.size(), 1);
  EXPECT_TRUE(kept[0].contains("CompositionUID: ")) << kept[0].toStdString();
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 1);

  window->hide();
  form->Button120->click();
  ASSERT_TRUE(window->isVisible());
  EXPECT_TRUE(AnswerMessages().isEmpty());

  window->Button11->click();
  const QStringList written = AnswerMessages();
  ASSERT_EQ(written.size(), 1);
  EXPECT_TRUE(written[0].contains(field("Edit58")));
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 1);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"SERVICE_JOURNAL\" WHERE \"STATE\" = 'applied'").toInt(), 1);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"SERVICE_JOURNAL\"").toInt(), 1);
}

// A second save of a prescription already saved asks first, naming when it was saved,
// with "خير" the answer Enter gives: nothing is sent.  "بله" sends it again, and the new
// identifiers replace the first in the header.
TEST_P(HealthRecordWindow, ASecondSaveAsksFirstWithNoTheDefault) {
  registerChosenLine("0", "20000");
  window->Button54->click();
  window->Button11->click();
  ASSERT_EQ(AnswerMessages().size(), 1);
  const QString firstUid = field("Edit58");
  ASSERT_FALSE(firstUid.isEmpty());
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 1);
  const auto question = []() -> common::MessageWindow* {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  };
  const QString sentAt = eprescription::journal::SentAtShown(
      conn().scalar("SELECT \"SENT_AT\" FROM \"SERVICE_JOURNAL\"").toString());

  window->Button11->click();
  common::MessageWindow* asked = question();
  ASSERT_NE(asked, nullptr);
  EXPECT_TRUE(asked->Label1->text().contains(sentAt)) << asked->Label1->text().toStdString();
  EXPECT_TRUE(asked->Label1->text().contains(firstUid));
  ASSERT_EQ(asked->defaultButton(), asked->BitBtn2);  // "خير"
  key(asked->defaultButton(), Qt::Key_Return);
  Settle();
  EXPECT_EQ(question(), nullptr);
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 1);
  EXPECT_EQ(field("Edit58"), firstUid);

  window->Button11->click();
  asked = question();
  ASSERT_NE(asked, nullptr);
  asked->BitBtn1->click();  // "بله"
  Settle();
  const QStringList saved = AnswerMessages();
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 2);
  EXPECT_NE(field("Edit58"), firstUid);
  EXPECT_TRUE(saved[0].contains(field("Edit58")));
}

// A save the service refuses leaves no earlier save's identifiers in the header: saved
// once, then the header made another prescription's (another prescription id) and its
// save refused, the header shows none.  Sent again over its own earlier save ("بله") and
// refused, a prescription keeps the identifiers of that save, which stands.
TEST_P(HealthRecordWindow, ARefusedSaveLeavesNoEarlierIdentifiersInTheHeader) {
  registerChosenLine("0", "20000");
  window->Button54->click();
  window->Button11->click();
  ASSERT_EQ(AnswerMessages().size(), 1);
  const QString firstUid = field("Edit58");
  ASSERT_FALSE(firstUid.isEmpty());

  sim.refuseNext(hr::Operation::kSave, QStringLiteral("سامانه در دسترس نيست"));
  window->Button11->click();
  AnswerMessages(true);  // "بله": sent again over the first save, and refused
  EXPECT_EQ(AnswerMessages(), QStringList{QStringLiteral("سامانه در دسترس نيست")});
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 2);
  EXPECT_EQ(field("Edit58"), firstUid);

  window->headerField("Edit202")->setText(QStringLiteral("9988776655"));
  sim.refuseNext(hr::Operation::kSave, QStringLiteral("سامانه در دسترس نيست"));
  window->Button11->click();
  EXPECT_EQ(AnswerMessages(), QStringList{QStringLiteral("سامانه در دسترس نيست")});
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 3);
  for (const char* identifier : {"Edit58", "Edit110", "Edit111"})
    EXPECT_TRUE(field(identifier).isEmpty()) << identifier;
}

// «ثبت با کد» searches the goods by the drug's generic code: one goods item found stands
// in the search row; several open the goods list with all of them, the dispenser on it to
// choose (the list is not left one row high).
TEST_P(HealthRecordWindow, ByCodeSeveralGoodsOfTheCodeOpenTheListToChooseFrom) {
  fetch();
  AnswerMessages();
  chooseByCode(1);
  Settle();
  ASSERT_EQ(form->ADOQuery1->recordCount(), 1);
  EXPECT_FALSE(form->goodsGridExpanded());
  const int oneRow = form->DBGrid1->height();

  addGoods("AMOXICILLIN FORTE", "10038", {{"SALE1", 12000}, {"SALE", "12000"}, {"SUPDRU", 50}});
  form->Button35Click();  // the line given up
  window->show();
  chooseByCode(1);
  Settle();
  ASSERT_EQ(form->ADOQuery1->recordCount(), 2);
  EXPECT_TRUE(form->goodsGridExpanded());
  EXPECT_EQ(form->focusWidget(), form->DBGrid1);
  EXPECT_GT(form->DBGrid1->height(), 2 * oneRow);
}

TEST_P(HealthRecordWindow, TabLeavesTheListsForTheButtonsBesideThem) {
  fetch();
  AnswerMessages();
  QApplication::setActiveWindow(window);
  for (common::DBGrid* grid : {window->DBGrid2, window->DBGrid3, window->DBGrid1}) {
    SCOPED_TRACE(grid->objectName().toStdString());
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());
    key(grid, Qt::Key_Tab);
    EXPECT_FALSE(grid->hasFocus());
  }
}

// A line abandoned before it was written ends the choice too: F6, a new prescription,
// the dispensing screen closed.
TEST_P(HealthRecordWindow, ALineAbandonedEndsTheChoice) {
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"F6", [this] { form->pressKey(Qt::Key_F6); }},
      {"a new prescription", [this] { form->Action13Execute(); }},
      {"the screen closed", [this] { form->close(); }},
  };
  for (const auto& [what, abandon] : ways) {
    SCOPED_TRACE(what);
    if (!form->isVisible()) OpenDispensingScreen();
    for (QWidget* p : {form->Panel1, form->Panel3, form->Panel19}) p->setEnabled(true);
    saleType(st::kArmedForcesConscripts);
    // Fetched for each: a prescription given up takes its items with it.
    fetch();
    AnswerMessages();
    window->CheckBox3->setChecked(true);
    chooseByCode(1);
    ASSERT_EQ(window->Edit51->text(), "1");
    abandon();
    Settle();
    EXPECT_EQ(window->Edit51->text(), "0");
    EXPECT_FALSE(window->CheckBox3->isChecked());
  }
  // Nothing was written, and a line typed by hand afterwards is the dispensing screen's own.
  OpenDispensingScreen();
  for (QWidget* p : {form->Panel1, form->Panel3, form->Panel19}) p->setEnabled(true);
  saleType(st::kArmedForcesConscripts);
  form->Edit2->setText("BRUFEN");
  form->IdleTmTimer();
  ASSERT_EQ(form->DBEdit2->text(), "BRUFEN");
  countAndEnter("1");
  AnswerMessages();
  EXPECT_EQ(saleLines(), 1);
  EXPECT_EQ(healthLines(alice), 0);
}

TEST_P(HealthRecordWindow, WithTheInsuredShareZeroTheSaleLineAndTheLineCarryTheWholeAmountAsTheOrganisations) {
  // The line priced, then its shares as a rounding left them: nothing for the insured
  // person, less than the amount for the organisation.
  registerChosenLine("0", "15000");
  if (HasFatalFailure()) return;
  EXPECT_EQ(conn().scalar("SELECT \"SAHMSA\" FROM \"C\" WHERE \"OPRUID\" = ?", {alice.userId}).toLongLong(), 20000);
  EXPECT_EQ(healthLine("B").toLongLong(), 0);
  EXPECT_EQ(healthLine("B1").toLongLong(), 20000);
  EXPECT_EQ(healthLine("SHOMARHDOVOM").toLongLong(), 20000);

  // A line not chosen in the window keeps the dispensing screen's own shares.
  form->Edit2->setText("BRUFEN");
  form->IdleTmTimer();
  form->MaskEdit3->setFocus();
  form->MaskEdit3Enter();
  form->MaskEdit3->setText("1");
  ASSERT_TRUE(form->leaveCount());
  form->Edit57->setText("0");
  form->Edit46->setText("15000");
  form->Button4Click();
  Settle();
  EXPECT_EQ(saleLines(), 2);
  EXPECT_EQ(healthLines(alice), 1);
  EXPECT_EQ(conn().scalar("SELECT \"SAHMSA\" FROM \"C\" WHERE \"OPRUID\" = ? ORDER BY \"RID\" DESC", {alice.userId})
                .toLongLong(),
            15000);
}

TEST_P(HealthRecordWindow, OnAFreeSaleNothingIsClaimedFromAnInsurerAndThePatientPaysTheLine) {
  form->Edit47->setText(st::kOtc);
  registerChosenLine("0", "0");
  if (HasFatalFailure()) return;
  EXPECT_EQ(conn().scalar("SELECT \"SAHMSA\" FROM \"C\" WHERE \"OPRUID\" = ?", {alice.userId}).toLongLong(), 0);
  EXPECT_EQ(healthLine("B").toLongLong(), 20000);
  EXPECT_EQ(healthLine("B1").toLongLong(), 0);
  EXPECT_EQ(healthLine("SHOMARHDOVOM").toLongLong(), 20000);
}

// On a sale type whose organisation pays all, a line the insurer covers carries the whole
// line amount as the organisation's share; a line outside insurance (its goods so, or put
// there by «آزاد») claims nothing from it: the patient pays the line, on the dispensing
// screen, in the sale line and in the health record's line alike.
TEST_P(HealthRecordWindow, ALineOutsideInsuranceClaimsNothingFromTheOrganisation) {
  const QString wholly = QStringLiteral("بانک ملي ايران-کارکنان شاغل و بازنشسته و افراد تحت تکفل آنان");
  db::InsertRow(conn(), "CNOEFR", {{"NOF", wholly}, {"S", "100"}, {"S1", "0"}, {"PRDAHK", "سازمان"},
                                   {"CODBET", "103"}, {"CODAKH", 7}});
  using testsupport::counter::AddBy;
  const struct {
    const char* what;
    const char* articl;  // the goods' insurance condition
    AddBy by;
    const char* mark;    // the sale line's mark
    qint64 organisation, patient;
  } cases[] = {
      {"«بيمه»", "-", AddBy::kEnter, "-", 20000, 0},
      {"goods «غيربيمه اي»", "غيربيمه اي", AddBy::kEnter, "غيربيمه اي", 0, 20000},
      {"«آزاد»", "-", AddBy::kFree, "غيربيمه اي", 0, 20000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each on a prescription of its own, with one line.
    form->Action13Execute();
    Settle();
    AnswerMessages();
    for (QWidget* p : {form->Panel1, form->Panel3, form->Panel19}) p->setEnabled(true);
    conn().exec("UPDATE \"D\" SET \"ARTICL\" = ? WHERE \"COD1\" = ?", {QString::fromUtf8(c.articl), amoxicillin});
    saleType(wholly);
    form->Edit63->setText(QStringLiteral("سازمان"));  // as the header's choice of the sale type leaves it
    const int stored = healthLines(alice);
    fetch();
    AnswerMessages();
    chooseByCode(1);
    ASSERT_EQ(form->DBEdit1->text().toLongLong(), amoxicillin);
    form->MaskEdit3->setFocus();
    form->MaskEdit3Enter();
    form->MaskEdit3->setText("2");
    EXPECT_EQ(testsupport::counter::EnterLine(form, c.by, true) + AnswerMessages(), QStringList());
    ASSERT_EQ(saleLines(), 1);
    ASSERT_EQ(healthLines(alice), stored + 1);
    const auto sale = [&](const char* column) {
      return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"C\" WHERE \"OPRUID\" = ?").arg(QLatin1String(column)),
                           {alice.userId});
    };
    EXPECT_EQ(sale("ARTICL").toString(), QString::fromUtf8(c.mark));
    EXPECT_EQ(sale("SALTOT").toLongLong(), 20000);
    EXPECT_EQ(sale("SAHMSA").toLongLong(), c.organisation);
    EXPECT_EQ(sale("SAHMBE").toLongLong(), 0);
    EXPECT_EQ(form->MaskEdit1->text(), QString::number(c.organisation));
    EXPECT_EQ(form->MaskEdit13->text(), QString::number(c.patient));
    EXPECT_EQ(healthLine("B1").toLongLong(), c.organisation);
    EXPECT_EQ(healthLine("B").toLongLong(), c.patient);
    EXPECT_EQ(healthLine("SHOMARHDOVOM").toLongLong(), 20000);
  }
}

TEST_P(HealthRecordWindow, ADrugWhoseGenericCodeFindsNoGoodsIsSearchedByItsTradeName) {
  db::InsertRow(conn(), "IRX", {{"IRC", "IRC100752"}, {"RxCode", "RX10075-2"}, {"GenericCode", "77777"},
                                {"FullEnBrandName", "BRUFEN"}, {"PackageCount", "10"}, {"b4", "IRC"}});
  fetch();
  AnswerMessages();
  chooseByCode(2);
  EXPECT_EQ(form->Edit7->text(), QString());  // the code that found nothing narrows nothing
  EXPECT_EQ(form->Edit2->text(), "BRUFEN");
  EXPECT_EQ(window->Edit51->text(), "1");
  EXPECT_FALSE(window->isVisible());
  form->IdleTmTimer();
  EXPECT_EQ(form->DBEdit2->text(), "BRUFEN");
}

TEST_P(HealthRecordWindow, ShownItListsTheOperatorsStoredItemsLinesAndSums) {
  db::InsertRow(conn(), "APRIN4", {{"SAATSA", "kept item"}, {"OPRUID", alice.userId}});
  db::InsertRow(conn(), "APRIN4", {{"SAATSA", "another operator's"}, {"OPRUID", 99}});
  db::InsertRow(conn(), "EHRLINES", {{"NAMEKHANEVADGIBEMAR", "kept line"}, {"OPRUID", alice.userId}, {"A1", ""},
                                       {"B", 1000}, {"B1", 2000}, {"SHOMARHDOVOM", 3000}});
  form->Button120->click();
  EXPECT_EQ(window->DBGrid2->dataset()->recordCount(), 1);
  EXPECT_EQ(window->DBGrid1->dataset()->recordCount(), 1);
  EXPECT_EQ(window->DBEdit6->text(), common::FormatRials(3000));
  EXPECT_EQ(window->focusWidget(), window->DBGrid2);
}

// A line changed elsewhere while it was being typed is refused, and the typing stays on
// screen; the deletion that needed it first does not happen.
TEST_P(HealthRecordWindow, ALineChangedElsewhereKeepsItsTypingAndTheDeletionStops) {
  db::InsertRow(conn(), "EHRLINES", {{"NAMEKHANEVADGIBEMAR", "kept line"}, {"OPRUID", alice.userId}, {"A1", "first"},
                                       {"B", 1000}, {"B1", 2000}, {"SHOMARHDOVOM", 3000}});
  form->Button120->click();
  db::Dataset* lines = window->DBGrid1->dataset();
  ASSERT_TRUE(lines->first());
  lines->edit();
  lines->setValue("A1", "typed here");
  conn().exec("UPDATE \"EHRLINES\" SET \"A1\" = 'changed elsewhere'");
  window->Button18->click();
  AnswerMessages();
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"EHRLINES\"").toInt(), 1);
  EXPECT_EQ(conn().scalar("SELECT \"A1\" FROM \"EHRLINES\"").toString(), "changed elsewhere");
  EXPECT_EQ(lines->state(), db::Dataset::Edit);
  EXPECT_EQ(lines->value("A1").toString(), "typed here");
}

TEST_P(HealthRecordWindow, TheItemsDeletionAsksAndTakesOnlyTheOperatorsItems) {
  db::InsertRow(conn(), "APRIN4", {{"SAATSA", "another operator's"}, {"OPRUID", 99}});
  fetch();
  AnswerMessages();
  ASSERT_EQ(window->DBGrid2->dataset()->recordCount(), 3);
  window->Button48->click();
  AnswerMessages();  // "خير", the default
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"APRIN4\"").toInt(), 4);
  window->Button48->click();
  AnswerMessages(true);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"APRIN4\"").toInt(), 1);
  EXPECT_EQ(window->DBGrid2->dataset()->recordCount(), 0);
}

TEST_P(HealthRecordWindow, ValueSetsPickIntoTheHeaderOrTheLineAndASubstituteTypedLeavesTheSums) {
  hr::SeedHealthRecordDemo(conn());
  // The third item's drug is sold as BRUFEN here.
  db::InsertRow(conn(), "IRX", {{"IRC", "IRC100752"}, {"RxCode", "RX10075-2"}, {"GenericCode", "00089"},
                                {"FullEnBrandName", "DEMO BRAND 3"}, {"PackageCount", "10"}, {"b4", "IRC"}});
  fetch();
  AnswerMessages();
  chooseByCode(1);
  countAndEnter("2");
  // "کالاي جديد" holds for the next stored line only.
  window->Button53->click();
  chooseByCode(2);
  countAndEnter("1");
  EXPECT_EQ(AnswerMessages(), QStringList());
  ASSERT_EQ(saleLines(), 2);
  ASSERT_EQ(healthLines(alice), 2);
  EXPECT_EQ(window->Edit203->text(), "0");
  ASSERT_FALSE(conn().scalar("SELECT \"MAHASE\" FROM \"APRIN4\" WHERE \"TARIKS\" = 'RX10075-2'").toString().isEmpty());
  EXPECT_EQ(healthLine("NAMEKHANEVADGITAMAS").toString(), QString());  // the newest line
  EXPECT_EQ(healthLine("SHOMAREPERSONELY").toString(), "00089");
  const qint64 total = window->DBEdit6->text().remove(',').toLongLong();
  ASSERT_GT(total, 0);

  // The gender set into the header: its text and code.
  window->Button20->click();
  window->valueSetButtons.value("Button28")->click();
  EXPECT_EQ(window->Edit66->text(), "IRX-thritaEHR-gender");
  ASSERT_TRUE(window->DBGrid4->dataset()->moveTo(1));
  key(window->DBGrid4, Qt::Key_Return);
  EXPECT_EQ(field("Edit57"), QStringLiteral("زن"));
  EXPECT_EQ(field("Edit65"), "2");
  // The frequency set into the current line.
  ASSERT_TRUE(window->DBGrid1->dataset()->first());
  window->valueSetButtons.value("Button21")->click();
  ASSERT_TRUE(window->DBGrid4->dataset()->moveTo(1));
  window->pickValue();
  EXPECT_EQ(conn().scalar("SELECT \"NAMEKHANEVADGITAMAS\" FROM \"EHRLINES\" WHERE \"A2\" = '1'").toString(),
            "Twice a day");
  EXPECT_EQ(conn().scalar("SELECT \"NAMEBEMAR\" FROM \"EHRLINES\" WHERE \"A2\" = '1'").toString(), "229799001");
  // After "بازگشت" a pick writes nothing.
  window->Button33->click();
  EXPECT_TRUE(window->Edit66->text().isEmpty());
  window->pickValue();
  EXPECT_EQ(field("Edit65"), "2");

  // The second line typed as the first one's substitute leaves the sums.
  db::Dataset* lines = window->DBGrid1->dataset();
  ASSERT_TRUE(lines->first());
  const QString first = lines->text("AGHDAM");
  const qint64 firstTotal = lines->value("SHOMARHDOVOM").toLongLong();
  ASSERT_TRUE(lines->next());
  lines->edit();
  lines->setValue("A1", first);
  // Not written yet; the sums' button writes it before it reads the lines again.
  window->R->click();
  Settle();
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"EHRLINES\" WHERE \"A1\" = ?", {first}).toInt(), 1);
  EXPECT_EQ(window->DBEdit6->text().remove(',').toLongLong(), firstTotal);
  EXPECT_LT(firstTotal, total);
}

// A sale line is the chosen drug only when its goods item carries the drug's generic code,
// or, where the drug went to the name search, is one that search listed.  Another goods
// item typed after the choice ends it and is not reported as the chosen drug.
TEST_P(HealthRecordWindow, OnlyTheChosenDrugsGoodsItemIsReportedAsIt) {
  // Goods of the national list's brand name whose generic code is not filled in as the list's.
  const qint64 demoBrand = addGoods("DEMO BRAND 2-1", "77777", {{"SALE1", 30000}, {"SALE", "30000"}, {"SUPDRU", 50}});
  enum class Route { kCode, kName };
  struct Case {
    const char* name;
    Route route;
    bool newGoods;
    const char* typed;  // goods typed in the name search after the choice; empty: as found
    qint64 registered;
    bool reported;
  } cases[] = {
      {"the same generic", Route::kCode, false, "", amoxicillin, true},
      {"another generic typed", Route::kCode, false, "BRUFEN", brufen, false},
      {"the name fallback", Route::kName, false, "", demoBrand, true},
      {"the name fallback, another typed", Route::kName, false, "BRUFEN", brufen, false},
      {"new goods", Route::kCode, true, "", amoxicillin, true},
      {"new goods, another typed", Route::kCode, true, "BRUFEN", brufen, false},
  };
  fetch();
  AnswerMessages();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    conn().exec("DELETE FROM \"C\" WHERE \"OPRUID\" = ?", {alice.userId});
    conn().exec("DELETE FROM \"EHRLINES\" WHERE \"OPRUID\" = ?", {alice.userId});
    if (c.newGoods) window->Button53->click();
    if (c.route == Route::kCode) {
      chooseByCode(1);
    } else {
      ASSERT_TRUE(window->DBGrid2->dataset()->moveTo(1));
      window->Button13->click();
      ASSERT_TRUE(window->DBGrid3->dataset()->first());
      window->Button15->click();
    }
    ASSERT_EQ(window->Edit51->text(), "1");
    if (*c.typed) {
      form->Edit7->clear();
      form->Edit2->setText(QString::fromLatin1(c.typed));
      form->IdleTmTimer();
    }
    ASSERT_EQ(form->DBEdit1->text().toLongLong(), c.registered);
    countAndEnter("1");
    AnswerMessages();
    ASSERT_EQ(saleLines(), 1);
    EXPECT_EQ(conn().scalar("SELECT \"COD1\" FROM \"C\" WHERE \"OPRUID\" = ?", {alice.userId}).toLongLong(),
              c.registered);
    EXPECT_EQ(healthLines(alice), c.reported ? 1 : 0);
    if (c.reported) {
      EXPECT_EQ(healthLine("SHOMAREPERSONELY").toString(), "10038");
      EXPECT_EQ(healthLine("NAMEKHANEVADGIBEMAR").toString(), "DEMO BRAND 2-1");
    }
    EXPECT_EQ(window->Edit51->text(), "0");
    EXPECT_EQ(window->Edit203->text(), "0");
  }
}

// Every list of the window heads its columns in Persian: the prescribed items (their
// route, shape and method columns too), the national drug list, the lines, the patient
// archive and each of the thirteen value sets.  A code name such as "IRC" stands only
// within a Persian heading.
TEST_P(HealthRecordWindow, EveryListHeadsItsColumnsInPersian) {
  hr::SeedHealthRecordDemo(conn());
  fetch();
  AnswerMessages();
  const QStringList latinKept;
  window->Button20->click();
  for (QPushButton* b : window->valueSetButtons) {
    SCOPED_TRACE(b->objectName().toStdString());
    b->click();
    EXPECT_EQ(AnswerMessages(), QStringList());
    testsupport::ExpectPersianHeadings(window->DBGrid4, latinKept);
  }
  for (common::DBGrid* grid : window->findChildren<common::DBGrid*>())
    testsupport::ExpectPersianHeadings(grid, latinKept);
}

INSTANTIATE_TEST_SUITE_P(Backends, HealthRecordWindow, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
