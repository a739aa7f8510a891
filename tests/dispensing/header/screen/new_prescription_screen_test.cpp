// A new prescription starts on the screen the main window's F1 opens: whatever the one
// before it held (a similar-drug mark, an insurer's handed-back prescription, a patient
// from the health record, a correction opened from the archive), once it is given up (F9),
// cleared (Ins) or registered (F1), every control of the screen shows what a screen just
// opened shows, and none of the operator's work rows is left.  Every child widget is
// compared, so a control added later is held to it without being listed here.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <tuple>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include "tests/support/confirmed_goods.h"
#include "tests/support/goods_rows.h"
#include "app/core/app_schema.h"
#include "common/core/session.h"
#include "common/message_window.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/archive/core/archive_schema.h"
#include "dispensing/claims/core/claims_schema.h"
#include "dispensing/core/dispensing_options.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_claims.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/core/sale_types.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/physicians.h"
#include "dispensing/header/core/registration.h"
#include "dispensing/core/price_changes.h"
#include "dispensing/price_dialogs.h"
#include "dispensing/tform29.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "goods/core/goods_schema.h"
#include "goods/core/stock.h"
#include "platform/clock.h"
#include "tests/support/control_snapshot.h"
#include "tests/support/message_windows.h"
#include "tests/support/screen_driver.h"
#include "tests/support/test_db.h"
#include "tests/support/unpainted_places.h"
#include "tests/support/pump.h"
#include "tests/support/settle.h"

namespace newprescription {

using namespace dispensing::header;
namespace st = dispensing::sale_type;

constexpr qint64 kOwner = 7;
const QString kOwnerName = QStringLiteral("رضا کريمي");
const QString kCouncilNumber = QStringLiteral("12345");

using testsupport::Control;
using testsupport::Controls;

// The texts that live on between prescriptions, each with the reason; nothing else is
// left out of the comparison.
struct LiveText {
  const char* control;
  const char* why;
};
// Whatever ended the prescription.
const LiveText kLiveTexts[] = {
    {"Panel2/Edit11", "the clock, written every second"},
    {"Panel19/Edit244", "the physician confirmed last, taken again after the dates while «Save» is ticked"},
};
// After a registration.
const LiveText kLiveAfterRegistration[] = {
    {"Panel2/Edit214", "the quick code keeps its text: Enter starts the next prescription of the same sale type"},
    {"Panel2/Edit18", "the number of the prescription registered last, until the next registration"},
    {"Panel4/Edit263", "the payable of the prescription registered last, until the next registration"},
};

enum class End { kF9, kIns, kRegistration };
const char* EndName(End e) {
  switch (e) {
    case End::kF9: return "F9";
    case End::kIns: return "Ins";
    case End::kRegistration: return "F1";
  }
  return "";
}

class NewPrescriptionScreen : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), DispensingHeaderMigrations(),
                                 dispensing::archive::ArchiveMigrations(), dispensing::claims::ClaimsMigrations(),
                                 eprescription::social_security::EprescriptionMigrations(),
                                 eprescription::insurer::InsurerMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    clock_ = std::make_unique<platform::FixedClock>(QDateTime(QDate(2024, 11, 10), QTime(11, 0)));  // 1403/08/20
    scope_ = std::make_unique<platform::ScopedClock>(clock_.get());
    common::SessionState& s = common::Session();
    s.userId = kOwner;
    s.operatorName = kOwnerName;
    s.jobCode = QStringLiteral("1");
    s.today = QStringLiteral("1403/08/20");
    s.options = {};
    s.pharmacyKind = kPharmacyRegular;
    s.nightFlag = false;
    FeeSettings fees;
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kDR1, "100000"}, {FeeSetting::kKAMTAR, "5000"},
        {FeeSetting::kBESHTA, "10000"},  {FeeSetting::kHAGHT, "7000"}, {FeeSetting::kCAHGFN, "0"},
        {FeeSetting::kCAFOTC, "0.1"},    {FeeSetting::kOTC, "50000"},  {FeeSetting::kB39, "0"},
        {FeeSetting::kB3, "30000"},      {FeeSetting::kB6, "40000"},   {FeeSetting::kB9, "50000"}};
    for (const auto& [k, v] : values) fees.set(k, QString::fromLatin1(v));
    ASSERT_EQ(StoreFeeSettings(conn(), fees), QString());
    const std::pair<QString, int> saleTypes[] = {
        {st::kOtc, 1}, {st::kHealthEmployees, 3}, {st::kReturn100, 4}, {st::kSocialSecurityOrdinary, 5}};
    for (const auto& [name, code] : saleTypes)
      db::InsertRow(conn(), "CNOEFR", {{"NOF", name}, {"S", "70"}, {"S1", "30"}, {"PRDAHK", "بيمه شده"},
                                       {"CODBET", "103"}, {"NUMEB", "NOS1"}, {"CODAKH", code}});
    conn().exec("UPDATE \"CMOSHA\" SET \"MOSHBH\" = ?", {dispensing::kYes});  // similar drugs are offered
    db::InsertRow(conn(), "CNEZAT", {{"Spec_Code", "8"}, {"Desc", QStringLiteral("عمومي")}});
    ASSERT_TRUE(AddPhysician(conn(), {kCouncilNumber, "", QStringLiteral("دکتر يک"), "8"}).saved());
    for (const auto& [name, cod5] : {std::pair{"AMOXICILLIN", "10038"}, std::pair{"ACETAMINOPHEN", "10039"}})
      drugs[name] = testsupport::InsertGoods(conn(),
                                  {{"NAME1", name}, {"COD5", cod5}, {"GROHKA", "دارو"}, {"USABLE", "دارد"},
                                   {"ARTICL", "-"}, {"SUPDRU", "50"}, {"SALE1", 9000}, {"SALE", "9000"}},
                                  QStringLiteral("COD1"))
                        .toLongLong();
    // The health insurer's price list names both.
    for (const char* cod5 : {"10038", "10039"})
      db::InsertRow(conn(), "AA", {{"NAME3", cod5}, {"SALTOT", 9000}, {"FORM", "-"}});
    CreateDispensingWindows(conn_.get());
    form = Form29;
    form->resize(1200, 760);
    open();
    fresh = Controls(form);
    freshTitle = form->windowTitle();
    ASSERT_EQ(focusName(), "Edit214");
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    DestroyDispensingWindows();
    scope_.reset();
    common::Session() = {};
  }

  // The main window's F1.
  void open() {
    OpenDispensingScreen();
    QApplication::setActiveWindow(form);
    settle();
  }
  // The queued handlers run (the Enter a hand-back asks for, the typing pause).
  static void settle(int ms = 0) {
    for (int round = 0; round < 5; ++round) QApplication::processEvents(QEventLoop::AllEvents, 5);
    testsupport::PumpFor(ms);
  }
  // The trade name's search that the pause after typing starts, made now.
  void pauseOver() {
    testsupport::TimeOutNow(form->IdleTm);
    settle();
  }
  QWidget* focused() const {
    QWidget* w = QApplication::focusWidget();
    return w && w->window() == form ? w : form;
  }
  std::string focusName() const { return focused()->objectName().toStdString(); }
  // A key where the focus is, as the keyboard gives it.
  void press(int key, const QString& text = QString()) {
    QApplication::setActiveWindow(form);
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(focused(), &e);
    settle();
  }
  void enter() { press(Qt::Key_Return, QStringLiteral("\r")); }
  void type(const QString& text) {
    for (QChar c : text) press(0, QString(c));
  }
  // A goods item by its trade name, the pause of the typing over (its end run now, as its
  // timer runs it), and Enter: the keyboard in the count field.
  void pick(const char* name) {
    ASSERT_EQ(focusName(), "Edit2");
    type(QLatin1String(name));
    pauseOver();
    ASSERT_EQ(form->DBEdit2->text(), QLatin1String(name));
    enter();
    ASSERT_EQ(focusName(), "MaskEdit3");
  }
  // A line of the item at the count, by Enter.
  void addLine(const char* name, const char* count) {
    ASSERT_NO_FATAL_FAILURE(pick(name));
    type(QLatin1String(count));
    const int before = lines();
    enter();
    ASSERT_EQ(lines(), before + 1) << name;
  }
  // The physician of the handed-back prescription, by Enter in the council number: the
  // search row is next.
  void confirmPhysician() {
    ASSERT_EQ(focusName(), "MaskEdit20");
    ASSERT_EQ(form->MaskEdit20->text(), kCouncilNumber);
    enter();
    ASSERT_EQ(focusName(), "Edit2");
  }
  int lines() { return db::CountOperatorRows(conn(), "C", kOwner); }
  int handedBackItems() { return db::CountOperatorRows(conn(), "PADRES", kOwner); }
  void handedBackItem(const char* name, int count, int price) {
    db::InsertRow(conn(), "PADRES",
                  {{"ADRES1", QString::number(drugs.at(name))}, {"ADRES2", name},
                   {"ADRES3", conn().scalar("SELECT \"COD5\" FROM \"D\" WHERE \"COD1\" = ?", {drugs.at(name)})},
                   {"ADRES4", count}, {"ADRES9", QString::number(count)}, {"ADRES5", price}, {"ADRES7", "0"},
                   {"ADRES6", kOwnerName}, {"OPRUID", kOwner}},
                  QStringLiteral("ADRES"));
  }
  // An insurer's screen hands its prescription back, as it does when it closes: its items,
  // and the record of what the insurer confirmed of each, which the sale claims.
  void handBack(const QString& origin, const QString& quickCode, bool throughSerial, const QString& serial,
                const QString& identifier = QStringLiteral("SIM-R-2")) {
    handedBackItem("AMOXICILLIN", 2, 12000);
    handedBackItem("ACETAMINOPHEN", 1, 8000);
    dispensing::HandBackRecord record{dispensing::OriginFromLetter(origin), identifier, {}};
    qint64 key = 0;
    for (const auto& [name, covered, price] : {std::tuple{"AMOXICILLIN", 2, 12000}, std::tuple{"ACETAMINOPHEN", 1, 8000}})
      record.shares.push_back(
          testsupport::ConfirmedGoods(drugs.at(name), covered)
              .shares(covered * price * 7 / 10, covered * price * 3 / 10, covered * price)
              .unitPrice(price)
              .line(++key, conn().scalar("SELECT \"COD5\" FROM \"D\" WHERE \"COD1\" = ?", {drugs.at(name)}).toString()));
    dispensing::RecordHandBack(conn(), kOwner, record);
    dispensing::HandedBackPrescription h;
    h.identity = dispensing::HandedBackPrescription::Identity{
        serial, kCouncilNumber, identifier, QStringLiteral("دکتر يک"), QStringLiteral("70"),
        QStringLiteral("3"), QStringLiteral("1403/08/19")};
    h.originLetter = origin;
    h.firstName = QStringLiteral("سارا");
    h.lastName = QStringLiteral("کريمي");
    h.quickCode = quickCode;
    if (throughSerial) h.continueThroughSerial = true;
    else h.continueToPhysician = true;
    form->receiveHandBack(h);
    settle();
    ASSERT_EQ(testsupport::AnswerMessages(), QStringList());
    ASSERT_TRUE(form->Panel73->isVisible());
    ASSERT_FALSE(form->Button156->isHidden());
    ASSERT_EQ(form->MaskEdit18->text(), serial);
  }

  // The prescription on the screen ended as given; the screen then as just opened, also as
  // drawn: every panel and control the end hid is painted over, before F9 hides the screen.
  void end(End how) {
    testsupport::UnpaintedPlaces places(form);
    switch (how) {
      case End::kF9:
        press(Qt::Key_F9);
        ASSERT_FALSE(form->isVisible()) << "F9 leaves the screen";
        EXPECT_EQ(places.left().join(QStringLiteral(", ")).toStdString(), "") << "still drawn where F9 hid it, when the screen opens again";
        open();
        break;
      case End::kIns:
        press(Qt::Key_Insert);
        EXPECT_EQ(places.left().join(QStringLiteral(", ")).toStdString(), "") << "still drawn where Ins hid it";
        break;
      case End::kRegistration: {
        const int before = conn().scalar("SELECT COUNT(*) FROM \"C2\"").toInt();
        press(Qt::Key_F1);
        ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM \"C2\"").toInt(), before + 1)
            << "registered: " << testsupport::AnswerMessages().join(' ').toStdString();
        EXPECT_EQ(places.left().join(QStringLiteral(", ")).toStdString(), "") << "still drawn where the registration hid it";
        break;
      }
    }
  }
  // Every control as on the screen just opened, but for the live texts; no work rows.
  void expectAsOpened(End how) {
    EXPECT_EQ(testsupport::AnswerMessages(), QStringList());
    std::map<QString, Control> now = Controls(form);
    std::map<QString, Control> before = fresh;
    std::vector<LiveText> live(std::begin(kLiveTexts), std::end(kLiveTexts));
    if (how == End::kRegistration) live.insert(live.end(), std::begin(kLiveAfterRegistration), std::end(kLiveAfterRegistration));
    for (const LiveText& l : live) {
      const QString name = QLatin1String(l.control);
      // What a prescription marks or is handed back with, and its dates, never live on.
      for (const char* held : {"ComboBox8", "Panel73", "Button156", "ComboBox2", "ComboBox3", "ComboBox4", "ComboBox5",
                               "ComboBox6", "ComboBox7"})
        ASSERT_FALSE(name.endsWith(QLatin1String(held))) << l.control << " is compared";
      ASSERT_TRUE(now.count(name)) << l.control;
      now[name].text = before[name].text;
    }
    const std::string differences = testsupport::ControlDifferences(before, now);
    EXPECT_EQ(differences, "") << "controls differ from the screen just opened";
    EXPECT_EQ(form->windowTitle(), freshTitle);
    EXPECT_EQ(focusName(), "Edit214");
    EXPECT_EQ(lines(), 0) << "the operator's lines are gone";
    EXPECT_EQ(handedBackItems(), 0) << "the handed-back items are gone";
  }
  // The prescription begun, ended each way in turn, compared each time.
  void eachEnd(const std::function<void(End)>& prescription) {
    for (End how : {End::kF9, End::kIns, End::kRegistration}) {
      SCOPED_TRACE(EndName(how));
      prescription(how);
      if (HasFatalFailure()) return;
      end(how);
      if (HasFatalFailure()) return;
      expectAsOpened(how);
    }
  }

  std::unique_ptr<platform::FixedClock> clock_;
  std::unique_ptr<platform::ScopedClock> scope_;
  TForm29* form = nullptr;
  std::map<std::string, qint64> drugs;
  std::map<QString, Control> fresh;
  QString freshTitle;
};

// An over-the-counter sale with a similar drug's line (F7, then the count), and F7 on the
// next goods item in hand without a count.
TEST_P(NewPrescriptionScreen, AfterASimilarDrugsLine) {
  eachEnd([&](End) {
    ASSERT_EQ(focusName(), "Edit214");
    type(QStringLiteral("1"));
    enter();
    ASSERT_EQ(form->Edit47->text(), st::kOtc);
    ASSERT_NO_FATAL_FAILURE(pick("AMOXICILLIN"));
    press(Qt::Key_F7);
    ASSERT_EQ(form->ComboBox8->currentText(), dispensing::kSimilarDrug);
    ASSERT_EQ(focusName(), "MaskEdit3");
    type(QStringLiteral("1"));
    enter();
    ASSERT_EQ(lines(), 1) << "F7 and a count add a line";
    EXPECT_EQ(conn().scalar("SELECT \"MOSHAB\" FROM \"C\" WHERE \"OPRUID\" = ?", {kOwner}).toString(),
              dispensing::kSimilarDrug);
    EXPECT_EQ(form->ComboBox8->currentIndex(), 0) << "the mark went with the line";
    ASSERT_NO_FATAL_FAILURE(pick("ACETAMINOPHEN"));
    press(Qt::Key_F7);
    ASSERT_EQ(form->ComboBox8->currentText(), dispensing::kSimilarDrug);
  });
}

// F7 marks the line in hand and nothing else: with no goods item, or before a sale type,
// it does nothing; F6 takes the mark with the line; a line entered without F7 is an
// ordinary one and takes its count out of stock.
TEST_P(NewPrescriptionScreen, TheSimilarDrugMarkBelongsToTheLineInHand) {
  press(Qt::Key_F7);  // no sale type yet
  EXPECT_EQ(form->ComboBox8->currentIndex(), 0);
  type(QStringLiteral("1"));
  enter();
  ASSERT_EQ(focusName(), "Edit2");
  press(Qt::Key_F7);  // nothing chosen
  EXPECT_EQ(form->ComboBox8->currentIndex(), 0) << "no goods item in hand";
  EXPECT_EQ(focusName(), "Edit2");
  ASSERT_NO_FATAL_FAILURE(pick("AMOXICILLIN"));
  press(Qt::Key_F7);
  EXPECT_EQ(form->ComboBox8->currentText(), dispensing::kSimilarDrug);
  press(Qt::Key_F6);
  EXPECT_EQ(form->ComboBox8->currentIndex(), 0) << "the mark went with the line";
  ASSERT_EQ(focusName(), "Edit2");
  ASSERT_NO_FATAL_FAILURE(addLine("ACETAMINOPHEN", "1"));
  EXPECT_EQ(conn().scalar("SELECT \"MOSHAB\" FROM \"C\" WHERE \"OPRUID\" = ?", {kOwner}).toString(),
            dispensing::kOrdinaryLine);
  EXPECT_EQ(conn().scalar("SELECT \"SATOTM\" FROM \"C\" WHERE \"OPRUID\" = ?", {kOwner}).toLongLong(), 0);
  ASSERT_NO_FATAL_FAILURE(end(End::kRegistration));
  EXPECT_EQ(goods::ReadStock(conn(), drugs.at("ACETAMINOPHEN")).at(goods::Location::kPharmacy).toString(), "49");
}

// F7 on a goods item, and another goods item picked instead before any count is typed
// (the search field clicked, its text typed over), or none found: the mark stayed
// with the first item, the line of the other is an ordinary one and takes its count out of
// stock.  The mark goes on a line of the item it was given to only.
TEST_P(NewPrescriptionScreen, TheSimilarDrugMarkStaysWithItsGoodsItem) {
  type(QStringLiteral("1"));
  enter();
  ASSERT_EQ(form->Edit47->text(), st::kOtc);
  ASSERT_NO_FATAL_FAILURE(pick("AMOXICILLIN"));
  press(Qt::Key_F7);
  ASSERT_EQ(form->ComboBox8->currentText(), dispensing::kSimilarDrug);
  ASSERT_EQ(focusName(), "MaskEdit3");
  // Back to the search field, as by a click, another name typed over the first.
  form->Edit2->setFocus();
  form->Edit2->selectAll();
  ASSERT_NO_FATAL_FAILURE(pick("ACETAMINOPHEN"));
  EXPECT_EQ(form->ComboBox8->currentIndex(), 0) << "the mark was the other item's";
  type(QStringLiteral("1"));
  enter();
  ASSERT_EQ(lines(), 1);
  EXPECT_EQ(conn().scalar("SELECT \"MOSHAB\" FROM \"C\" WHERE \"OPRUID\" = ?", {kOwner}).toString(),
            dispensing::kOrdinaryLine);
  EXPECT_EQ(conn().scalar("SELECT \"SATOTM\" FROM \"C\" WHERE \"OPRUID\" = ?", {kOwner}).toLongLong(), 0);
  // A search that finds nothing leaves no goods item in hand, and no mark.
  form->Edit2->setFocus();
  form->Edit2->selectAll();
  ASSERT_NO_FATAL_FAILURE(pick("AMOXICILLIN"));
  press(Qt::Key_F7);
  ASSERT_EQ(form->ComboBox8->currentText(), dispensing::kSimilarDrug);
  form->Edit2->setFocus();
  form->Edit2->selectAll();
  type(QStringLiteral("ZZ"));
  pauseOver();
  ASSERT_TRUE(form->DBEdit2->text().isEmpty());
  EXPECT_EQ(form->ComboBox8->currentIndex(), 0) << "no goods item in hand, no mark";
  ASSERT_NO_FATAL_FAILURE(end(End::kRegistration));
  EXPECT_EQ(goods::ReadStock(conn(), drugs.at("ACETAMINOPHEN")).at(goods::Location::kPharmacy).toString(), "49");
  EXPECT_EQ(goods::ReadStock(conn(), drugs.at("AMOXICILLIN")).at(goods::Location::kPharmacy).toString(), "50");
  EXPECT_EQ(conn().scalar("SELECT \"MOSHAB\" FROM \"C22\"").toString(), dispensing::kOrdinaryLine);
}

// The health insurer's prescription handed back, through the serial number to the
// physician; a line of it.
TEST_P(NewPrescriptionScreen, AfterAnInsurersHandBack) {
  eachEnd([&](End) {
    ASSERT_NO_FATAL_FAILURE(handBack(QStringLiteral("K"), QStringLiteral("3"), true, QStringLiteral("0012345679")));
    ASSERT_EQ(form->Edit47->text(), st::kHealthEmployees);
    ASSERT_NO_FATAL_FAILURE(confirmPhysician());
    ASSERT_NO_FATAL_FAILURE(addLine("AMOXICILLIN", "2"));
  });
}

// An insurer's prescription handed back and given up (F9): the next one, a cash sale,
// stores nothing of it: no patient, physician or tracking id, the goods item's own price;
// the record of the hand-back, which a sale would claim, is gone with it.
TEST_P(NewPrescriptionScreen, ACashSaleAfterAGivenUpHandBackCarriesNothingOfIt) {
  dispensing::RecordHandBack(conn(), common::Session().userId,
                             {dispensing::PrescriptionOrigin::kHealthInsurer, QStringLiteral("SIM-R-2"), {}});
  ASSERT_NO_FATAL_FAILURE(handBack(QStringLiteral("K"), QStringLiteral("3"), true, QStringLiteral("0012345679")));
  ASSERT_TRUE(dispensing::HandedBackPrescriptionInHand(conn(), common::Session().userId));
  press(Qt::Key_F9);
  open();
  EXPECT_FALSE(dispensing::HandedBackPrescriptionInHand(conn(), common::Session().userId));
  type(QStringLiteral("1"));
  enter();
  ASSERT_EQ(form->Edit47->text(), st::kOtc);
  ASSERT_NO_FATAL_FAILURE(addLine("ACETAMINOPHEN", "1"));
  ASSERT_NO_FATAL_FAILURE(end(End::kRegistration));
  db::Query header(conn(), QStringLiteral("SELECT \"NUMBEM\", \"NUNZAM\", \"NUMEBK\" FROM \"C2\""));
  header.exec();
  ASSERT_TRUE(header.next());
  for (int column = 0; column < 3; ++column) EXPECT_TRUE(header.value(column).toString().isEmpty()) << column;
  db::Query line(conn(), QStringLiteral("SELECT \"DOZ1\", \"SALE\", \"SALE1\" FROM \"C22\""));
  line.exec();
  ASSERT_TRUE(line.next());
  EXPECT_EQ(line.value(0).toString(), ".");
  EXPECT_EQ(line.value(1).toLongLong(), 9000);
  EXPECT_EQ(line.value(2).toString().toLongLong(), 9000);
}

// While an insurer's prescription is handed back, a sale type that would not sell it (the
// other insurer's, a cash sale) is chosen by the quick code or the picker only after a
// question, "خير" by default: "خير" keeps the prescription, its sale type and its line, the
// keyboard where it was; "بله" gives the hand-back up as the back key does and starts a new
// prescription of the sale type chosen.  The hand-back's own quick code asks nothing.
TEST_P(NewPrescriptionScreen, ASaleTypeThatWouldNotSellTheHandBackIsChosenOnlyAfterAQuestion) {
  struct Insurer {
    const char* name;
    dispensing::PrescriptionOrigin origin;
    const char *letter, *quickCode;
    QString saleType;
    bool throughSerial;
  };
  const Insurer insurers[] = {
      {"health insurer", dispensing::PrescriptionOrigin::kHealthInsurer, "K", "3", st::kHealthEmployees, true},
      {"social security", dispensing::PrescriptionOrigin::kSocialSecurity, "T", "5", st::kSocialSecurityOrdinary, false},
  };
  // The sale types not of the handed-back prescription's insurer, by quick code.
  const std::pair<const char*, QString> others[] = {{"1", st::kOtc}, {"4", st::kReturn100}};
  enum class Way { kQuickCode, kPicker };
  const auto question = []() -> common::MessageWindow* {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  };
  for (const Insurer& insurer : insurers)
    for (const auto& [code, saleType] : others)
      for (Way way : {Way::kQuickCode, Way::kPicker})
        for (bool yes : {false, true}) {
          SCOPED_TRACE(std::string(insurer.name) + " to " + code + (way == Way::kPicker ? " picked" : " typed") +
                       (yes ? ", بله" : ", خير"));
          press(Qt::Key_Insert);  // a new prescription each time
          dispensing::RecordHandBack(conn(), kOwner, {insurer.origin, QStringLiteral("SIM-R-2"), {}});
          ASSERT_NO_FATAL_FAILURE(handBack(QLatin1String(insurer.letter), QLatin1String(insurer.quickCode),
                                           insurer.throughSerial, QStringLiteral("0012345679")));
          ASSERT_EQ(form->Edit47->text(), insurer.saleType);
          ASSERT_NO_FATAL_FAILURE(confirmPhysician());
          ASSERT_NO_FATAL_FAILURE(addLine("AMOXICILLIN", "2"));
          // Back to the quick code, as by a click; the hand-back's own code asks nothing.
          form->Edit214->setFocus();
          form->Edit214->selectAll();
          type(QLatin1String(insurer.quickCode));
          ASSERT_EQ(question(), nullptr);
          // The header as the hand-back left it: patient, serial, physician.
          const auto header = [&] {
            return QStringList{form->Edit9->text(), form->Edit54->text(), form->MaskEdit18->text(),
                               form->MaskEdit20->text()};
          };
          const QStringList handedBackHeader = header();
          ASSERT_EQ(handedBackHeader.at(2), QStringLiteral("0012345679"));
          form->Edit214->setFocus();
          form->Edit214->selectAll();
          if (way == Way::kQuickCode) {
            type(QLatin1String(code));
            EXPECT_EQ(form->Edit47->text(), insurer.saleType) << "a code changes nothing before its Enter";
            enter();
          } else {
            press(Qt::Key_Backspace);
            enter();
            ASSERT_EQ(focusName(), "Button22");
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QApplication::sendEvent(form->Button22, &down);
            QApplication::sendEvent(form->Button22, &up);
            settle();
            ASSERT_EQ(focusName(), "DBGrid6");
            // Opening the picker asks nothing and clears nothing.
            EXPECT_EQ(form->Edit47->text(), insurer.saleType);
            EXPECT_EQ(lines(), 1);
            EXPECT_EQ(header(), handedBackHeader);
            for (int i = 0; i < 5 && form->ADOQuery14->text(QStringLiteral("NOF")) != saleType; ++i)
              press(Qt::Key_Down);
            ASSERT_EQ(form->ADOQuery14->text(QStringLiteral("NOF")), saleType);
            enter();
          }
          common::MessageWindow* ask = question();
          ASSERT_NE(ask, nullptr);
          EXPECT_EQ(ask->Label1->text(), dispensing::kSaleTypeGivesUpHandBack.arg(saleType, QStringLiteral("SIM-R-2")));
          ASSERT_NE(ask->BitBtn2, nullptr);
          EXPECT_EQ(ask->defaultButton(), ask->BitBtn2);
          if (yes) {
            ask->BitBtn1->click();
          } else {
            // Enter on the question as it opens: its default.
            QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(ask->focusWidget() ? ask->focusWidget() : ask, &e);
          }
          settle();
          ASSERT_EQ(question(), nullptr);
          if (!yes) {
            EXPECT_TRUE(dispensing::HandedBackPrescriptionInHand(conn(), kOwner));
            EXPECT_TRUE(form->Panel73->isVisible());
            EXPECT_EQ(handedBackItems(), 2);
            EXPECT_EQ(form->Edit47->text(), insurer.saleType);
            EXPECT_EQ(lines(), 1);
            EXPECT_EQ(header(), handedBackHeader);
            if (way == Way::kQuickCode) {
              EXPECT_EQ(form->Edit214->text(), QLatin1String(insurer.quickCode));
              EXPECT_EQ(focusName(), "Edit214");
            } else {
              // The picker again, nothing chosen; leaving it changes nothing either.
              ASSERT_EQ(focusName(), "DBGrid6");
              form->Edit214->setFocus();  // as by a click on the quick code
              settle();
              EXPECT_TRUE(form->DBGrid6->isHidden());
              EXPECT_EQ(form->Edit47->text(), insurer.saleType);
              EXPECT_EQ(lines(), 1);
              EXPECT_EQ(header(), handedBackHeader);
              EXPECT_TRUE(dispensing::HandedBackPrescriptionInHand(conn(), kOwner));
            }
          } else {
            EXPECT_FALSE(dispensing::HandedBackPrescriptionInHand(conn(), kOwner));
            EXPECT_FALSE(form->Panel73->isVisible());
            EXPECT_TRUE(form->Button156->isHidden());
            EXPECT_EQ(handedBackItems(), 0);
            EXPECT_EQ(lines(), 0);
            EXPECT_EQ(form->Edit47->text(), saleType);
            EXPECT_EQ(form->Edit214->text(), QLatin1String(code));
            EXPECT_TRUE(form->MaskEdit18->text().isEmpty()) << "nothing of the hand-back's patient";
            EXPECT_TRUE(form->DBGrid6->isHidden()) << "the picker closes with the prescription given up";
          }
        }
}

// While an insurer's prescription is handed back, the picker opened (which starts the
// header afresh) and the insurer's own sale type picked: the header takes the handed-back
// patient, serial and physician again, as the quick code does, and the sale that claims
// the prescription stores them.
TEST_P(NewPrescriptionScreen, APickOfTheHandBacksSaleTypeTakesItsPatientAgain) {
  struct Insurer {
    const char* name;
    dispensing::PrescriptionOrigin origin;
    const char *letter, *quickCode;
    QString saleType, service;
    bool throughSerial;
  };
  const Insurer insurers[] = {
      {"health insurer", dispensing::PrescriptionOrigin::kHealthInsurer, "K", "3", st::kHealthEmployees,
       dispensing::kHealthInsurerService, true},
      {"social security", dispensing::PrescriptionOrigin::kSocialSecurity, "T", "5", st::kSocialSecurityOrdinary,
       dispensing::kSocialSecurityService, false},
  };
  const QString serial = QStringLiteral("0012345679");
  for (const Insurer& insurer : insurers) {
    SCOPED_TRACE(insurer.name);
    press(Qt::Key_Insert);
    // The handed-back identity's: each insurer's prescription its own.
    const QString identifier = insurer.origin == dispensing::PrescriptionOrigin::kHealthInsurer
                                   ? QStringLiteral("SIM-R-2")
                                   : QStringLiteral("SIM-R-3");
    // The insurer confirmed the two counted of the drug sold below.
    const dispensing::ConfirmedShare share = testsupport::ConfirmedGoods(drugs.at("AMOXICILLIN"), 2)
                                                 .shares(12600, 5400, 18000)
                                                 .unitPrice(9000)
                                                 .line(1, QStringLiteral("10038"));
    dispensing::RecordHandBack(conn(), kOwner, {insurer.origin, identifier, {share}});
    ASSERT_NO_FATAL_FAILURE(
        handBack(QLatin1String(insurer.letter), QLatin1String(insurer.quickCode), insurer.throughSerial, serial, identifier));
    // The picker, from the emptied quick code.
    form->Edit214->setFocus();
    form->Edit214->selectAll();
    press(Qt::Key_Backspace);
    enter();
    ASSERT_EQ(focusName(), "Button22");
    press(Qt::Key_Space, QStringLiteral(" "));
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(form->Button22, &up);
    settle();
    ASSERT_EQ(focusName(), "DBGrid6");
    for (int i = 0; i < 5 && form->ADOQuery14->text(QStringLiteral("NOF")) != insurer.saleType; ++i)
      press(Qt::Key_Down);
    enter();
    ASSERT_EQ(testsupport::AnswerMessages(), QStringList()) << "its own sale type asks nothing";
    ASSERT_EQ(form->Edit47->text(), insurer.saleType);
    ASSERT_TRUE(dispensing::HandedBackPrescriptionInHand(conn(), kOwner));
    EXPECT_EQ(form->Edit9->text(), QStringLiteral("سارا"));
    EXPECT_EQ(form->Edit54->text(), QStringLiteral("کريمي"));
    EXPECT_EQ(form->MaskEdit18->text(), serial);
    EXPECT_EQ(form->MaskEdit20->text(), kCouncilNumber);
    // The page and the physician, each as by a click, a line, F1.
    ASSERT_EQ(focusName(), "MaskEdit18");
    form->MaskEdit19->setFocus();
    type(QStringLiteral("3"));
    form->MaskEdit20->setFocus();
    if (insurer.origin == dispensing::PrescriptionOrigin::kHealthInsurer) {
      ASSERT_NO_FATAL_FAILURE(confirmPhysician());
    } else {
      // The health insurer's sale above is of the same patient, physician and visit date:
      // the physician's Enter warns of it, and once answered the keyboard is on the search.
      ASSERT_EQ(form->MaskEdit20->text(), kCouncilNumber);
      enter();
      EXPECT_EQ(testsupport::AnswerMessages(), QStringList{dispensing::header::kEarlierPrescriptionMessage});
      settle();
      ASSERT_EQ(focusName(), "Edit2");
    }
    ASSERT_NO_FATAL_FAILURE(addLine("AMOXICILLIN", "2"));
    ASSERT_NO_FATAL_FAILURE(end(End::kRegistration));
    db::Query header(conn(), QStringLiteral("SELECT \"NUMEBK\", \"NUMEBB\", \"NUMBEM\", \"NUNZAM\", \"NUMFA\" FROM \"C2\" "
                                            "ORDER BY \"NUMFA\" DESC"));
    header.exec();
    ASSERT_TRUE(header.next());
    EXPECT_EQ(header.value(0).toString(), QStringLiteral("سارا"));
    EXPECT_EQ(header.value(1).toString(), QStringLiteral("کريمي"));
    EXPECT_EQ(header.value(2).toString(), serial);
    EXPECT_EQ(header.value(3).toString(), kCouncilNumber);
    const std::optional<dispensing::SaleOfPrescription> sale =
        dispensing::SaleClaiming(conn(), insurer.service, identifier);
    ASSERT_TRUE(sale) << "the sale claims the prescription";
    EXPECT_EQ(sale->number, header.value(4).toLongLong());
  }
}

// The social-security prescription handed back; a line of it.
TEST_P(NewPrescriptionScreen, AfterASocialSecurityHandBack) {
  eachEnd([&](End) {
    ASSERT_NO_FATAL_FAILURE(handBack(QStringLiteral("T"), QStringLiteral("5"), false, QStringLiteral("0012345679")));
    ASSERT_EQ(form->Edit47->text(), st::kSocialSecurityOrdinary);
    ASSERT_NO_FATAL_FAILURE(confirmPhysician());
    ASSERT_NO_FATAL_FAILURE(addLine("ACETAMINOPHEN", "1"));
  });
}

// The health record's patient handed back: the sale type and the insured number; through
// the page, the dates and the physician by Enter; a drug chosen there, and another chosen
// and left.
TEST_P(NewPrescriptionScreen, AfterAHealthRecordHandBack) {
  int chosen = 0;
  form->healthRecordLineChosen = [&](TForm29::SaleLineFields&) {
    ++chosen;
    return true;
  };
  eachEnd([&](End) {
    form->receiveHealthRecordPatient(QStringLiteral("3"), QStringLiteral("0012345679"));
    settle();
    ASSERT_EQ(form->Edit47->text(), st::kHealthEmployees);
    ASSERT_EQ(focusName(), "MaskEdit18");
    ASSERT_EQ(form->MaskEdit18->text(), "0012345679");
    enter();
    ASSERT_EQ(focusName(), "MaskEdit19");
    type(QStringLiteral("3"));
    enter();
    for (const char* part : {"ComboBox4", "ComboBox5", "ComboBox6", "ComboBox7"}) {
      ASSERT_EQ(focusName(), part);
      enter();
    }
    ASSERT_EQ(focusName(), "MaskEdit20");
    type(kCouncilNumber);
    ASSERT_NO_FATAL_FAILURE(confirmPhysician());
    ASSERT_FALSE(form->searchHealthRecordDrugByName(QStringLiteral("AMOXICILLIN")).isEmpty());
    form->Edit2->setFocus();
    enter();
    ASSERT_EQ(focusName(), "MaskEdit3");
    type(QStringLiteral("1"));
    enter();
    ASSERT_EQ(lines(), 1);
    ASSERT_FALSE(form->searchHealthRecordDrugByName(QStringLiteral("ACETAMINOPHEN")).isEmpty());
  });
  EXPECT_EQ(chosen, 3);
}

// A registered prescription opened for correction from the archive (F4, F7), its dates
// other than today's; left by F9 to the archive and F9 again, or registered again (F1)
// and the archive left by F9.  Ins has no part in a correction: it starts the next
// prescription once the archive is left.
TEST_P(NewPrescriptionScreen, AfterACorrectionFromTheArchive) {
  for (End how : {End::kF9, End::kIns, End::kRegistration}) {
    SCOPED_TRACE(EndName(how));
    db::InsertRow(conn(), "C",
                  {{"OPRUID", 21}, {"OPRATO", "ED"}, {"RADEF", 1}, {"COD1", drugs.at("AMOXICILLIN")},
                   {"NAME1", "AMOXICILLIN"}, {"NAMBER", "1"}, {"SALE", 9000}, {"SALTOT", 9000}, {"SAHMSA", 6300},
                   {"SAHMBE", 2700}, {"AKHTEL", 0}, {"SATOTM", "0"}, {"GROHKA", "دارو"},
                   {"ARTICL", dispensing::kInsured}});
    RegistrationHeader h;
    h.operatorId = 21;
    h.operatorName = QStringLiteral("ED");
    h.date = QStringLiteral("1403/08/20");
    h.time = QStringLiteral("10:15:00");
    h.saleType = st::kHealthEmployees;
    h.feePayer = QStringLiteral("بيمه شده");
    h.insuredPercent = QStringLiteral("30");
    h.firstName = QStringLiteral("علي");
    h.familyName = QStringLiteral("رضايي");
    h.serialNumber = QStringLiteral("0012345679");
    h.pageNumber = QStringLiteral("3");
    h.visitDate = QStringLiteral("1403/07/02");
    h.validityDate = QStringLiteral("1403/07/30");
    h.councilNumber = kCouncilNumber;
    h.pharmacyKind = kPharmacyRegular;
    const RegistrationResult r = RegisterPrescription(conn(), h);
    ASSERT_EQ(r.status, RegistrationStatus::kRegistered) << r.message.toStdString();
    press(Qt::Key_F4);
    ASSERT_TRUE(form->Panel8->isVisible());
    ASSERT_EQ(form->Panel8->currentNumber(), std::optional<qint64>(r.number));
    press(Qt::Key_F7);
    ASSERT_TRUE(form->editingRegistered());
    ASSERT_EQ(form->ComboBox4->currentText(), "02");
    if (how == End::kRegistration) {
      press(Qt::Key_F1);
      ASSERT_EQ(testsupport::AnswerMessages(), QStringList());
      ASSERT_EQ(conn().scalar("SELECT \"EDITNO\" FROM \"C2\" WHERE \"NUMFA\" = ?", {r.number}).toInt(), 1)
          << "registered again";
    } else {
      press(Qt::Key_Insert);
      ASSERT_TRUE(form->editingRegistered()) << "Ins leaves no correction";
      press(Qt::Key_F9);
    }
    ASSERT_TRUE(form->Panel8->isVisible());
    press(Qt::Key_F9);
    ASSERT_FALSE(form->Panel8->isVisible());
    if (how == End::kIns) press(Qt::Key_Insert);
    expectAsOpened(End::kF9);
  }
}

// The fee settings (the sale types' button, the access code, «حق فني») left open over a
// prescription close with it: the next one starts without them, the code typed again.
TEST_P(NewPrescriptionScreen, TheFeeSettingsLeftOpenCloseWithThePrescription) {
  db::InsertRow(conn(), "ADASTR", {{"DASTRE", "4321"}});
  eachEnd([&](End) {
    type(QStringLiteral("1"));
    enter();
    ASSERT_EQ(form->Edit47->text(), st::kOtc);
    ASSERT_NO_FATAL_FAILURE(addLine("AMOXICILLIN", "1"));
    form->Button26->click();
    form->Edit53->setFocus();
    type(QStringLiteral("4321"));
    ASSERT_TRUE(form->Button25->isEnabled());
    form->Button25->click();
    ASSERT_TRUE(form->Panel24->isVisible());
    ASSERT_EQ(focusName(), form->FeeFields.front().first->objectName().toStdString());
  });
}

// The sale types panel («#») opened alone over a prescription closes with it, however the
// prescription ends, the title bar's close among them, and the screen keeps its width.
TEST_P(NewPrescriptionScreen, TheSaleTypesPanelLeftOpenClosesWithThePrescription) {
  // «#» at the start of the prescription, then the prescription typed under the panel.
  const auto withPanel = [&] {
    form->Button26->click();
    settle();
    ASSERT_TRUE(form->Panel22->isVisible());
    form->Edit214->setFocus();
    type(QStringLiteral("1"));
    enter();
    ASSERT_EQ(form->Edit47->text(), st::kOtc);
    ASSERT_NO_FATAL_FAILURE(addLine("AMOXICILLIN", "1"));
  };
  eachEnd([&](End) {
    withPanel();
    EXPECT_LE(form->width(), 1366);
  });
  ASSERT_NO_FATAL_FAILURE(withPanel());
  testsupport::CloseByTitleBar(form);
  settle();
  ASSERT_FALSE(form->isVisible()) << "the title bar's close leaves the screen";
  open();
  expectAsOpened(End::kRegistration);  // the last round registered: its number and sale live on
  EXPECT_FALSE(form->Panel22->isVisible());
  EXPECT_LE(form->width(), 1366);
}

// The approved price typed after «V» and refused («بله» on 9,876,543,210): the question
// belongs to the line it was asked for.  F9 ends the line with the prescription; the
// screen opened again (the main window's F1) asks nothing and stores nothing.
TEST_P(NewPrescriptionScreen, ARefusedApprovedPriceQuestionEndsWithItsLine) {
  type(QStringLiteral("1"));
  enter();
  ASSERT_EQ(form->Edit47->text(), st::kOtc);
  ASSERT_NO_FATAL_FAILURE(pick("AMOXICILLIN"));
  form->Button70->click();  // «V» beside the approved price
  ASSERT_EQ(focusName(), "Edit238");
  form->Edit238->selectAll();
  type(QStringLiteral("9876543210"));
  enter();
  ASSERT_TRUE(Form84 && Form84->isVisible());
  Form84->BitBtn1->click();  // «بله»
  settle();
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{dispensing::kBadTypedPriceMessage});
  settle();
  ASSERT_EQ(focusName(), "Edit238") << "the price is typed again";
  ASSERT_NO_FATAL_FAILURE(end(End::kF9));
  EXPECT_FALSE(Form84->isVisible()) << "no question over the next prescription";
  expectAsOpened(End::kF9);
  EXPECT_EQ(conn().scalar("SELECT \"SALE1\" FROM \"D\" WHERE \"COD1\" = ?", {drugs.at("AMOXICILLIN")}).toLongLong(),
            9000);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"APRIN2\"").toInt(), 0);
  // The next prescription's line goes in without a word of the old question.
  type(QStringLiteral("1"));
  enter();
  ASSERT_NO_FATAL_FAILURE(addLine("ACETAMINOPHEN", "1"));
  EXPECT_FALSE(Form84->isVisible());
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList());
}

// «فروش قبل+حال» is signed: a customer return is money given back and takes from the sale
// before it; the return registered is the previous sale, negative, for the next one.
TEST_P(NewPrescriptionScreen, ACustomerReturnTakesFromThePreviousSale) {
  const auto payable = [&] { return form->MaskEdit13->text().toLongLong(); };
  type(QStringLiteral("1"));
  enter();
  ASSERT_NO_FATAL_FAILURE(addLine("AMOXICILLIN", "1"));
  const qint64 sale = payable();
  ASSERT_GT(sale, 0);
  ASSERT_NO_FATAL_FAILURE(end(End::kRegistration));
  EXPECT_EQ(form->Edit263->text(), common::FormatRials(sale));

  type(QStringLiteral("4"));
  enter();
  ASSERT_EQ(form->Edit47->text(), st::kReturn100);
  ASSERT_NO_FATAL_FAILURE(addLine("ACETAMINOPHEN", "5"));
  const qint64 returned = payable();
  ASSERT_GT(returned, sale);
  EXPECT_EQ(form->Edit266->text(), common::FormatRials(sale - returned)) << "the return is taken, never added";
  ASSERT_NO_FATAL_FAILURE(end(End::kRegistration));
  EXPECT_EQ(form->Edit263->text(), common::FormatRials(-returned));

  type(QStringLiteral("1"));
  enter();
  ASSERT_NO_FATAL_FAILURE(addLine("AMOXICILLIN", "2"));
  EXPECT_EQ(form->Edit266->text(), common::FormatRials(payable() - returned)) << "a previous sale of any length";
}

// Goods without a price (approved and sale price 0 or empty) go into a prescription only
// when the dispenser says so: the question names the item, and Enter answers «خير».
TEST_P(NewPrescriptionScreen, GoodsWithoutAPriceAreSoldOnlyWhenTheDispenserSaysSo) {
  testsupport::InsertGoods(conn(),
                           {{"NAME1", "NOPRICE"}, {"COD5", "10040"}, {"GROHKA", "دارو"}, {"USABLE", "دارد"},
                            {"ARTICL", dispensing::kNonInsured}, {"SUPDRU", "50"}, {"SALE1", 0}, {"SALE", ""}},
                           QStringLiteral("COD1"));
  const auto question = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return static_cast<common::MessageWindow*>(nullptr);
  };
  type(QStringLiteral("1"));
  enter();
  // A write-off passes the price check: the line reaches the addition without a price.
  form->Edit54->setText(dispensing::line_text::kWaste);
  ASSERT_NO_FATAL_FAILURE(pick("NOPRICE"));
  type(QStringLiteral("2"));
  enter();
  common::MessageWindow* asked = question();
  ASSERT_NE(asked, nullptr);
  EXPECT_TRUE(asked->Label1->text().contains(QStringLiteral("NOPRICE")));
  EXPECT_EQ(lines(), 0) << "nothing goes in before the answer";
  QKeyEvent enterKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(asked->focusWidget() ? asked->focusWidget() : asked, &enterKey);
  settle();
  EXPECT_EQ(question(), nullptr);
  EXPECT_EQ(lines(), 0) << "«خير» by default";
  EXPECT_EQ(focusName(), "MaskEdit3");
  // Asked again on the next Enter; «بله» sells it.
  enter();
  ASSERT_NE(question(), nullptr);
  EXPECT_EQ(testsupport::AnswerMessages().size(), 1);
  QApplication::setActiveWindow(form);  // the window manager gives the screen back its keyboard
  settle();
  EXPECT_EQ(lines(), 1);
  EXPECT_EQ(conn().scalar("SELECT \"SALTOT\" FROM \"C\" WHERE \"OPRUID\" = ?", {kOwner}).toLongLong(), 0);
  // Goods with a price are never asked about.
  ASSERT_NO_FATAL_FAILURE(addLine("AMOXICILLIN", "1"));
  EXPECT_EQ(question(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Backends, NewPrescriptionScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace newprescription
