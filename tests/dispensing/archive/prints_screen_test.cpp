// The dispensing screen's prints and checks as the dispenser drives them: the print
// panel's boxes kept per workstation, the prints' keys with nothing on the screen, and
// a prescription corrected from the prescription control and found there again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPrinterInfo>

#include "common/core/session.h"
#include "common/message_window.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/archive/core/print_options_store.h"
#include "dispensing/archive/core/archive_reports.h"
#include "dispensing/archive_reports_panel.h"
#include "printing/printing_windows.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/print_panel.h"
#include "dispensing/tform132.h"
#include "dispensing/tform134.h"
#include "dispensing/tform135.h"
#include "dispensing/tform29.h"
#include "platform/clock.h"
#include "tests/dispensing/archive/archive_fixture.h"

namespace {

using namespace archivetest;

class PrintsScreen : public ArchiveDb {
 public:
  void SetUp() override {
    ArchiveDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    clock_ = std::make_unique<platform::FixedClock>(QDateTime(QDate(2024, 11, 10), QTime(11, 0)));  // 1403/08/20
    scope_ = std::make_unique<platform::ScopedClock>(clock_.get());
    common::SessionState& s = common::Session();
    s.userId = 7;
    s.operatorName = QStringLiteral("رضا کريمي");
    s.jobCode = QStringLiteral("1");
    s.today = QStringLiteral("1403/08/20");
    s.options = {};
    s.pharmacyKind = kPharmacyRegular;
    db::InsertRow(conn(), "CNOEFR", {{"NOF", kInsuredSale}, {"S", "70"}, {"S1", "30"}, {"PRDAHK", payer::kInsured},
                                     {"CODBET", "103"}, {"NUMEB", "NOS1"}, {"CODAKH", 5}});
    open();
  }
  void TearDown() override {
    DestroyDispensingWindows();
    scope_.reset();
  }
  void open() {
    CreateDispensingWindows(&conn());
    form = Form29;
    form->resize(1200, 740);
    OpenDispensingScreen();
    QApplication::setActiveWindow(form);
  }
  void reopen() {
    DestroyDispensingWindows();
    open();
  }
  void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QApplication::setActiveWindow(form);
    QWidget* w = QApplication::focusWidget();
    if (!w || w->window() != form) w = form;
    QKeyEvent press(QEvent::KeyPress, k, m);
    QApplication::sendEvent(w, &press);
  }
  common::MessageWindow* message() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }

  std::unique_ptr<platform::FixedClock> clock_;
  std::unique_ptr<platform::ScopedClock> scope_;
  TForm29* form = nullptr;
};

TEST_P(PrintsScreen, TheBoxesComeBackAsThisWorkstationLeftThem) {
  // The panel opens from its small button beside the print button.
  ASSERT_TRUE(form->Button40->isVisible());
  form->Button40->click();
  ASSERT_TRUE(form->Panel38->isVisible());
  EXPECT_TRUE(form->Panel38->CheckBox3->isChecked()) << "the insurer's form at the first start";
  form->Panel38->CheckBox12->click();
  form->Panel38->CheckBox11->click();
  key(Qt::Key_F9);
  EXPECT_FALSE(form->Panel38->isVisible());

  reopen();
  EXPECT_TRUE(form->Panel38->CheckBox3->isChecked()) << "stored with the others, not switched off";
  EXPECT_TRUE(form->Panel38->CheckBox11->isChecked());
  EXPECT_TRUE(form->Panel38->CheckBox12->isChecked());
  EXPECT_FALSE(form->Panel38->CheckBox16->isChecked());
  EXPECT_EQ(rows("APRIN5"), 1);
}

TEST_P(PrintsScreen, APaymentKindChosenBeforeRegistrationIsItsTillLetter) {
  form->Button40->click();
  PrintPanel* panel = form->Panel38;
  ASSERT_TRUE(panel->isVisible());
  const std::pair<QPushButton*, const char*> kinds[] = {
      {panel->Button152, "N"}, {panel->Button153, "s"}, {panel->Button155, "M"}, {panel->Button154, "$"}};
  for (const auto& [button, letter] : kinds) {
    button->click();
    EXPECT_EQ(form->Edit377->text(), QLatin1String(letter)) << button->text().toStdString();
  }
  // "نقدي" last: the prescription is registered as received in cash, never waiting.
  addLines(7, {{a, "1"}});
  RegistrationHeader h = header(kInsuredSale);
  h.paymentKind = form->Edit377->text();
  const RegistrationResult r = RegisterPrescription(conn(), h);
  ASSERT_EQ(r.status, RegistrationStatus::kRegistered);
  EXPECT_EQ(field("SELECT \"DRYFT\" FROM \"C2\" WHERE \"NUMFA\" = ?", {r.number}).toString(), "$");
}

TEST_P(PrintsScreen, TheArchivesReportsGoToTheViewerWithTheirHeaders) {
  printing::CreatePrintingWindows(&conn());
  registerLines(kInsuredSale, {{a, "1"}, {b, "2"}});
  key(Qt::Key_F4);
  ASSERT_TRUE(form->Panel8->isVisible());
  key(Qt::Key_F2);
  ArchiveReportsPanel* panel = form->Panel16;
  ASSERT_TRUE(panel->isVisible());

  // F1: the list of the listed prescriptions, with its title and without a sale type.
  key(Qt::Key_F1);
  EXPECT_EQ(panel->Edit193->text(), "A");
  EXPECT_EQ(Form69->document().layoutId, "C/C-EN1");
  // The summary reports of the same list.
  const std::pair<QPushButton*, const char*> summaries[] = {
      {panel->Button117, "C/K1-EN"}, {panel->Button118, "C/K2-EN"}, {panel->Button119, "C/K3-EN"}};
  for (const auto& [button, layout] : summaries) {
    button->click();
    EXPECT_EQ(Form69->document().layoutId, QLatin1String(layout));
    EXPECT_FALSE(Form69->document().pages.isEmpty());
  }

  // F3: the period is checked first; a reversed or partial period shows nothing.
  for (const auto& [from, to] : {std::pair{"1403/08/30", "1403/08/01"}, std::pair{"1403/08", "1403/08/30"}}) {
    panel->Edit193->clear();
    panel->MaskEdit46->setText(from);
    panel->MaskEdit47->setText(to);
    key(Qt::Key_F3);
    ASSERT_NE(message(), nullptr) << from;
    message()->BitBtn1->click();
    EXPECT_TRUE(panel->Edit193->text().isEmpty());
  }
  panel->MaskEdit46->setText("14030801");
  panel->MaskEdit47->setText("1403/08/30");
  key(Qt::Key_F3);
  EXPECT_EQ(message(), nullptr);
  EXPECT_EQ(Form69->document().layoutId, "C/D-EN1");
  EXPECT_EQ(panel->ADOQuery8->recordCount(), 2);
  // F5: the purchase order, its header from its one-row statement.
  key(Qt::Key_F5);
  EXPECT_EQ(Form69->document().layoutId, "C/J-EN1");

  key(Qt::Key_F9);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(form->Panel8->isVisible());
  printing::DestroyPrintingWindows();
}

TEST_P(PrintsScreen, TheGoodsSearchSumsOneCompanysSalesOfAPeriod) {
  conn().exec("UPDATE \"D\" SET \"PRODUC\" = 'پخش البرز' WHERE \"COD1\" IN (?, ?)", {a, b});
  conn().exec("INSERT INTO \"CPRODUD\" (\"NUME\") VALUES ('پخش البرز')");
  registerLines(kInsuredSale, {{a, "1.5", 30000}, {b, "2", 20000}, {c, "1", 5000}});
  registerLines(kInsuredSale, {{a, "0.5", 10000}});
  key(Qt::Key_F4);
  ASSERT_TRUE(form->Panel8->Button125->isEnabled());
  form->Panel8->Button125->click();
  TForm132* search = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<TForm132*>(w); f && f->isVisible()) search = f;
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(search->Button3->isEnabled());
  search->Button3->click();
  TForm134* company = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<TForm134*>(w); f && f->isVisible()) company = f;
  ASSERT_NE(company, nullptr);
  EXPECT_FALSE(search->isVisible());
  company->MaskEdit1->setText("1403/08/01");
  company->MaskEdit2->setText("1403/08/30");
  company->Button3Click();
  ASSERT_TRUE(company->DBGrid2->isVisible());
  company->pickCompany();
  EXPECT_EQ(company->Edit1->text(), "پخش البرز");
  company->Button2->click();
  EXPECT_EQ(company->DBGrid1->rowCount(), 2);
  EXPECT_EQ(company->Label1->text(), "4") << "1.5 + 0.5 + 2, exactly";
  EXPECT_EQ(company->Label2->text(), "60,000");
  // A reversed period is refused with a message.
  company->MaskEdit1->setText("1403/09/01");
  company->Button2->click();
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();
  company->Button1->click();
  EXPECT_FALSE(company->isVisible());
  EXPECT_TRUE(search->isVisible());
  search->Button1->click();
}

TEST_P(PrintsScreen, TheHeadersOptionAloneLeavesThePrintBoxesAsTheyStart) {
  dispensing::StoreWorkstationHeaderOption(conn(), form->Edit338->text(), true);
  reopen();
  EXPECT_TRUE(form->CheckBox17->isChecked());
  EXPECT_TRUE(form->Panel38->CheckBox3->isChecked());
  EXPECT_FALSE(form->Panel38->CheckBox12->isChecked());
}

TEST_P(PrintsScreen, NothingOnTheScreenPrintsNothing) {
  key(Qt::Key_F2);
  key(Qt::Key_P, Qt::ControlModifier);
  key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(message(), nullptr) << "no error and nothing printed";
}

TEST_P(PrintsScreen, ACorrectionFromTheControlComesBackToTheSamePrescription) {
  std::vector<qint64> numbers;
  for (int i = 0; i < 3; ++i) numbers.push_back(registerLines(kInsuredSale, {{a, "1"}}));
  TForm135* control = OpenPrescriptionControl(form, kInsuredSale, QStringLiteral("1403/08/01"),
                                              QStringLiteral("1403/08/30"),
                                              dispensing::archive::ControlDateKind::kRegistration);
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(control->isVisible());
  EXPECT_FALSE(form->isEnabled());
  control->Edit2->setText(QString::number(numbers[1]) + QLatin1Char(' '));
  ASSERT_EQ(control->currentPrescription(), numbers[1]);
  EXPECT_EQ(control->ADOQuery1->recordCount(), 1);

  control->Button2->click();  // "بازکردن نسخه جهت ويرايش"
  EXPECT_FALSE(control->isVisible());
  ASSERT_TRUE(form->isEnabled());
  ASSERT_TRUE(form->Button12->isVisible()) << "open for correction";
  EXPECT_EQ(form->Edit18->text(), QString::number(numbers[1]));

  key(Qt::Key_F1);  // registered again
  ASSERT_TRUE(control->isVisible()) << "back in the control";
  EXPECT_EQ(control->currentPrescription(), numbers[1]);
  control->Button1->click();
  EXPECT_TRUE(form->isEnabled());

  // A selection without a period is refused with a message.
  EXPECT_EQ(OpenPrescriptionControl(form, kInsuredSale, QStringLiteral("    /  /  "), QStringLiteral("1403/08/30"),
                                    dispensing::archive::ControlDateKind::kVisit),
            nullptr);
  EXPECT_NE(message(), nullptr);
}

TEST_P(PrintsScreen, ReachingTheReportPairPicksPrintOrPreview) {
  form->Button40->click();
  PrintPanel* panel = form->Panel38;
  ASSERT_TRUE(panel->isVisible());
  panel->RadioButton3->click();  // preview
  ASSERT_TRUE(panel->RadioButton3->isChecked());
  panel->RadioButton7->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(panel->RadioButton4->isChecked()) << "the report, reached, prints";
  panel->RadioButton8->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(panel->RadioButton3->isChecked()) << "the invoice, reached, is previewed";
  EXPECT_TRUE(panel->RadioButton7->isChecked()) << "reaching a button does not choose it";
  panel->RadioButton8->click();
  EXPECT_TRUE(panel->RadioButton4->isChecked()) << "an invoice chosen is printed";
}

TEST_P(PrintsScreen, ARefusedReRegistrationStillClosesThePrintPanel) {
  const qint64 number = registerLines(kInsuredSale, {{a, "1"}});
  ASSERT_TRUE(form->openForCorrection(number, {}));
  ASSERT_TRUE(form->Button39->isVisible());
  form->Button39->click();
  ASSERT_TRUE(form->Panel38->isVisible());
  // Another workstation registers it again meanwhile.
  conn().exec(QStringLiteral("UPDATE \"C2\" SET \"EDITNO\" = \"EDITNO\" + 1"));
  key(Qt::Key_F1);
  EXPECT_NE(message(), nullptr) << "refused";
  EXPECT_FALSE(form->Panel38->isVisible());
}

TEST_P(PrintsScreen, TheTextPrintKeepsItsBoxUnlessTheManagerAsksOtherwise) {
  if (QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "no printer on this machine";
  registerLines(kInsuredSale, {{a, "1"}});
  key(Qt::Key_F4);
  key(Qt::Key_F8);  // the first registered prescription, in review
  ASSERT_TRUE(form->Button23->isVisible());
  PrintPanel* panel = form->Panel38;
  struct Case {
    bool managerUnticks;
    bool ctrlQ;
    bool ticked;  // CheckBox16 after the print
  };
  for (const Case& c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}}) {
    common::Session().options[common::kUntickAfterPrint] = c.managerUnticks;
    panel->CheckBox16->setChecked(true);
    panel->CheckBox3->setChecked(false);
    c.ctrlQ ? key(Qt::Key_Q, Qt::ControlModifier) : key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(panel->CheckBox16->isChecked(), c.ticked) << c.managerUnticks << c.ctrlQ;
  }
  EXPECT_TRUE(dispensing::archive::ReadPrintOptions(conn(), form->Edit338->text()).text.value_or(false)) << "the stored box stays ticked";
}

INSTANTIATE_TEST_SUITE_P(Backends, PrintsScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
