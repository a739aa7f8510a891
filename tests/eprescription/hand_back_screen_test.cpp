// The hand-back from the social-security screen to the dispensing screen, end to end: the
// sale type, the serial number, the page, the names and the focus, without a key pressed.
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <tuple>

#include "tests/support/goods_rows.h"
#include "app/core/app_schema.h"
#include "common/core/money.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "dispensing/archive/core/archive_schema.h"
#include "dispensing/core/confirmed_items.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/tform29.h"
#include "eprescription/social_security/core/hand_back.h"
#include "eprescription/social_security/core/removal_eligibility.h"
#include "eprescription/social_security/tform148.h"
#include "goods/core/goods_demo.h"
#include "printing/report_renderer.h"
#include "returns/core/return_schema.h"
#include "tests/eprescription/social_security_fixture.h"
#include "tests/support/counter_keys.h"

namespace sstest {
namespace {

class HandBackScreens : public SocialSecurityDb {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), dispensing::header::DispensingHeaderMigrations(),
                                 dispensing::archive::ArchiveMigrations(), returns::ReturnMigrations(),
                                 ss::EprescriptionMigrations(), eprescription::journal::JournalMigrations()});
  }
  void SetUp() override {
    SocialSecurityDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    common::Session().userId = alice.userId;
    common::Session().operatorName = alice.name;
    const std::pair<QString, int> saleTypes[] = {{dispensing::sale_type::kOtc, 1},
                                                 {dispensing::sale_type::kFreePrescription, 2},
                                                 {dispensing::sale_type::kSocialSecurityOrdinary, 5}};
    for (const auto& [name, code] : saleTypes)
      db::InsertRow(conn(), "CNOEFR", {{"NOF", name}, {"S", "70"}, {"S1", "30"}, {"PRDAHK", "بيمه شده"},
                                       {"CODBET", "103"}, {"CODAKH", code}});
    CreateDispensingWindows(&conn());
    form = Form29;
    form->resize(1200, 800);
    OpenDispensingScreen();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(ss::ProgramToken().fetch(sim, ss::ReadCredentials(conn()), {}).isEmpty());
    screen = new ss::TForm148(&conn(), &sim);
    screen->onHandBack = [](const dispensing::HandedBackPrescription& h) {
      QApplication::setActiveWindow(Form29);  // as the window manager does when the screen closes
      Form29->receiveHandBack(h);
    };
    screen->onEligibility = [](const dispensing::EligibilityAnswer& a) { Form29->receiveEligibility(a); };
    form->startSocialSecurityEligibility = [this](const QString& code) { screen->Form146->startFor(code); };
    screen->openFor({alice, form->Edit47->text(), "14030510", QStringLiteral("م-4567"), QString()});
    settle();
  }
  void TearDown() override {
    delete screen;
    DestroyDispensingWindows();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::MessageWindow*>(w)) delete w;
    ss::ProgramToken().forget();
    SocialSecurityDb::TearDown();
  }
  // Runs the timers and the queued Enter handling until nothing is left to do.
  void settle() {
    for (int round = 0; round < 20 || screen->Timer1->isActive() || screen->Timer2->isActive() ||
                        screen->Form146->Timer1->isActive();
         ++round)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  void fetchFirstPatient() {
    screen->Edit2->setText(ss::DemoPatients()[0].nationalCode);
    screen->Edit24->setText(ss::DemoPatients()[0].trackingCode);
    screen->Button50->click();
    ASSERT_EQ(screen->Edit20->text(), "1");
  }
  std::string focusName() const {
    QWidget* f = form->focusWidget();
    return f ? f->objectName().toStdString() : "(none)";
  }
  // A line of the goods named `name`, its count typed key by key, entered by Enter.
  void enterLine(const QString& name, const QString& count) {
    form->Edit2->setText(name);
    form->IdleTmTimer();
    ASSERT_EQ(form->DBEdit2->text(), name);
    form->MaskEdit3->setFocus();
    if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
    form->MaskEdit3->selectAll();
    for (QChar c : count) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (c.unicode() - u'0'), Qt::NoModifier, QString(c));
      QApplication::sendEvent(form->MaskEdit3, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(form->MaskEdit3, &enter);
    settle();
  }
  // F1 on the screen with its totals brought up to date, as the dispenser's last line leaves
  // them; the messages it raised, answered.
  QStringList registerByF1() {
    form->recomputeTotals();
    EXPECT_TRUE(form->pressKey(Qt::Key_F1));
    settle();
    return answerMessages();
  }
  // Answers the messages shown; their texts.
  QStringList answerMessages() {
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) {
        texts << m->Label1->text();
        m->BitBtn1->click();
      }
    settle();
    return texts;
  }

  void chooseSocialSecuritySale() {
    form->Edit214->setFocus();
    form->Edit214->setText("5");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(form->Edit214, &enter);
    settle();
    answerMessages();
    ASSERT_EQ(form->Edit47->text(), dispensing::sale_type::kSocialSecurityOrdinary);
  }
  void esc() {
    form->MaskEdit18->setFocus();
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form->MaskEdit18, &e);
    settle();
  }

  void storeFees() {
    using namespace dispensing::header;
    FeeSettings fees;
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kDR1, "100000"}, {FeeSetting::kKAMTAR, "5000"},
        {FeeSetting::kBESHTA, "10000"},  {FeeSetting::kHAGHT, "7000"}, {FeeSetting::kCAHGFN, "0"},
        {FeeSetting::kCAFOTC, "0.1"},    {FeeSetting::kOTC, "50000"},  {FeeSetting::kB39, "0"},
        {FeeSetting::kB3, "30000"},      {FeeSetting::kB6, "40000"},   {FeeSetting::kB9, "50000"}};
    for (const auto& [k, v] : values) fees.set(k, QString::fromLatin1(v));
    ASSERT_EQ(StoreFeeSettings(conn(), fees), QString());
  }
  // Two brands of generic 10001 in stock (Acetaminophen at 125,000, Paracetamol Brand at
  // 150,000), then the first patient's prescription registered and handed back: their codes
  // and the organisation's share the insurer confirmed for its 10001 ×2.
  struct TwoBrands {
    qint64 first = 0, second = 0, organisation = 0;
  };
  TwoBrands twoBrandsHandedBack() {
    storeFees();
    TwoBrands b;
    b.first = goods("Acetaminophen", "10001", 125000);
    b.second = goods("Paracetamol Brand", "10001", 150000);
    for (const auto& [cod1, price] : {std::pair{b.first, 125000}, std::pair{b.second, 150000}})
      conn().exec("UPDATE \"D\" SET \"SALE\" = ? WHERE \"COD1\" = ?", {price, cod1});
    for (qint64 cod1 : {b.first, b.second})
      testsupport::StageStock(conn(), cod1, goods::StockMove::Set(goods::Location::kPharmacy, goods::Quantity::Whole(10)));
    registerAndHandBack();
    b.organisation =
        field("SELECT \"DRTOTA\" FROM \"taminc2\" WHERE \"COD5\" = '10001' ORDER BY \"PRIMAR\"").toLongLong();
    return b;
  }
  // The first patient's prescription registered with the service and handed back from the
  // result window; the header waits in the serial number.
  void registerAndHandBack() {
    fetchFirstPatient();
    screen->Edit4->setText("1234");
    screen->Button9->click();
    ASSERT_TRUE(screen->Panel10->isVisible());
    screen->Button43->click();
    settle();
    ASSERT_EQ(focusName(), "MaskEdit18");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(form->MaskEdit18, &enter);  // the page, then the physician
    settle();
  }

  TForm29* form = nullptr;
  ss::TForm148* screen = nullptr;
};

TEST_P(HandBackScreens, FromTheTopStripAfterAFetchTheHeaderGoesOnToThePhysician) {
  fetchFirstPatient();
  screen->Button39->click();
  settle();
  // The demonstration patient's national code passes its check digit: no warning, and the
  // answer goes on to the physician.
  EXPECT_TRUE(answerMessages().isEmpty());
  EXPECT_FALSE(screen->isVisible());
  EXPECT_EQ(form->Edit47->text(), dispensing::sale_type::kSocialSecurityOrdinary);
  EXPECT_EQ(form->Edit214->text(), "5");
  EXPECT_EQ(form->MaskEdit18->text(), ss::DemoPatients()[0].nationalCode);
  EXPECT_EQ(form->MaskEdit19->text(), "1");
  EXPECT_EQ(form->MaskEdit20->text(), QStringLiteral("م-12345"));
  EXPECT_EQ(form->Edit9->text(), ss::DemoPatients()[0].firstName);
  EXPECT_EQ(form->Edit54->text(), ss::DemoPatients()[0].lastName);
  EXPECT_EQ(focusName(), "MaskEdit20");
  EXPECT_EQ(form->Edit380->text(), "0");
  EXPECT_EQ(form->Edit381->text(), "T");
  ASSERT_TRUE(form->Panel73->isVisible());
  EXPECT_EQ(form->ADOQuery100->recordCount(), 4);
  EXPECT_EQ(form->Label286->text(), ss::DemoPatients()[0].nationalCode);
  EXPECT_EQ(form->Label298->text(), QStringLiteral("سارا کريمي"));
}

TEST_P(HandBackScreens, APaperPrescriptionLeavesTheSaleTypeAlone) {
  const QString saleType = form->Edit47->text();
  form->Edit214->setText(QString());
  screen->Button39->click();
  settle();
  EXPECT_TRUE(answerMessages().isEmpty());
  EXPECT_EQ(form->Edit47->text(), saleType);
  EXPECT_EQ(form->Edit214->text(), "");
  EXPECT_EQ(form->Edit381->text(), "T");
  EXPECT_FALSE(form->Panel73->isVisible());  // no lines
}

TEST_P(HandBackScreens, FromTheResultWindowTheHeaderWaitsInTheSerialNumber) {
  fetchFirstPatient();
  screen->Button28->click();  // F10: the patient's age shows until the way back
  EXPECT_TRUE(screen->Label41->isVisibleTo(screen));
  screen->Button38->click();
  screen->Edit4->setText("1234");
  screen->Button9->click();
  ASSERT_TRUE(screen->Panel10->isVisible());
  const QString id = screen->E_RequestId->text();
  {
    // The insurer's answer gave the second line a subsidy (the simulator gives none): the
    // registration as the journal keeps it is what goes back.
    namespace journal = eprescription::journal;
    const std::optional<journal::Entry> e = journal::Newest(conn(), ss::kJournalService, ss::journal_op::kRegistration,
                                                            screen->E_HeadEprscId->text().trimmed());
    ASSERT_TRUE(e);
    ss::AcceptedRegistration a = ss::RegistrationFromJournal(*e);
    ss::TPostPrescOut answer = a.answer;
    answer.Items = {};
    for (int i = 0; i < a.answer.Items.readable(); ++i) {
      ss::TPostPrescItem item = a.answer.Items[i];
      if (item.DrugCode == QLatin1String("10038")) item.ItemsubsidyPrice = "1500";
      answer.Items.append(item);
    }
    a.answer = answer;
    conn().exec("UPDATE \"SERVICE_JOURNAL\" SET \"ANSWER\" = ? WHERE \"ID\" = ?", {ss::RegistrationJournalText(a), e->id});
  }
  screen->Button43->click();
  settle();
  EXPECT_FALSE(screen->Label41->isVisibleTo(screen));
  // The current item's name, and beside "سهم ارز" the subsidy the result window sent.
  EXPECT_EQ(form->DBText7->text(), goods::DemoDrugOf("10001").name);
  ASSERT_TRUE(form->ADOQuery100->next());
  EXPECT_EQ(form->DBText7->text(), goods::DemoDrugOf("10038").name);
  EXPECT_EQ(form->DBText8->text(), "1500");
  EXPECT_TRUE(answerMessages().isEmpty());
  EXPECT_EQ(form->Edit47->text(), dispensing::sale_type::kSocialSecurityOrdinary);
  EXPECT_EQ(form->MaskEdit18->text(), ss::DemoPatients()[0].nationalCode);
  EXPECT_EQ(focusName(), "MaskEdit18");
  EXPECT_EQ(form->Label289->text(), id);
  EXPECT_EQ(form->Label287->text(), "14030510");
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"PADRES\" WHERE \"ADRES6\" = ?", {alice.name}).toInt(), 4);
}

// The road to the end: the sale registered on the dispensing screen carries the request id
// on its lines.
TEST_P(HandBackScreens, TheSaleRegisteredAfterTheHandBackCarriesTheRequestIdOnItsLines) {
  storeFees();
  saleLine(goods("Acetaminophen", "10001", 130000), "Acetaminophen", "2", "130000", "-", alice);
  fetchFirstPatient();
  screen->Edit4->setText("1234");
  screen->Button9->click();
  const QString id = screen->E_RequestId->text();
  ASSERT_TRUE(screen->Panel10->isVisible());
  screen->Button43->click();
  settle();
  ASSERT_EQ(focusName(), "MaskEdit18");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(form->MaskEdit18, &enter);  // the page, then the physician
  settle();
  EXPECT_EQ(form->MaskEdit19->text(), "1");
  EXPECT_TRUE(registerByF1().isEmpty());
  ASSERT_EQ(field("SELECT COUNT(*) FROM \"C2\"").toInt(), 1);
  EXPECT_EQ(field("SELECT \"DOZ1\" FROM \"C22\"").toString(), id);
  EXPECT_EQ(field("SELECT \"NUMEBB\" FROM \"C2\"").toString(), ss::DemoPatients()[0].lastName);
  EXPECT_TRUE(form->Panel73->isHidden());
}

// The handed-back item dispensed on the screen: the goods row's approved price (130,000)
// is not the insurer's (125,000), yet the line and the registered sale carry the shares
// and the total the service computed, and the insurer's unit price.
TEST_P(HandBackScreens, AHandedBackItemIsDispensedAndRegisteredWithTheServicesShares) {
  storeFees();
  const qint64 cod1 = goods("Acetaminophen", "10001", 130000);
  conn().exec("UPDATE \"D\" SET \"SALE\" = 130000 WHERE \"COD1\" = ?", {cod1});
  testsupport::StageStock(conn(), cod1, goods::StockMove::Set(goods::Location::kPharmacy, goods::Quantity::Whole(10)));
  registerAndHandBack();
  ASSERT_EQ(form->DBText7->text(), goods::DemoDrugOf("10001").name);
  const QString service = "SELECT \"DRTOTA\", \"SAHMBE\", \"SALTOT\" FROM \"taminc2\" WHERE \"COD5\" = '10001' "
                          "ORDER BY \"PRIMAR\"";
  db::Query q(conn(), service);
  q.exec();
  ASSERT_TRUE(q.next());
  const qint64 organisation = q.value(0).toLongLong(), insured = q.value(1).toLongLong(),
               total = q.value(2).toLongLong();
  ASSERT_EQ(total, 250000);  // 2 x 125,000
  ASSERT_EQ(organisation + insured, total);

  form->Edit2->setText("Acetaminophen");
  form->IdleTmTimer();
  ASSERT_EQ(form->DBEdit2->text(), "Acetaminophen");
  form->MaskEdit3->setFocus();
  if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
  form->MaskEdit3->setText("2");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(form->MaskEdit3, &enter);
  settle();
  EXPECT_TRUE(answerMessages().isEmpty());
  ASSERT_EQ(rows("C", alice), 1);
  EXPECT_TRUE(registerByF1().isEmpty());
  ASSERT_EQ(field("SELECT COUNT(*) FROM \"C22\"").toInt(), 1);
  const auto stored = [&](const char* column) {
    return field(QStringLiteral("SELECT \"%1\" FROM \"C22\"").arg(QLatin1String(column))).toLongLong();
  };
  EXPECT_EQ(stored("SAHMSA"), organisation);
  EXPECT_EQ(stored("SAHMBE"), insured);
  EXPECT_EQ(stored("SALTOT"), total);
  EXPECT_EQ(stored("SALE1T"), total);
  EXPECT_EQ(stored("SALE"), 125000);
  EXPECT_EQ(stored("AKHTEL"), 10000);  // the goods' 2 x 130,000 above the insurer's total
}

// The same item, confirmed for 2, dispensed otherwise by the keys: 3 is refused on the
// count, naming the 2 and adding nothing; 1 goes in with half the service's figures and is
// registered so, the stock falling by the one unit dispensed.
TEST_P(HandBackScreens, AHandedBackItemIsPricedForTheCountDispensedNotTheCountConfirmed) {
  storeFees();
  const qint64 cod1 = goods("Acetaminophen", "10001", 125000);
  conn().exec("UPDATE \"D\" SET \"SALE\" = 125000 WHERE \"COD1\" = ?", {cod1});
  testsupport::StageStock(conn(), cod1, goods::StockMove::Set(goods::Location::kPharmacy, goods::Quantity::Whole(10)));
  registerAndHandBack();
  db::Query q(conn(), "SELECT \"DRTOTA\", \"SAHMBE\", \"SALTOT\" FROM \"taminc2\" WHERE \"COD5\" = '10001' "
                      "ORDER BY \"PRIMAR\"");
  q.exec();
  ASSERT_TRUE(q.next());
  const qint64 organisation = q.value(0).toLongLong(), total = q.value(2).toLongLong();
  ASSERT_EQ(total, 250000);  // 2 x 125,000
  ASSERT_EQ(field("SELECT \"ADRES4\" FROM \"PADRES\" WHERE \"ADRES3\" = '10001'").toInt(), 2);

  // The physician is no part of this: the line panels open as a known physician opens them.
  for (QWidget* p : {form->Panel1, form->Panel3}) p->setEnabled(true);
  form->Edit2->setText("Acetaminophen");
  form->IdleTmTimer();
  ASSERT_EQ(form->DBEdit2->text(), "Acetaminophen");
  const auto count = [&](const QString& n) {
    form->MaskEdit3->setFocus();
    if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
    form->MaskEdit3->selectAll();
    for (QChar c : n) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (c.unicode() - u'0'), Qt::NoModifier, QString(c));
      QApplication::sendEvent(form->MaskEdit3, &press);
    }
    ASSERT_EQ(form->MaskEdit3->text(), n);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(form->MaskEdit3, &enter);
    settle();
  };
  count("3");
  const QStringList refused = answerMessages();
  ASSERT_EQ(refused.size(), 1);
  EXPECT_TRUE(refused[0].contains("2")) << refused[0].toStdString();
  EXPECT_TRUE(refused[0].contains(dispensing::kNonInsured)) << refused[0].toStdString();
  EXPECT_EQ(rows("C", alice), 0);
  EXPECT_EQ(focusName(), "MaskEdit3");

  count("1");
  EXPECT_TRUE(answerMessages().isEmpty());
  ASSERT_EQ(rows("C", alice), 1);
  EXPECT_TRUE(registerByF1().isEmpty());
  ASSERT_EQ(field("SELECT COUNT(*) FROM \"C22\"").toInt(), 1);
  const auto stored = [&](const char* column) {
    return field(QStringLiteral("SELECT \"%1\" FROM \"C22\"").arg(QLatin1String(column))).toLongLong();
  };
  const qint64 half = common::ShareOfCountHalfEven(organisation, common::Quantity::Whole(1), common::Quantity::Whole(2));
  EXPECT_EQ(stored("SALTOT"), 125000);
  EXPECT_EQ(stored("SALE1T"), 125000);
  EXPECT_EQ(stored("SAHMSA"), half);
  EXPECT_EQ(stored("SAHMBE"), 125000 - half);
  EXPECT_EQ(stored("AKHTEL"), 0);
  EXPECT_EQ(field("SELECT \"SUPDRU\" FROM \"D\" WHERE \"COD1\" = ?", {cod1}).toInt(), 9);
}

// Two brands of the confirmed generic: the first takes the item's whole count; the second
// is refused at its count with the sentence naming the item, what was confirmed and what
// is left, nothing is stored, and the keyboard stays in the count.  The first's line
// deleted, the second takes the item's whole count.
TEST_P(HandBackScreens, ASecondBrandBeyondTheConfirmedItemIsRefusedAtItsCount) {
  storeFees();
  const qint64 first = goods("Acetaminophen", "10001", 125000);
  const qint64 second = goods("Paracetamol Brand", "10001", 125000);
  for (qint64 cod1 : {first, second})
    testsupport::StageStock(conn(), cod1, goods::StockMove::Set(goods::Location::kPharmacy, goods::Quantity::Whole(10)));
  registerAndHandBack();
  ASSERT_EQ(field("SELECT \"ADRES4\" FROM \"PADRES\" WHERE \"ADRES3\" = '10001'").toInt(), 2);
  const QString item = field("SELECT \"ADRES2\" FROM \"PADRES\" WHERE \"ADRES3\" = '10001'").toString().trimmed();

  for (QWidget* p : {form->Panel1, form->Panel3}) p->setEnabled(true);
  enterLine("Acetaminophen", "2");
  EXPECT_TRUE(answerMessages().isEmpty());
  ASSERT_EQ(rows("C", alice), 1);
  const QVariant stored = field("SELECT \"SAHMSA\" FROM \"C\"");

  enterLine("Paracetamol Brand", "1");
  const QStringList refused = answerMessages();
  ASSERT_EQ(refused.size(), 1);
  EXPECT_EQ(refused[0], dispensing::ItemFullRefusal(item, common::Quantity::Whole(2), common::Quantity()));
  EXPECT_EQ(rows("C", alice), 1);
  EXPECT_EQ(field("SELECT \"COD1\" FROM \"C\"").toLongLong(), first);
  EXPECT_EQ(field("SELECT \"SAHMSA\" FROM \"C\""), stored);
  EXPECT_EQ(focusName(), "MaskEdit3");
  EXPECT_TRUE(form->isEnabled());

  // The first brand's line deleted (F3, its row, F1): the item's whole count is free again,
  // and the second brand ×2 takes it, registered with the item's share.
  testsupport::counter::DeleteLine(form, 0);
  EXPECT_TRUE(answerMessages().isEmpty());
  ASSERT_EQ(rows("C", alice), 0);
  enterLine("Paracetamol Brand", "2");
  EXPECT_TRUE(answerMessages().isEmpty());
  ASSERT_EQ(rows("C", alice), 1);
  EXPECT_EQ(field("SELECT \"COD1\" FROM \"C\"").toLongLong(), second);
  EXPECT_EQ(field("SELECT \"SAHMSA\" FROM \"C\""), stored);
  EXPECT_TRUE(registerByF1().isEmpty());
  ASSERT_EQ(field("SELECT COUNT(*) FROM \"C22\"").toInt(), 1);
  EXPECT_EQ(field("SELECT \"COD1\" FROM \"C22\"").toLongLong(), second);
  EXPECT_EQ(field("SELECT \"SAHMSA\" FROM \"C22\"").toLongLong(), stored.toLongLong());
}

// A brand of the confirmed generic added in the archive's correction of the claimed sale
// shows, before F1, the share F1 stores for it (its part of the confirmed item at the
// confirmed price), not its sale type's share of its own price; F1 stores it unchanged.
TEST_P(HandBackScreens, ABrandAddedInACorrectionShowsTheShareItWillClaim) {
  const auto [first, second, organisation] = twoBrandsHandedBack();
  ASSERT_GT(organisation, 0);
  for (QWidget* p : {form->Panel1, form->Panel3}) p->setEnabled(true);
  enterLine("Acetaminophen", "1");
  EXPECT_TRUE(answerMessages().isEmpty());
  EXPECT_TRUE(registerByF1().isEmpty());
  const qint64 number = field("SELECT \"NUMFA\" FROM \"C2\"").toLongLong();
  ASSERT_GT(number, 0);
  const qint64 half = common::ShareOfCountHalfEven(organisation, common::Quantity::Whole(1), common::Quantity::Whole(2));
  ASSERT_EQ(field("SELECT \"SAHMSA\" FROM \"C22\"").toLongLong(), half);

  QStringList said;
  ASSERT_TRUE(testsupport::counter::OpenCorrection(form, number, &said)) << said.join('|').toStdString();
  for (QWidget* p : {form->Panel1, form->Panel3}) p->setEnabled(true);
  enterLine("Paracetamol Brand", "1");
  EXPECT_TRUE(answerMessages().isEmpty());
  // What the lines' list shows for the new line, before F1.
  std::optional<qint64> shown;
  db::Dataset* lines = form->ADOQuery24;
  ASSERT_TRUE(lines->isOpen());
  for (int row = 0; row < lines->recordCount(); ++row) {
    lines->moveTo(row);
    if (lines->value(QStringLiteral("COD1")).toLongLong() == second) shown = lines->value(QStringLiteral("SAHMSA")).toLongLong();
  }
  ASSERT_TRUE(shown);
  EXPECT_EQ(*shown, organisation - half);
  said = testsupport::counter::FinishCorrection(form);
  EXPECT_TRUE(said.isEmpty()) << said.join('|').toStdString();
  EXPECT_EQ(field("SELECT \"SAHMSA\" FROM \"C22\" WHERE \"NUMFA\" = ? AND \"COD1\" = ?", {number, second}).toLongLong(),
            *shown);
  EXPECT_EQ(field("SELECT SUM(\"SAHMSA\") FROM \"C22\" WHERE \"NUMFA\" = ?", {number}).toLongLong(), organisation);
}

// The correction of a sale that claims an insurer's prescription prices a line at once
// whichever path changes it, as its F1 prices it: a count raised beyond the confirmed item
// (F11) or a line added beyond it is refused at once, naming the line, and the lines stay
// as they were; a count raised once another line gave its units back (F3), or a total typed
// on a confirmed line, shows the confirmed figures.  After each path every line the screen
// shows carries the prescription with its part of the item, or no share; F1 stores what the
// screen showed, never saying that the payable changed.
TEST_P(HandBackScreens, EveryChangeOfACorrectionShowsWhatItsF1Stores) {
  namespace counter = testsupport::counter;
  struct Path {
    const char* name;
    std::function<QStringList()> act;
    const char* refused;  // the goods the refusal names; empty: none
  };
  const auto chooseAndCount = [](int row, const char* count) {
    return [row, count] {
      counter::ChooseLine(Form29, row);
      return counter::ChangeCount(Form29, count, true);
    };
  };
  const Path paths[] = {
      {"F11 beyond the item", chooseAndCount(0, "2"), "Acetaminophen"},
      {"F3, then F11 into the units it freed",
       [&] {
         QStringList said = counter::DeleteLine(form, 1);
         return said + chooseAndCount(0, "2")();
       },
       ""},
      {"a total typed on a confirmed line",
       [this] {
         TForm29* f = form;
         counter::Enter(f->Edit245);
         f->ADOQuery24->moveTo(0);
         const qint64 organisation = f->ADOQuery24->value(QStringLiteral("SAHMSA")).toLongLong();
         const qint64 total = f->ADOQuery24->value(QStringLiteral("SALTOT")).toLongLong() + 10000;
         f->Edit386->setText(QString::number(total));
         f->Edit389->setText(QString::number(organisation));
         f->Edit387->setText(QString::number(total - organisation));
         f->Button163->click();
         settle();
         QStringList said = answerMessages();
         f->Button160->click();
         settle();
         return said;
       },
       ""},
      {"a line added beyond the item",
       [this] {
         for (QWidget* p : {form->Panel1, form->Panel3}) p->setEnabled(true);
         enterLine("Paracetamol Brand", "1");
         return answerMessages();
       },
       "Paracetamol Brand"},
  };
  const qint64 organisation = twoBrandsHandedBack().organisation;
  ASSERT_GT(organisation, 0);
  // The confirmed item (10001 ×2) taken by two brands, one unit each.
  for (QWidget* p : {form->Panel1, form->Panel3}) p->setEnabled(true);
  enterLine("Acetaminophen", "1");
  enterLine("Paracetamol Brand", "1");
  ASSERT_TRUE(registerByF1().isEmpty());
  const qint64 number = field("SELECT \"NUMFA\" FROM \"C2\"").toLongLong();
  ASSERT_GT(number, 0);
  const QString identifier = field("SELECT \"IDENTIFIER\" FROM \"SALE_CLAIM\" WHERE \"NUMFA\" = ?", {number}).toString().trimmed();
  ASSERT_FALSE(identifier.isEmpty());
  const auto lines = [&](const QString& sql, const QVariant& key) {
    std::vector<std::tuple<qint64, QString, qint64, qint64, QString>> out;
    db::Query q(conn(), sql);
    q.add(key).exec();
    while (q.next())
      out.emplace_back(q.value(0).toLongLong(), common::Quantity::FromVariant(q.value(1)).valueOr(common::Quantity()).toString(),
                       q.value(2).toLongLong(), q.value(3).toLongLong(), q.value(4).toString().trimmed());
    return out;
  };
  const QString shownSql = "SELECT \"COD1\", \"NAMBER\", \"SAHMSA\", \"SALTOT\", \"DOZ1\" FROM \"C\" WHERE \"OPRUID\" = ? "
                           "ORDER BY \"RADEF\", \"RID\"";
  const QString storedSql = "SELECT \"COD1\", \"NAMBER\", \"SAHMSA\", \"SALTOT\", \"DOZ1\" FROM \"C22\" WHERE \"NUMFA\" = ? "
                            "ORDER BY \"RADEF\"";
  // The paths one after another on the sale, each from what the one before stored.
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    const auto registered = lines(storedSql, number);
    QStringList said;
    ASSERT_TRUE(counter::OpenCorrection(form, number, &said)) << said.join('|').toStdString();
    said = path.act();
    if (*path.refused) {
      EXPECT_EQ(said.size(), 1) << said.join('|').toStdString();
      EXPECT_TRUE(!said.isEmpty() && said[0].startsWith(QStringLiteral("«%1»").arg(path.refused)))
          << said.join('|').toStdString();
      EXPECT_EQ(lines(shownSql, alice.userId), registered);
    } else {
      EXPECT_TRUE(said.isEmpty()) << said.join('|').toStdString();
    }
    const auto shown = lines(shownSql, alice.userId);
    qint64 claimed = 0;
    for (const auto& [cod1, count, share, total, code] : shown) {
      if (code != identifier) EXPECT_EQ(share, 0) << cod1 << " without the prescription's code";
      claimed += share;
    }
    EXPECT_EQ(claimed, organisation);
    said = counter::FinishCorrection(form);
    EXPECT_FALSE(said.contains(dispensing::header::kPayableChangedMessage)) << said.join('|').toStdString();
    EXPECT_EQ(lines(storedSql, number), shown);
  }
}

// Registered, then the program stops before the hand-back.  The screen opened again
// replaces the lines and fetches the prescription anew (no shares on its lines, no request
// id on the screen); the hand-back from the top strip still carries the registration's
// request id and organisation share, and the sale registered claims the share the insurer
// registered for the line.
TEST_P(HandBackScreens, AfterARestartTheTopStripHandsBackTheRegistrationsRequestIdAndShares) {
  storeFees();
  const qint64 cod1 = goods("Acetaminophen", "10001", 130000);
  conn().exec("UPDATE \"D\" SET \"SALE\" = 125000 WHERE \"COD1\" = ?", {cod1});
  testsupport::StageStock(conn(), cod1, goods::StockMove::Set(goods::Location::kPharmacy, goods::Quantity::Whole(10)));
  fetchFirstPatient();
  screen->Edit4->setText("1234");
  screen->Button9->click();
  ASSERT_TRUE(screen->Panel10->isVisible());
  const QString requestId = screen->E_RequestId->text();
  const QString head = screen->E_HeadEprscId->text().trimmed();
  ASSERT_FALSE(requestId.isEmpty());

  // The restart: a new screen, opened for the dispensing screen, the prescription fetched anew.
  delete screen;
  screen = new ss::TForm148(&conn(), &sim);
  screen->onHandBack = [](const dispensing::HandedBackPrescription& h) {
    QApplication::setActiveWindow(Form29);
    Form29->receiveHandBack(h);
  };
  screen->openFor({alice, form->Edit47->text(), "14030510", QStringLiteral("م-4567"), QString()});
  settle();
  fetchFirstPatient();
  ASSERT_TRUE(screen->E_RequestId->text().isEmpty());
  ASSERT_EQ(field("SELECT COUNT(*) FROM \"taminc2\" WHERE \"OPRUID\" = ? AND \"DRTOTA\" IS NOT NULL", {alice.userId})
                .toInt(),
            0);
  const ss::AcceptedRegistration registered = *ss::ConfirmedRegistration(conn(), head, QString());
  qint64 organisation = 0, line = -1;
  for (int i = 0; i < registered.answer.Items.readable(); ++i) {
    organisation += *ss::ServiceWholeEven(registered.answer.Items[i].SumIsnotePatient);
    if (registered.answer.Items[i].DrugCode == QLatin1String("10001"))
      line = *ss::ServiceWholeEven(registered.answer.Items[i].SumIsnotePatient);
  }
  ASSERT_GT(line, 0);
  screen->Button39->click();
  settle();
  answerMessages();
  EXPECT_EQ(form->Label289->text(), requestId);
  EXPECT_EQ(form->Label294->text(), QString::number(organisation));

  form->Edit2->setText("Acetaminophen");
  form->IdleTmTimer();
  ASSERT_EQ(form->DBEdit2->text(), "Acetaminophen");
  form->MaskEdit3->setFocus();
  if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
  form->MaskEdit3->setText("2");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(form->MaskEdit3, &enter);
  settle();
  EXPECT_TRUE(answerMessages().isEmpty());
  ASSERT_EQ(rows("C", alice), 1);
  const QStringList said = registerByF1();
  ASSERT_EQ(field("SELECT COUNT(*) FROM \"C22\"").toInt(), 1) << said.join('|').toStdString();
  EXPECT_EQ(field("SELECT \"SAHMSA\" FROM \"C22\"").toLongLong(), line);
  EXPECT_EQ(field("SELECT \"DOZ1\" FROM \"C22\"").toString(), requestId);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"SALE_CLAIM\" WHERE \"IDENTIFIER\" = ?", {requestId}).toInt(), 1);
}

TEST_P(HandBackScreens, TheThreeFormsHoldThePatientAndTheLinesButTheVisit) {
  fetchFirstPatient();
  db::InsertRow(conn(), "taminc2", {{"COD5", ss::kVisitLineCode}, {"NAME1", "VISIT"}, {"OPRUID", alice.userId}});
  std::vector<printing::ReportDocument> printed;
  screen->printDocument = [&](const printing::ReportDocument& doc, QString*) {
    printed.push_back(doc);
    return true;
  };
  for (QPushButton* b : {screen->Button44, screen->Button45, screen->Button46}) b->click();
  EXPECT_TRUE(answerMessages().isEmpty());
  ASSERT_EQ(printed.size(), 3u);
  EXPECT_EQ(rows("BPRIN1", alice), 1);
  QTemporaryDir dir;
  for (const printing::ReportDocument& doc : printed) {
    SCOPED_TRACE(doc.layoutId.toStdString());
    const QString all = doc.texts().join('\n');
    EXPECT_TRUE(all.contains(ss::DemoPatients()[0].firstName));
    EXPECT_TRUE(all.contains(ss::DemoPatients()[0].lastName));
    EXPECT_TRUE(all.contains(goods::DemoDrugOf("10038").name));
    EXPECT_FALSE(all.contains(ss::kVisitLineCode));
    EXPECT_FALSE(all.contains("VISIT"));
    EXPECT_EQ(doc.rowCount, 4);
    const QString path = dir.filePath(doc.layoutId.section('/', 1) + ".pdf");
    QString error;
    ASSERT_TRUE(printing::WriteReportPdf(doc, path, &error)) << error.toStdString();
    EXPECT_GT(QFileInfo(path).size(), 1000);
  }
}

TEST_P(HandBackScreens, EscInTheSerialNumberChecksEligibilityAndARefusalKeepsTheNames) {
  chooseSocialSecuritySale();
  form->MaskEdit18->setText(ss::DemoPatients()[1].nationalCode + "77");
  esc();
  EXPECT_EQ(screen->Edit2->text(), ss::DemoPatients()[1].nationalCode);
  EXPECT_EQ(form->Edit9->text(), ss::DemoPatients()[1].firstName);
  EXPECT_EQ(form->Edit54->text(), ss::DemoPatients()[1].lastName);
  EXPECT_EQ(form->MaskEdit10->text(), "1360/01/01");
  EXPECT_TRUE(form->RichEdit1->toPlainText().endsWith(QStringLiteral("استحقاق درمان  :  دارد")));
  EXPECT_TRUE(form->Panel74->isVisible());
  EXPECT_EQ(focusName(), "Button148");
  EXPECT_EQ(screen->Edit9->text(), "");
  form->Button148->click();
  EXPECT_FALSE(form->Panel74->isVisible());

  // Refused: the names and the birth date stay; the answer is in the result text.
  sim.refuseNext(ss::Operation::kPatientInfo, QStringLiteral("سرويس در دسترس نيست"));
  esc();
  EXPECT_EQ(form->Edit9->text(), ss::DemoPatients()[1].firstName);
  EXPECT_EQ(form->MaskEdit10->text(), "1360/01/01");
  EXPECT_TRUE(form->RichEdit1->toPlainText().contains(QStringLiteral("Error:سرويس در دسترس نيست")));
  EXPECT_TRUE(form->Panel74->isVisible());
}

// The inquiry's wait takes keys: the dispenser may give the prescription up (F9, the screen
// closed and opened again) before the answer comes.  That answer is for the prescription
// it was asked for only: the next keeps its own names and birth date, and no result panel
// comes up over it; an answer for the prescription in hand is taken as before.
TEST_P(HandBackScreens, AnEligibilityAnswerComingAfterItsPrescriptionWasGivenUpIsNotTakenByTheNext) {
  chooseSocialSecuritySale();
  int asked = 0;
  form->startSocialSecurityEligibility = [&](const QString&) { ++asked; };  // the answer comes later
  form->MaskEdit18->setText(ss::DemoPatients()[1].nationalCode + "77");
  esc();
  ASSERT_EQ(asked, 1);
  dispensing::EligibilityAnswer late;
  late.text = QStringLiteral("استحقاق درمان  :  دارد");
  late.birthDate = QStringLiteral("1360/01/01");
  late.names = std::make_pair(ss::DemoPatients()[1].firstName, ss::DemoPatients()[1].lastName);
  late.driven = true;

  form->startPrescription();
  settle();
  const QString birthDate = form->MaskEdit10->text();
  form->Edit9->setText(QStringLiteral("نرگس"));
  form->receiveEligibility(late);
  settle();
  EXPECT_FALSE(form->Panel74->isVisible());
  EXPECT_EQ(form->Edit9->text(), QStringLiteral("نرگس"));
  EXPECT_EQ(form->Edit54->text(), "");
  EXPECT_EQ(form->MaskEdit10->text(), birthDate);

  chooseSocialSecuritySale();
  form->MaskEdit18->setText(ss::DemoPatients()[1].nationalCode + "77");
  esc();
  ASSERT_EQ(asked, 2);
  form->receiveEligibility(late);
  settle();
  EXPECT_TRUE(form->Panel74->isVisible());
  EXPECT_EQ(form->Edit9->text(), ss::DemoPatients()[1].firstName);
  EXPECT_EQ(form->MaskEdit10->text(), "1360/01/01");
}

TEST_P(HandBackScreens, TheDeveloperPatientKeyShowsItsLogOnTheDispensingScreenAndTakesNothingOver) {
  form->Edit9->setText(QStringLiteral("نرگس"));
  const QString birthDate = form->MaskEdit10->text();
  screen->Edit2->setText(ss::DemoPatients()[1].nationalCode);
  screen->Button35->click();
  settle();
  EXPECT_TRUE(answerMessages().isEmpty());
  EXPECT_TRUE(screen->RE_Log->toPlainText().contains("firstName:" + ss::DemoPatients()[1].firstName));
  EXPECT_EQ(form->RichEdit1->toPlainText(), screen->RE_Log->toPlainText());
  EXPECT_EQ(form->Edit9->text(), QStringLiteral("نرگس"));
  EXPECT_EQ(form->MaskEdit10->text(), birthDate);
  EXPECT_FALSE(form->Panel74->isVisible());
  EXPECT_FALSE(screen->Panel10->isVisible());
}

TEST_P(HandBackScreens, RemovalAsksFirst) {
  fetchFirstPatient();
  screen->Edit4->setText("1234");
  screen->Button9->click();
  const QString id = screen->E_RequestId->text();
  ASSERT_EQ(field("SELECT COUNT(*) FROM \"taminc2save\"").toInt(), 1);
  screen->Button38->click();
  const auto question = [&](bool yes) {
    screen->Button36->click();
    common::MessageWindow* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) shown = m;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Label1->text(), ss::kRemovalQuestion);
    (yes ? shown->BitBtn1 : shown->BitBtn2)->click();
    settle();
  };
  question(false);
  EXPECT_EQ(sim.calls(ss::Operation::kRemove), 0);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"taminc2save\"").toInt(), 1);
  question(true);
  EXPECT_EQ(sim.calls(ss::Operation::kRemove), 1);
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"taminc2save\"").toInt(), 0);
  EXPECT_TRUE(screen->Panel10->isVisible());
  EXPECT_TRUE(screen->RichEdit1->toPlainText().startsWith(QStringLiteral("نسخه حذف شد\nStatus:1")));
  EXPECT_EQ(screen->Edit19->text(), "1");
  EXPECT_FALSE(id.isEmpty());
}

TEST_P(HandBackScreens, TheEligibilityDriverStartsTheTokenAgeOnlyWhenATokenCame) {
  form->socialSecurityTokenAge = [] { return ss::ProgramToken().fresh() ? ss::ProgramToken().ageUnits() : -1; };
  screen->onTokenFetched = [this] { form->showSocialSecurityTokenAge(); };
  chooseSocialSecuritySale();
  form->MaskEdit18->setText(ss::DemoPatients()[1].nationalCode);
  ss::ProgramToken().forget();
  sim.refuseNext(ss::Operation::kToken, QStringLiteral("سرور پاسخ نداد"));
  esc();
  EXPECT_EQ(answerMessages(), QStringList{QStringLiteral("ارور: سرور پاسخ نداد")});
  EXPECT_FALSE(form->Timer4->isActive());
  EXPECT_EQ(form->Edit9->text(), "");  // refused without a token: nothing taken over
  esc();
  EXPECT_TRUE(form->Timer4->isActive());
  EXPECT_EQ(form->Edit9->text(), ss::DemoPatients()[1].firstName);
}

// A token fetched by the eligibility result's own token key hides the result; the
// eligibility driver, which fetches one when none is fresh, shows it again with its answer.
TEST_P(HandBackScreens, AFetchedTokenHidesTheEligibilityResultUntilTheDriverAnswers) {
  form->socialSecurityTokenAge = [] { return ss::ProgramToken().fresh() ? ss::ProgramToken().ageUnits() : -1; };
  screen->onTokenFetched = [this] { form->showSocialSecurityTokenAge(); };
  form->fetchSocialSecurityToken = [this] { screen->Button1Click(); };
  chooseSocialSecuritySale();
  form->MaskEdit18->setText(ss::DemoPatients()[1].nationalCode);
  esc();
  ASSERT_TRUE(form->Panel74->isVisible());
  const int tokens = sim.calls(ss::Operation::kToken);
  form->Button151->click();
  EXPECT_EQ(sim.calls(ss::Operation::kToken), tokens + 1);
  EXPECT_FALSE(form->Panel74->isVisible());
  EXPECT_TRUE(form->Timer4->isActive());

  int hidden = 0;
  struct HideCounter : QObject {
    int* n;
    explicit HideCounter(int* count) : n(count) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Hide) ++*n;
      return false;
    }
  } counter(&hidden);
  form->Panel74->show();
  form->Panel74->installEventFilter(&counter);
  ss::ProgramToken().forget();
  esc();
  form->Panel74->removeEventFilter(&counter);
  EXPECT_EQ(sim.calls(ss::Operation::kToken), tokens + 2);
  EXPECT_EQ(hidden, 1);  // while the token was fetched
  EXPECT_TRUE(form->Panel74->isVisible());
  EXPECT_EQ(focusName(), "Button148");
}

INSTANTIATE_TEST_SUITE_P(Backends, HandBackScreens, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace sstest
