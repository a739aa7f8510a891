// The aids of the dispensing screen as the dispenser drives them: the tracking code from
// the row number to the registered lines, the hand correction of a line with the totals
// following, the hidden renumbering, the birth date registering the patient once, the
// customer club, the follow-up marks, the approved price typed on the line and the split
// at the covered count.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableWidget>

#include "tests/support/goods_rows.h"
#include "app/core/app_schema.h"
#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/message_window.h"
#include "db/column_widths.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/core/followup_marks.h"
#include "dispensing/core/line_checks.h"
#include "dispensing/core/line_correction.h"
#include "dispensing/core/line_store.h"
#include "dispensing/core/price_changes.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_claims.h"
#include "dispensing/core/tracking_code.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/line_dialogs.h"
#include "dispensing/header/core/customers.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/registration.h"
#include "dispensing/header/core/totals.h"
#include "dispensing/tform138.h"
#include "dispensing/tform29.h"
#include "goods/core/goods_schema.h"
#include "tests/support/test_db.h"

namespace {

using namespace dispensing::header;

const QString kInsuredSale = QStringLiteral("خدمات درماني -كاركنان دولت");
const QString kSerial = QStringLiteral("0012345679");

class AidsScreen : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), DispensingHeaderMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    common::Session().userId = 7;
    common::Session().operatorName = QStringLiteral("رضا کريمي");
    common::Session().options = {};
    common::Session().pharmacyKind = kPharmacyRegular;
    common::Session().nightFlag = false;
    FeeSettings s;
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kDR1, "100000"}, {FeeSetting::kKAMTAR, "5000"},
        {FeeSetting::kBESHTA, "10000"},  {FeeSetting::kHAGHT, "7000"}, {FeeSetting::kCAHGFN, "0"},
        {FeeSetting::kCAFOTC, "0.1"},    {FeeSetting::kOTC, "50000"},  {FeeSetting::kB39, "0"}};
    for (const auto& [k, v] : values) s.set(k, QString::fromLatin1(v));
    ASSERT_EQ(StoreFeeSettings(conn(), s), QString());
    saleType(kInsuredSale, 3);
    saleType(QStringLiteral("نسخه آزاد"), 2);
    // Four drugs on the insurer's coverage list.
    for (const char* name : {"AMOXI", "BRUFEN", "CEFIX", "DEXA"}) {
      goods[name] = addGoods(QLatin1String(name), 1000);
      db::InsertRow(conn(), "CKHARG",
                    {{"COD1", goods[name]}, {"NUMEBE", kInsuredSale}, {"KHAREJ", "-"}, {"SALE1", 1000}});
    }
    CreateDispensingWindows(conn_.get());
    form = Form29;
    form->resize(1200, 800);
    OpenDispensingScreen();
    QApplication::setActiveWindow(form);
  }
  void TearDown() override {
    DestroyDispensingWindows();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<common::MessageWindow*>(w)) delete w;
  }

  qint64 addGoods(const QString& name, qint64 sale1) {
    return testsupport::InsertGoods(conn(),
                         {{"NAME1", name}, {"GROHKA", "دارو"}, {"USABLE", "دارد"}, {"SUPDRU", "50"},
                          {"SALE1", sale1}, {"SALE", QString::number(sale1)}, {"ARTICL", "-"}},
                         QStringLiteral("COD1"))
        .toLongLong();
  }
  void saleType(const QString& name, int code) {
    db::InsertRow(conn(), "CNOEFR",
                  {{"NOF", name}, {"S", "70"}, {"S1", "30"}, {"PRDAHK", "بيمه شده"}, {"CODAKH", code}, {"CODBET", "103"}});
  }
  void key(QWidget* w, int k, const QString& text = QString()) {
    const QString t = text.isEmpty() && (k == Qt::Key_Return) ? QStringLiteral("\r") : text;
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, t);
    QApplication::sendEvent(w, &press);
  }
  void type(QWidget* w, const QString& text) {
    for (QChar c : text) key(w, c.unicode(), QString(c));
  }
  // The header of an insured prescription; the goods search and the lines opened as the
  // physician's confirmation opens them.
  void header(const char* code = "3") {
    form->Edit214->setFocus();
    form->Edit214Enter();
    form->Edit214->setText(QLatin1String(code));
    form->Edit214KeyPress(Qt::Key_Return);
    form->MaskEdit18->setText(kSerial);
    form->MaskEdit19->setText(QStringLiteral("3"));
    for (QWidget* p : {form->Panel1, form->Panel3, form->Panel19, form->Panel20}) p->setEnabled(true);
  }
  void pick(const char* name) {
    form->Edit2->setText(QLatin1String(name));
    form->IdleTmTimer();
    ASSERT_EQ(form->DBEdit2->text(), QLatin1String(name));
  }
  // The count typed into the count field (which prices the line when it is left).
  void count(const QString& n) {
    form->MaskEdit3->setFocus();
    if (!form->MaskEdit3->hasFocus()) form->MaskEdit3Enter();
    form->MaskEdit3->setText(n);
  }
  // The count and Enter: the line goes in (the coverage question answered "insured").
  void countAndEnter(const QString& n) {
    count(n);
    key(form->MaskEdit3, Qt::Key_Return);
    if (Form33 && Form33->isVisible()) Form33->BitBtn1->click();
  }
  void addLine(const char* name, const QString& n) {
    pick(name);
    countAndEnter(n);
  }
  std::vector<dispensing::StoredLine> lines() { return dispensing::OperatorLines(conn(), 7); }
  QStringList column(const char* table, const char* c) {
    QStringList out;
    const QString order = QLatin1String(table) == QLatin1String("AAA") ? QStringLiteral("RID") : QStringLiteral("RADEF");
    db::Query q(conn(), QStringLiteral("SELECT \"%1\" FROM \"%2\" ORDER BY \"%3\"").arg(QLatin1String(c), QLatin1String(table), order));
    q.exec();
    while (q.next()) out << q.value(0).toString();
    return out;
  }
  QStringList messages() {
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) out << m->Label1->text();
    return out;
  }
  void closeMessages() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) m->BitBtn1->click();
  }
  int rows(const char* table) { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt(); }
  // The tracking code typed on the panel opened by Enter on the row number.
  void trackingCode(const QString& code) {
    form->Edit245->setFocus();
    key(form->Edit245, Qt::Key_Return);
    ASSERT_TRUE(form->Panel75->isVisible());
    ASSERT_TRUE(form->Edit385->hasFocus());
    type(form->Edit385, code);
    key(form->Edit385, Qt::Key_Return);
  }
  // The strip's payable recomputed from the stored lines.
  common::Rials recomputedPayable() {
    bool ok = false;
    const TotalsInput in = form->totalsInput(&ok);
    const TotalsResult r = ComputeTotals(in);
    EXPECT_TRUE(r.ok());
    return r.ok() ? r.totals().payable : -1;
  }

  TForm29* form = nullptr;
  std::map<std::string, qint64> goods;
};

// ---- Tracking code -------------------------------------------------------------------

TEST_P(AidsScreen, TheTrackingCodeReachesEveryLineOfThePrescriptionAndItsRegistration) {
  header();
  addLine("AMOXI", "1");
  addLine("BRUFEN", "2");
  addLine("CEFIX", "1");
  ASSERT_EQ(lines().size(), 3u);
  trackingCode(QStringLiteral("T-1402"));
  EXPECT_FALSE(form->Panel75->isVisible());
  EXPECT_EQ(column("C", "DOZ1"), QStringList({"T-1402", "T-1402", "T-1402"}));
  EXPECT_EQ(form->Label296->text(), "T-1402");
  // A line added later carries the same code, not ".".
  addLine("DEXA", "1");
  ASSERT_EQ(lines().size(), 4u);
  EXPECT_EQ(column("C", "DOZ1").last(), "T-1402");
  // A second code replaces the first; "Enter ثبت" leaves the panel open.
  form->Edit245->setFocus();
  key(form->Edit245, Qt::Key_Return);
  form->Edit385->setText(QStringLiteral("T-1403"));
  form->Button159->click();
  EXPECT_TRUE(form->Panel75->isVisible());
  EXPECT_EQ(column("C", "DOZ1"), QStringList(4, QStringLiteral("T-1403")));
  form->Button160->click();
  EXPECT_FALSE(form->Panel75->isVisible());
  // A double click on the row number opens the panel as well.
  QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(form->Edit245, &twice);
  EXPECT_TRUE(form->Panel75->isVisible());
  form->Button160->click();

  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(' ').toStdString();
  ASSERT_EQ(rows("C2"), 1);
  EXPECT_EQ(column("C22", "DOZ1"), QStringList(4, QStringLiteral("T-1403")));
  // The next prescription starts without a code.
  EXPECT_EQ(form->Label296->text(), ".");
  header();
  addLine("AMOXI", "1");
  EXPECT_EQ(column("C", "DOZ1"), QStringList{"."});
}

// One paper prescription is sold once: its code typed again on another insured
// prescription is refused at F1, naming the sale that carries it, and nothing is written.
TEST_P(AidsScreen, ATrackingCodeSoldBeforeIsRefusedNamingItsSale) {
  header();
  addLine("AMOXI", "1");
  trackingCode(QStringLiteral("T-1404"));
  ASSERT_TRUE(form->pressKey(Qt::Key_F1));
  ASSERT_TRUE(messages().isEmpty()) << messages().join(' ').toStdString();
  ASSERT_EQ(rows("C2"), 1);
  const QString number = conn().scalar("SELECT \"NUMFA\" FROM \"C2\"").toString();
  const QString date = conn().scalar("SELECT \"TARIKS\" FROM \"C2\"").toString();
  const QString supply = conn().scalar("SELECT \"SUPDRU\" FROM \"D\" WHERE \"COD1\" = ?", {goods.at("BRUFEN")}).toString();

  header();
  addLine("BRUFEN", "1");
  trackingCode(QStringLiteral("T-۱۴۰۴"));
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  EXPECT_EQ(messages(), QStringList{dispensing::kTrackingCodeSoldBefore.arg(QStringLiteral("T-1404"), number, date)});
  closeMessages();
  EXPECT_EQ(rows("C2"), 1);
  EXPECT_EQ(rows("SALE_CLAIM"), 1);
  EXPECT_EQ(lines().size(), 1u);
  EXPECT_EQ(conn().scalar("SELECT \"SUPDRU\" FROM \"D\" WHERE \"COD1\" = ?", {goods.at("BRUFEN")}).toString(), supply);
}

TEST_P(AidsScreen, ACodeTypedBeforeAnyLineIsKeptForTheLinesToComeAndAnOverlongOneIsRefused) {
  header();
  trackingCode(QStringLiteral("EARLY"));
  EXPECT_EQ(form->Label296->text(), "EARLY");
  addLine("AMOXI", "1");
  EXPECT_EQ(column("C", "DOZ1"), QStringList{"EARLY"});

  form->Edit245->setFocus();
  key(form->Edit245, Qt::Key_Return);
  form->Edit385->setText(QString(201, QLatin1Char('9')));
  key(form->Edit385, Qt::Key_Return);
  EXPECT_EQ(messages(), QStringList{dispensing::kTrackingCodeTooLongMessage});
  closeMessages();
  EXPECT_EQ(column("C", "DOZ1"), QStringList{"EARLY"});
  EXPECT_TRUE(form->Panel75->isVisible());

  // Typed on a Persian keyboard: kept, shown and given to later lines in "0"-"9".
  form->Edit385->clear();
  type(form->Edit385, QStringLiteral("۱۴۰۲-٧"));
  key(form->Edit385, Qt::Key_Return);
  EXPECT_EQ(column("C", "DOZ1"), QStringList{"1402-7"});
  EXPECT_EQ(form->Label296->text(), "1402-7");
  addLine("BRUFEN", "1");
  EXPECT_EQ(column("C", "DOZ1"), QStringList({"1402-7", "1402-7"}));
}

// ---- Line correction -----------------------------------------------------------------

TEST_P(AidsScreen, ACorrectedLineIsWrittenWithItsUnitPriceAndTheTotalsFollowItToRegistration) {
  header();
  addLine("AMOXI", "3");
  addLine("BRUFEN", "1");
  ASSERT_EQ(lines().size(), 2u);
  const QString payableBefore = form->MaskEdit13->text();
  form->Edit245->setFocus();
  key(form->Edit245, Qt::Key_Return);
  form->ADOQuery24->first();
  form->Edit386->setText("1000");
  form->Edit389->setText("600");
  form->Edit387->setText("400");
  form->Edit400->clear();  // an empty difference is stored as 0
  form->Edit394->setText(QStringLiteral("روزي سه بار"));
  form->Button163->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(' ').toStdString();
  const auto l = lines();
  EXPECT_EQ(l[0].lineTotal, 1000);
  EXPECT_EQ(l[0].orgShare, 600);
  EXPECT_EQ(l[0].insuredShare, 400);
  EXPECT_EQ(conn().scalar("SELECT \"SALE\" FROM \"C\" WHERE \"RADEF\" = 1").toLongLong(), 334);
  EXPECT_EQ(conn().scalar("SELECT \"AKHTEL\" FROM \"C\" WHERE \"RADEF\" = 1").toLongLong(), 0);
  EXPECT_EQ(l[1].lineTotal, 1000) << "the other line stays";
  // The strip shows what the lines give, and F1 registers it.
  EXPECT_NE(form->MaskEdit13->text(), payableBefore);
  EXPECT_EQ(form->MaskEdit13->text().toLongLong(), recomputedPayable());
  form->Button160->click();
  EXPECT_TRUE(form->pressKey(Qt::Key_F1));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(' ').toStdString();
  EXPECT_EQ(rows("C2"), 1);
}

TEST_P(AidsScreen, ACorrectionThatCannotBeWrittenWritesNothing) {
  header();
  addLine("AMOXI", "2");
  const auto before = lines();
  form->ADOQuery24->first();
  const struct {
    const char *total, *organisation;
  } cases[] = {{"12a", "0"}, {"", "0"}, {"1000", "-5"}};
  for (const auto& c : cases) {
    form->Edit386->setText(QLatin1String(c.total));
    form->Edit389->setText(QLatin1String(c.organisation));
    form->Button163->click();
    EXPECT_EQ(messages().size(), 1) << c.total;
    closeMessages();
    EXPECT_EQ(lines()[0].lineTotal, before[0].lineTotal) << c.total;
    EXPECT_EQ(lines()[0].orgShare, before[0].orgShare) << c.total;
  }
  // A line whose count is 0 has no unit price: refused, nothing written.
  conn().exec("UPDATE \"C\" SET \"NAMBER\" = 0");
  form->reopenLines();
  form->ADOQuery24->first();
  form->Edit386->setText("1000");
  form->Edit389->setText("0");
  form->Button163->click();
  EXPECT_EQ(messages(), QStringList{dispensing::kLineCountNotPositiveMessage});
  closeMessages();
  EXPECT_EQ(lines()[0].lineTotal, before[0].lineTotal);
}

TEST_P(AidsScreen, TheHiddenRecomputationRenumbersTheLinesAndLeavesTheDeletionMode) {
  header();
  addLine("AMOXI", "1");
  addLine("BRUFEN", "1");
  addLine("CEFIX", "1");
  conn().exec("UPDATE \"C\" SET \"RADEF\" = \"RADEF\" + 1 WHERE \"RADEF\" > 1");  // 1, 3, 4
  ASSERT_EQ(column("C", "RADEF"), QStringList({"1", "3", "4"}));
  form->Button166Click();
  EXPECT_EQ(column("C", "RADEF"), QStringList({"1", "2", "3"}));
  EXPECT_EQ(lines().size(), 3u);
  EXPECT_FALSE(form->lineDeletionMode());
  EXPECT_TRUE(form->MaskEdit3->text().isEmpty());
  EXPECT_EQ(form->MaskEdit13->text().toLongLong(), recomputedPayable());
}

// ---- Birth date and the customer club ------------------------------------------------

TEST_P(AidsScreen, TheBirthDateShowsTheAgeAndRegistersThePatientOnce) {
  header();
  form->MaskEdit10->setFocus();
  form->MaskEdit10->setText(QStringLiteral("1370/03/15"));
  key(form->MaskEdit10, Qt::Key_Return);
  EXPECT_TRUE(form->Label284->isVisible());
  EXPECT_EQ(form->Label284->text(), AgeText(*AgeOn("1370/03/15", common::ShamsiToday())));
  ASSERT_EQ(rows("AAA"), 1);
  EXPECT_EQ(column("AAA", "FORM1"), QStringList{kSerial});
  EXPECT_EQ(column("AAA", "NB"), QStringList{kSerial});
  EXPECT_EQ(column("AAA", "SB"), QStringList{"0"});
  // The empty name fields of the prescription stay empty.
  EXPECT_TRUE(form->Edit9->text().isEmpty());
  EXPECT_TRUE(form->Edit54->text().isEmpty());
  // Enter again: the patient is there already.
  form->MaskEdit10->setFocus();
  key(form->MaskEdit10, Qt::Key_Return);
  EXPECT_EQ(rows("AAA"), 1);

  // Ctrl+A opens the club on the patient found by the national code.
  EXPECT_TRUE(form->pressKey(int(Qt::ControlModifier) | int(Qt::Key_A)));
  ASSERT_TRUE(Form138->isVisible());
  EXPECT_TRUE(Form138->isMaximized()) << "the club fills the screen, so its list shows its rows";
  ASSERT_EQ(Form138->found().size(), 1u);
  EXPECT_EQ(Form138->Edit14->text(), form->Label284->text());
  Form138->Button1Click();
  EXPECT_FALSE(Form138->isVisible());
}

TEST_P(AidsScreen, AnIncompleteImpossibleOrFutureBirthDateIsRefused) {
  header();
  for (const char* birth : {"1370/03/  ", "1370/07/31", "1499/01/01"}) {
    form->MaskEdit10->setFocus();
    form->MaskEdit10->setText(QLatin1String(birth));
    key(form->MaskEdit10, Qt::Key_Return);
    EXPECT_EQ(form->MaskEdit10->palette().color(QPalette::Base), QColor(Qt::red)) << birth;
    EXPECT_FALSE(form->Label284->isVisible()) << birth;
  }
  EXPECT_EQ(rows("AAA"), 0);
}

TEST_P(AidsScreen, ABirthDateTypedInPersianDigitsGivesTheAgeAndIsStoredInLatinDigits) {
  // The dispensing screen's birth date, typed on a Persian keyboard.
  header();
  form->MaskEdit10->setFocus();
  form->MaskEdit10->home(false);
  type(form->MaskEdit10, QStringLiteral("۱۳۷۰۰۳۱۵"));
  key(form->MaskEdit10, Qt::Key_Return);
  EXPECT_NE(form->MaskEdit10->palette().color(QPalette::Base), QColor(Qt::red));
  EXPECT_EQ(form->Label284->text(), AgeText(*AgeOn("1370/03/15", common::ShamsiToday())));
  EXPECT_EQ(column("AAA", "DOZ1"), QStringList{"1370/03/15"});

  // The club's own birth date, registered with Ctrl+D.
  form->startPrescription();
  header();
  form->MaskEdit18->setText(QStringLiteral("0098765432"));
  form->Button133->click();
  ASSERT_TRUE(Form138->isVisible());
  QApplication::setActiveWindow(Form138);
  Form138->MaskEdit1->setFocus();
  Form138->MaskEdit1->home(false);
  type(Form138->MaskEdit1, QStringLiteral("١٣٨٠٠١٠١"));  // Arabic-Indic digits
  key(Form138->MaskEdit1, Qt::Key_Return);
  EXPECT_EQ(Form138->Edit14->text(), AgeText(*AgeOn("1380/01/01", common::ShamsiToday())));
  QKeyEvent ctrlD(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier, QStringLiteral("\x04"));
  QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : Form138, &ctrlD);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(' ').toStdString();
  EXPECT_EQ(column("AAA", "DOZ1"), QStringList({"1370/03/15", "1380/01/01"}));
  EXPECT_FALSE(Form138->isVisible());
}

TEST_P(AidsScreen, TheClubRegistersANewPatientPrefilledFromThePrescription) {
  header();
  form->Edit9->setText(QStringLiteral("مريم"));
  form->Edit54->setText(QStringLiteral("احمدي"));
  form->Button133->click();
  ASSERT_TRUE(Form138->isVisible());
  EXPECT_FALSE(Form138->DBGrid1->isVisible());
  EXPECT_EQ(Form138->Edit2->text(), kSerial);
  EXPECT_EQ(Form138->Edit6->text(), kSerial);
  EXPECT_EQ(Form138->Edit13->text(), QStringLiteral("مريم"));
  EXPECT_EQ(Form138->Edit16->text(), form->Edit8->text());
  // A future birth date is refused; a real one registers, the empty fields as "0".
  Form138->MaskEdit1->setText(QStringLiteral("1499/01/01"));
  Form138->Button2Click();
  EXPECT_EQ(rows("AAA"), 0);
  Form138->MaskEdit1->setText(QStringLiteral("1380/01/01"));
  Form138->Button2Click();
  ASSERT_EQ(rows("AAA"), 1);
  EXPECT_FALSE(Form138->isVisible());
  EXPECT_EQ(column("AAA", "KHAREJ"), QStringList{QStringLiteral("احمدي")});
  EXPECT_EQ(column("AAA", "TARKEB"), QStringList{"0"});
  EXPECT_EQ(column("AAA", "DOZ1"), QStringList{"1380/01/01"});
}

TEST_P(AidsScreen, TheClubShowsTheAgeAsTheBirthDateIsTypedAndAsksForAWholeNationalCode) {
  header();
  form->Button133->click();
  ASSERT_TRUE(Form138->isVisible());
  QApplication::setActiveWindow(Form138);
  Form138->MaskEdit1->setFocus();
  Form138->MaskEdit1->home(false);
  type(Form138->MaskEdit1, QStringLiteral("138001"));
  EXPECT_TRUE(Form138->Edit14->text().isEmpty()) << "no age for half a date";
  EXPECT_NE(Form138->MaskEdit1->palette().color(QPalette::Base), QColor(Qt::red));
  type(Form138->MaskEdit1, QStringLiteral("01"));
  EXPECT_EQ(Form138->Edit14->text(), AgeText(*AgeOn("1380/01/01", common::ShamsiToday())));
  // A day that does not exist turns red at once.
  Form138->MaskEdit1->home(false);
  type(Form138->MaskEdit1, QStringLiteral("13700731"));
  EXPECT_TRUE(Form138->Edit14->text().isEmpty());
  EXPECT_EQ(Form138->MaskEdit1->palette().color(QPalette::Base), QColor(Qt::red));

  // Leaving an incomplete national code: the warning, then back to the national code.
  Form138->Edit6->setFocus();
  Form138->Edit6->clear();
  type(Form138->Edit6, QStringLiteral("12345"));
  Form138->Edit4->setFocus();
  ASSERT_EQ(messages(), QStringList{QStringLiteral("کد ملي را کامل کنيد")});
  closeMessages();
  EXPECT_TRUE(Form138->Edit6->hasFocus());
  Form138->Button1Click();
}

// The program ending with the club up and the focus in an incomplete national code: the
// window goes down without its warning.
TEST_P(AidsScreen, TheClubGoesDownWithAnIncompleteNationalCodeInFocusWithoutAWarning) {
  header();
  form->Button133->click();
  ASSERT_TRUE(Form138->isVisible());
  QApplication::setActiveWindow(Form138);
  Form138->Edit6->setFocus();
  Form138->Edit6->clear();
  type(Form138->Edit6, QStringLiteral("12345"));
  ASSERT_TRUE(Form138->Edit6->hasFocus());
  ASSERT_EQ(messages(), QStringList());
  DestroyDispensingWindows();
  EXPECT_EQ(messages(), QStringList());
}

TEST_P(AidsScreen, TheClubsListChangesAndDeletesAPersonInPlace) {
  for (const char* given : {"علي", "مريم"}) {
    Customer c;
    c.subscription = c.nationalCode = given == std::string("علي") ? QStringLiteral("0012345679") : QStringLiteral("0098765432");
    c.givenName = QString::fromUtf8(given);
    c.familyName = QStringLiteral("رضايي");
    c.birthDate = QStringLiteral("1370/03/15");
    ASSERT_TRUE(RegisterCustomer(conn(), c, common::ShamsiToday()).added);
  }
  header();
  form->Button133->click();
  ASSERT_TRUE(Form138->isVisible());
  QApplication::setActiveWindow(Form138);
  Form138->Edit10->setFocus();
  Form138->Edit10->setText(QStringLiteral("رضايي"));
  key(Form138->Edit10, Qt::Key_Return);
  ASSERT_EQ(Form138->found().size(), 2u);
  ASSERT_TRUE(Form138->DBNavigator1->isVisible());
  QTableWidget* list = Form138->DBGrid1;

  // F2 opens the given name of the first person; Enter closes the cell, Enter saves.
  auto editCell = [&](int row, int col, const QString& text) {
    list->setFocus();
    list->setCurrentCell(row, col);
    key(list, Qt::Key_F2);
    ASSERT_TRUE(Form138->editing());
    QLineEdit* cell = nullptr;
    for (QLineEdit* e : list->findChildren<QLineEdit*>())
      if (e->isVisible()) cell = e;
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    type(cell, text);
    key(cell, Qt::Key_Return);
    QApplication::processEvents();  // the cell closes on the next turn of the event loop
    key(list, Qt::Key_Return);
  };
  editCell(0, 3, QStringLiteral("حسن"));
  EXPECT_FALSE(Form138->editing());
  EXPECT_EQ(column("AAA", "SB"), QStringList({QStringLiteral("حسن"), QStringLiteral("مريم")}));
  EXPECT_EQ(list->item(0, 3)->text(), QStringLiteral("حسن"));
  // Only the row being changed takes typing, its date and operator never; each cell stops
  // at its column's width.
  list->setFocus();
  list->setCurrentCell(1, 3);
  key(list, Qt::Key_F2);
  ASSERT_TRUE(Form138->editing());
  for (int c = 0; c < list->columnCount(); ++c) {
    EXPECT_FALSE(list->item(0, c)->flags() & Qt::ItemIsEditable) << c;
    EXPECT_EQ(bool(list->item(1, c)->flags() & Qt::ItemIsEditable), c < list->columnCount() - 2) << c;
  }
  {
    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(cell && list->isAncestorOf(cell)) << "F2 opens the cell";
    type(cell, QString(300, QChar(0x0628)));
    EXPECT_EQ(cell->text().size(), db::ColumnWidth(QStringLiteral("AAA"), QStringLiteral("SB")));
    key(cell, Qt::Key_Escape);
    QApplication::processEvents();
  }
  key(list, Qt::Key_Escape);
  EXPECT_FALSE(Form138->editing());
  EXPECT_EQ(column("AAA", "SB"), QStringList({QStringLiteral("حسن"), QStringLiteral("مريم")}));

  // A national code cut short is refused with the registration's words; Esc drops it after
  // its question ("بله").
  editCell(0, 1, QStringLiteral("۱۲۳"));
  EXPECT_EQ(messages(), QStringList{kIncompleteNationalCodeMessage});
  closeMessages();
  QApplication::processEvents();
  if (QWidget* cell = QApplication::focusWidget(); cell && cell != list && list->isAncestorOf(cell)) {
    key(cell, Qt::Key_Escape);  // "اصلاح" opened the cell again: Esc closes it, Esc on the list drops the change
    QApplication::processEvents();
  }
  key(list, Qt::Key_Escape);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("تغيير اين رديف ثبت نشده است. تغيير کنار گذاشته شود؟")});
  closeMessages();
  QApplication::processEvents();
  EXPECT_FALSE(Form138->editing());
  EXPECT_EQ(column("AAA", "NB"), QStringList({"0012345679", "0098765432"}));

  // Another cell changed on another workstation after the list was read: both kept.
  const std::unique_ptr<db::Connection> other = testdb_->connect();
  other->exec(QStringLiteral("UPDATE \"AAA\" SET \"TARKEB\" = '09350000000' WHERE \"SB\" = ?"), {QStringLiteral("مريم")});
  editCell(1, 3, QStringLiteral("زهرا"));
  EXPECT_EQ(messages(), QStringList());
  EXPECT_FALSE(Form138->editing());
  EXPECT_EQ(column("AAA", "SB"), QStringList({QStringLiteral("حسن"), QStringLiteral("زهرا")}));
  EXPECT_EQ(column("AAA", "TARKEB")[1], "09350000000");
  EXPECT_EQ(list->item(1, 4)->text(), "09350000000");

  // The same cell changed there: refused, the typing stays in its cell; Esc drops it after
  // its question and the list shows the other workstation's.
  other->exec(QStringLiteral("UPDATE \"AAA\" SET \"SB\" = ? WHERE \"SB\" = ?"),
              {QStringLiteral("زينب"), QStringLiteral("زهرا")});
  editCell(1, 3, QStringLiteral("زهره"));
  EXPECT_EQ(messages(), QStringList{db::Dataset::kRowChangedElsewhere});
  EXPECT_EQ(list->item(1, 3)->text(), QStringLiteral("زهره"));
  EXPECT_TRUE(Form138->editing());
  closeMessages();
  QApplication::processEvents();
  if (QWidget* cell = QApplication::focusWidget(); cell && cell != list && list->isAncestorOf(cell)) {
    key(cell, Qt::Key_Escape);
    QApplication::processEvents();
  }
  key(list, Qt::Key_Escape);
  EXPECT_EQ(messages(), QStringList{QStringLiteral("تغيير اين رديف ثبت نشده است. تغيير کنار گذاشته شود؟")});
  closeMessages();
  QApplication::processEvents();
  EXPECT_FALSE(Form138->editing());
  EXPECT_EQ(column("AAA", "SB"), QStringList({QStringLiteral("حسن"), QStringLiteral("زينب")}));
  EXPECT_EQ(list->item(1, 3)->text(), QStringLiteral("زينب"));

  // Ctrl+Delete asks; "خير" keeps the person, "بله" removes them.
  auto askToDelete = [&] {
    list->setFocus();
    list->setCurrentCell(1, 0);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::sendEvent(list, &del);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible() && m->BitBtn2) return m;
    return static_cast<common::MessageWindow*>(nullptr);
  };
  common::MessageWindow* ask = askToDelete();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->BitBtn1->text(), QStringLiteral("بله"));
  EXPECT_EQ(ask->BitBtn2->text(), QStringLiteral("خير"));
  ask->BitBtn2->click();
  EXPECT_EQ(rows("AAA"), 2);
  ask = askToDelete();
  ASSERT_NE(ask, nullptr);
  ask->BitBtn1->click();
  EXPECT_EQ(column("AAA", "SB"), QStringList{QStringLiteral("حسن")});
  EXPECT_EQ(Form138->found().size(), 1u);
  Form138->Button1Click();
}

// Moving off the row being changed saves it (or, refused, comes back to it); nothing
// typed is dropped because the list was left by the arrow keys before Enter.
TEST_P(AidsScreen, LeavingTheChangedRowOfTheClubsListSavesIt) {
  for (const QString& code : {QStringLiteral("0012345679"), QStringLiteral("0098765432")}) {
    Customer c;
    c.subscription = c.nationalCode = code;
    c.givenName = QStringLiteral("علي");
    c.familyName = QStringLiteral("رضايي");
    ASSERT_TRUE(RegisterCustomer(conn(), c, common::ShamsiToday()).added);
  }
  header();
  form->Button133->click();
  QApplication::setActiveWindow(Form138);
  Form138->Edit10->setFocus();
  Form138->Edit10->setText(QStringLiteral("رضايي"));
  key(Form138->Edit10, Qt::Key_Return);
  ASSERT_EQ(Form138->found().size(), 2u);
  QTableWidget* list = Form138->DBGrid1;

  // F2 on a cell of the first row, a new text, Enter to close the cell, Down to leave.
  auto changeFirstRowAndLeave = [&](int col, const QString& text) {
    list->setFocus();
    list->setCurrentCell(0, col);
    key(list, Qt::Key_F2);
    ASSERT_TRUE(Form138->editing());
    QWidget* cell = QApplication::focusWidget();
    ASSERT_TRUE(cell && cell != list && list->isAncestorOf(cell));
    static_cast<QLineEdit*>(cell)->selectAll();
    type(cell, text);
    key(cell, Qt::Key_Return);
    QApplication::processEvents();
    key(list, Qt::Key_Down);
    QApplication::processEvents();
  };
  changeFirstRowAndLeave(3, QStringLiteral("حسن"));
  EXPECT_EQ(column("AAA", "SB"), QStringList({QStringLiteral("حسن"), QStringLiteral("علي")}));
  EXPECT_FALSE(Form138->editing());
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(list->item(0, 3)->text(), QStringLiteral("حسن"));
  EXPECT_EQ(list->item(1, 3)->text(), QStringLiteral("علي"));

  // A change refused on leaving: the message, the list back on the row, nothing written.
  changeFirstRowAndLeave(1, QStringLiteral("123"));
  EXPECT_EQ(messages(), QStringList{kIncompleteNationalCodeMessage});
  closeMessages();
  QApplication::processEvents();
  EXPECT_TRUE(Form138->editing());
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(column("AAA", "NB"), QStringList({"0012345679", "0098765432"}));
  Form138->Button1Click();
}

// ---- Follow-up marks -----------------------------------------------------------------

TEST_P(AidsScreen, FollowUpMarksAreCheckedAndOnlyThemAreStored) {
  header();
  pick("AMOXI");
  const qint64 amoxi = goods["AMOXI"], brufen = goods["BRUFEN"];
  form->Button77->click();
  ASSERT_TRUE(form->Panel51->isVisible());
  // Its own code is refused: the panel stays, nothing is written.
  form->DBEdit275->setText(QString::number(amoxi));
  form->Button80->click();
  EXPECT_EQ(messages(), QStringList{dispensing::kFollowUpSelfMessage});
  closeMessages();
  EXPECT_TRUE(form->Panel51->isVisible());
  EXPECT_EQ(dispensing::ReadFollowUpMarks(conn(), amoxi)->k, "");
  // "بازگشت" discards.
  form->Button78->click();
  form->Button83->click();
  EXPECT_FALSE(form->Panel51->isVisible());
  EXPECT_EQ(dispensing::ReadFollowUpMarks(conn(), amoxi)->k1, "");
  // Another item, both marks: stored, the panel closed, the goods row to be searched again.
  pick("AMOXI");
  form->Button77->click();
  form->DBEdit275->setText(QString::number(brufen));
  form->Button78->click();
  form->Button79->click();
  form->Button80->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(' ').toStdString();
  EXPECT_FALSE(form->Panel51->isVisible());
  EXPECT_FALSE(form->ADOQuery1->isOpen());
  EXPECT_EQ(*dispensing::ReadFollowUpMarks(conn(), amoxi),
            (dispensing::FollowUpMarks{"*", QString::number(brufen), "$"}));
  // Without a current goods item "پيرو" does nothing.
  form->Button77->click();
  EXPECT_FALSE(form->Panel51->isVisible());
}

// ---- The approved price typed on the line --------------------------------------------

TEST_P(AidsScreen, TheTypedApprovedPriceIsLoggedOncePerRealChangeAndHoldsForItsLineOnly) {
  header();
  pick("AMOXI");
  auto visit = [&](const QString& typed, bool replace) {
    form->DBEdit64->setFocus();
    ASSERT_TRUE(form->DBEdit64->hasFocus());
    if (replace) form->DBEdit64->setText(typed);
    form->Edit2->setFocus();
  };
  auto logRows = [&] { return rows("APRIN2"); };
  visit(QString(), false);
  EXPECT_EQ(logRows(), 0) << "entering and leaving changes nothing";
  // Letters and signs are not taken.
  form->DBEdit64->setFocus();
  form->DBEdit64->selectAll();
  type(form->DBEdit64, QStringLiteral("5a-0+00"));
  EXPECT_EQ(form->DBEdit64->text(), "5000");
  form->Edit2->setFocus();
  EXPECT_EQ(logRows(), 1);
  EXPECT_EQ(conn().scalar("SELECT \"JANEBE\" FROM \"APRIN2\"").toString(), "1000");
  EXPECT_EQ(conn().scalar("SELECT \"MARJOO\" FROM \"APRIN2\"").toString(), "5000");
  visit("1000", true);
  EXPECT_EQ(logRows(), 2);
  EXPECT_EQ(conn().scalar("SELECT \"JANEBE\" FROM \"APRIN2\" ORDER BY \"RID\" DESC LIMIT 1").toString(), "5000");
  visit("01000", true);
  EXPECT_EQ(logRows(), 2) << "a leading zero is no change";
  visit("", true);
  EXPECT_EQ(logRows(), 2);
  EXPECT_EQ(form->DBEdit64->text(), "1000") << "an emptied price is the entry price again";
  visit("2147483648", true);
  EXPECT_EQ(messages(), QStringList{dispensing::kBadTypedPriceMessage});
  closeMessages();
  EXPECT_EQ(logRows(), 2);
  EXPECT_EQ(form->DBEdit64->text(), "1000");

  // Typed for this line: the line takes it, the next line its goods row's price.
  visit("5000", true);
  countAndEnter("1");
  addLine("BRUFEN", "1");
  const auto l = lines();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].sale1, "5000");
  EXPECT_EQ(l[1].sale1, "1000");
  EXPECT_EQ(conn().scalar("SELECT \"SALE1\" FROM \"D\" WHERE \"COD1\" = ?", {goods["AMOXI"]}).toLongLong(), 1000);
}

// ---- The split at the covered count --------------------------------------------------

TEST_P(AidsScreen, EnterInTheCoveredCountSplitsTheLine) {
  const struct {
    const char* code;
    const char *requested, *covered;
    std::vector<std::pair<QString, QString>> lines;  // count, mark
  } cases[] = {
      {"3", "5", "3", {{"3", dispensing::kInsured}, {"2", dispensing::kNonInsured}}},
      {"3", "2.5", "2", {{"2", dispensing::kInsured}, {"0.5", dispensing::kNonInsured}}},
      {"3", "3", "3", {}},
      {"2", "5", "3", {}},  // "نسخه آزاد"
  };
  for (const auto& c : cases) {
    form->startPrescription();
    header(c.code);
    pick("AMOXI");
    count(QLatin1String(c.requested));
    form->Edit218->setFocus();
    if (!form->Edit218->hasFocus()) form->MaskEdit3Exit();
    form->Edit218->setText(QLatin1String(c.covered));
    key(form->Edit218, Qt::Key_Return);
    std::vector<std::pair<QString, QString>> got;
    for (const auto& l : lines()) got.emplace_back(l.count, l.articl);
    EXPECT_EQ(got, c.lines) << c.requested << " / " << c.covered << " (" << c.code << ")";
    EXPECT_TRUE(form->Button31->isVisible());
    closeMessages();
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, AidsScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
