// The dispensing screen's prints and checks as the dispenser drives them: the print
// panel's boxes kept per workstation, the prints' keys with nothing on the screen, and
// a prescription corrected from the prescription control and found there again.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QWindow>

#include "common/core/session.h"
#include "common/message_window.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/archive/core/archive_texts.h"
#include "dispensing/archive/core/print_choice.h"
#include "dispensing/archive/core/print_options_store.h"
#include "dispensing/archive/core/archive_reports.h"
#include "dispensing/archive_reports_panel.h"
#include "dispensing/dispensing_windows.h"
#include "dispensing/print_panel.h"
#include "dispensing/tform132.h"
#include "dispensing/claims/insurance_report_panel.h"
#include "dispensing/tform134.h"
#include "dispensing/tform135.h"
#include "dispensing/tform29.h"
#include "platform/clock.h"
#include "printing/printing_windows.h"
#include "printing/report_renderer.h"
#include "printing/report_service.h"
#include "tests/dispensing/archive/screen_fixture.h"
#include "tests/support/message_windows.h"

namespace {

using namespace archivetest;

// Drives the dispensing screen the way the dispenser does, by keys, clicks and typed text, and
// then reads the result back from widgets, recorded print layouts, messages and database rows. The
// screen is opened anew for each test, and the tests share the fixture's form, its connection and
// its lists of printed layouts and documents, so a list is cleared before a print whose output is
// checked alone. Tests that look at the viewer, Form69, first create the printing windows and
// destroy them at the end. A message has to be closed before the next check that none is shown.
class PrintsScreen : public DispensingScreenDb {
 public:
  // A skip or fatal failure inside the base SetUp only returns from that function, so it is asked
  // about here. Without the check the screen would be opened on a fixture that is not ready.
  void SetUp() override {
    DispensingScreenDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    openScreen(true);
  }
  // Whatever a test sees after this call was read back from storage, not left over in a widget.
  // Fetch widgets through form again afterwards, because pointers taken earlier belong to the
  // destroyed windows.
  void reopen() {
    DestroyDispensingWindows();
    openScreen(true);
  }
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
  // Two boxes were changed but one row is expected: the workstation's options are updated in
  // place, not added again at each change.
  EXPECT_EQ(rows("APRIN5"), 1);
}

// A search that ends while the print panel is open lays the goods list out below it:
// the panel's report pair stays in sight and under the mouse.
TEST_P(PrintsScreen, TheGoodsListOfASearchStaysUnderThePrintPanel) {
  form->Edit2->setText(QStringLiteral("AMOXI"));
  form->Button40->click();
  ASSERT_TRUE(form->Panel38->isVisible());
  // Runs the delayed search at once instead of waiting for the timer. The panel is already open at
  // this point, which is the order that could put the goods list on top of it.
  form->IdleTmTimer();
  ASSERT_FALSE(form->DBEdit2->text().isEmpty()) << "the search found the goods";
  for (QRadioButton* w : {form->Panel38->RadioButton7, form->Panel38->RadioButton8}) {
    // The button's centre is translated into the form's coordinates, because childAt looks there
    // for the topmost visible child. If the goods list overlapped the pair, the list would be
    // returned here instead of the panel or something inside it.
    const QPoint centre = w->mapTo(form, w->rect().center());
    QWidget* top = form->childAt(centre);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top == form->Panel38 || form->Panel38->isAncestorOf(top))
        << w->text().toStdString() << " is covered by " << top->objectName().toStdString();
  }
}

TEST_P(PrintsScreen, APaymentKindChosenBeforeRegistrationIsItsTillLetter) {
  form->Button40->click();
  PrintPanel* panel = form->Panel38;
  ASSERT_TRUE(panel->isVisible());
  const std::pair<QPushButton*, const char*> kinds[] = {
      {panel->Button152, "N"}, {panel->Button153, "s"}, {panel->Button155, "M"}, {panel->Button154, "$"}};
  for (const auto& [button, letter] : kinds) {
    // Each click must replace the letter of the one before it. The order of the array matters,
    // since the letter left by the last button is the one the registration below takes.
    button->click();
    EXPECT_EQ(form->Edit377->text(), QLatin1String(letter)) << button->text().toStdString();
  }
  // "نقدي" last: the prescription is registered as received in cash, never waiting.
  addLines(7, {{a, "1"}});
  // The payment kind is taken from the screen's own field, not written as a literal, so the stored
  // DRYFT value checks the whole way from the button to the C2 row.
  RegistrationHeader h = header(kInsuredSale);
  h.paymentKind = form->Edit377->text();
  const RegistrationResult r = RegisterPrescription(conn(), h);
  ASSERT_EQ(r.status, RegistrationStatus::kRegistered);
  EXPECT_EQ(field("SELECT \"DRYFT\" FROM \"C2\" WHERE \"NUMFA\" = ?", {r.number}).toString(), "$");
}

TEST_P(PrintsScreen, TheArchivesReportsGoToTheViewerWithTheirHeaders) {
  // Form69 belongs to the printing windows, so they must exist before the first key that sends a
  // report to the viewer.
  printing::CreatePrintingWindows(&conn());
  registerLines(kInsuredSale, {{a, "1"}, {b, "2"}});
  key(Qt::Key_F4);
  ASSERT_TRUE(form->Panel8->isVisible());
  key(Qt::Key_F2);
  ArchiveReportsPanel* panel = form->Panel16;
  ASSERT_TRUE(panel->isVisible());

  // F1: the list of the listed prescriptions, with its title and without a sale type.
  key(Qt::Key_F1);
  // Edit193 keeps a letter for the report last shown: A after F1, and B after F3 in the test that
  // follows. An empty field therefore shows that no report went out.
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
    // Cleared in each round so that the A from F1, or anything later, cannot hide the result. In
    // the first pair day 30 comes before day 01, and in the second the starting date has no day.
    panel->Edit193->clear();
    panel->MaskEdit46->setText(from);
    panel->MaskEdit47->setText(to);
    key(Qt::Key_F3);
    ASSERT_NE(message(), nullptr) << from;
    message()->BitBtn1->click();
    EXPECT_TRUE(panel->Edit193->text().isEmpty());
  }
  // One date goes in without slashes and the other with them; both forms have to be accepted
  // within the same period.
  panel->MaskEdit46->setText("14030801");
  panel->MaskEdit47->setText("1403/08/30");
  key(Qt::Key_F3);
  EXPECT_EQ(message(), nullptr);
  EXPECT_EQ(Form69->document().layoutId, "C/D-EN1");
  // One prescription was registered, with two goods, so two rows mean that this report counts
  // goods and not prescriptions.
  EXPECT_EQ(panel->ADOQuery8->recordCount(), 2);
  // F5: the purchase order, its header from its one-row statement.
  key(Qt::Key_F5);
  EXPECT_EQ(Form69->document().layoutId, "C/J-EN1");

  // F9 closes only the report panel on top. The archive below must still be open, as the dispenser
  // came from there.
  key(Qt::Key_F9);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(form->Panel8->isVisible());
  printing::DestroyPrintingWindows();
}

TEST_P(PrintsScreen, TheReportPanelOverAnEmptyListAndAPeriodTypedInPersianDigits) {
  printing::CreatePrintingWindows(&conn());
  registerLines(kInsuredSale, {{a, "1"}, {b, "2"}});
  key(Qt::Key_F4);
  ASSERT_TRUE(form->Panel8->isVisible());
  // A "%" typed as a sale type is a character like any other: no sale type matches.
  ArchivePanel* archive = form->Panel8;
  archive->Edit15->setFocus();
  // If the text reached a LIKE pattern unescaped, this would match the registered prescription and
  // the list would hold one row instead of none.
  archive->Edit15->setText(QStringLiteral("%"));
  key(Qt::Key_Return);
  ASSERT_EQ(archive->ADOQuery9->recordCount(), 0);
  ASSERT_TRUE(archive->DBEdit75->text().isEmpty());
  form->setFocus();
  key(Qt::Key_F2);
  ArchiveReportsPanel* panel = form->Panel16;
  ASSERT_TRUE(panel->isVisible());
  // Nothing listed: neither the list nor its summaries go to the viewer.
  key(Qt::Key_F1);
  for (QPushButton* b : {panel->Button117, panel->Button118, panel->Button119}) b->click();
  // F1 writes a letter here when it shows the list, so the empty field proves that it stopped
  // before the viewer. No message is expected either.
  EXPECT_TRUE(panel->Edit193->text().isEmpty());
  EXPECT_EQ(message(), nullptr);
  // The period's dates as a Persian keyboard types them, with and without slashes.
  panel->MaskEdit46->setText(QStringLiteral("۱۴۰۳/۰۸/۰۱"));
  panel->MaskEdit47->setText(QStringLiteral("۱۴۰۳۰۸۳۰"));
  key(Qt::Key_F3);
  ASSERT_EQ(message(), nullptr) << message()->Label1->text().toStdString();
  EXPECT_EQ(panel->Edit193->text(), "B");
  // The archive's list is still filtered down to nothing, yet two rows are found: F3 selects by
  // its own period and does not depend on the listed prescriptions.
  EXPECT_EQ(panel->ADOQuery8->recordCount(), 2);
  key(Qt::Key_F9);
  EXPECT_FALSE(panel->isVisible());
  printing::DestroyPrintingWindows();
}

TEST_P(PrintsScreen, EachSortButtonOrdersTheListedPrescriptionsAndKeepsTheFilter) {
  registerLines(kInsuredSale, {{b, "3"}});
  registerLines(kInsuredSale, {{a, "1"}});
  registerLines(kInsuredSale, {{b, "1"}});
  key(Qt::Key_F4);
  ArchivePanel* archive = form->Panel8;
  ASSERT_TRUE(archive->isVisible());
  archive->Edit15->setFocus();
  archive->Edit15->setText(kInsuredSale);
  key(Qt::Key_Return);
  ASSERT_EQ(archive->ADOQuery9->recordCount(), 3);
  // Reads one column from the first record to the last in the order the query gives them, so the
  // result shows the sorting itself. An empty query gives an empty list, which would count as
  // sorted; that is why the size is asserted before is_sorted.
  auto column = [&](const char* name) {
    QList<qint64> values;
    for (bool ok = archive->ADOQuery9->first(); ok; ok = archive->ADOQuery9->next())
      values << archive->ADOQuery9->value(QLatin1String(name)).toLongLong();
    return values;
  };
  // Twice the same button: ascending both times; the sale-type filter still holds.
  for (int twice = 0; twice < 2; ++twice) {
    // A button that switched between ascending and descending would pass the first round and fail
    // the second.
    archive->Button54->click();
    const QList<qint64> payable = column("GHABEL");
    ASSERT_EQ(payable.size(), 3);
    EXPECT_TRUE(std::is_sorted(payable.begin(), payable.end())) << twice;
  }
  archive->Button64->click();
  const QList<qint64> numbers = column("SHOMAR");
  ASSERT_EQ(numbers.size(), 3);
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
  EXPECT_EQ(archive->Edit23->text(), "3");
}

TEST_P(PrintsScreen, TheGoodsSearchSumsOneCompanysSalesOfAPeriod) {
  conn().exec("UPDATE \"D\" SET \"PRODUC\" = 'پخش البرز' WHERE \"COD1\" IN (?, ?)", {a, b});
  conn().exec("INSERT INTO \"CPRODUD\" (\"NUME\") VALUES ('پخش البرز')");
  // The company's goods are a and b. Quantities: 1.5 + 2 + 0.5 = 4; amounts: 30,000 + 20,000 +
  // 10,000 = 60,000. The line for c has no such company, and counting it would give 5 and 65,000.
  registerLines(kInsuredSale, {{a, "1.5", 30000}, {b, "2", 20000}, {c, "1", 5000}});
  registerLines(kInsuredSale, {{a, "0.5", 10000}});
  key(Qt::Key_F4);
  ASSERT_TRUE(form->Panel8->Button125->isEnabled());
  form->Panel8->Button125->click();
  TForm132* search = nullptr;
  // The click hands back no pointer, so the window is looked for among the top-level widgets. Only
  // a visible one is accepted, since a hidden window of the same type would prove nothing.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<TForm132*>(w); f && f->isVisible()) search = f;
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(search->Button3->isEnabled());
  search->Button3->click();
  TForm134* company = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<TForm134*>(w); f && f->isVisible()) company = f;
  ASSERT_NE(company, nullptr);
  EXPECT_TRUE(search->isVisible()) << "the goods search stays shown under it";
  // The distance is the horizontal and vertical offsets added together. Two pixels leave room for
  // the rounding of a centre when a width or height is even.
  EXPECT_LE((company->frameGeometry().center() - search->screen()->availableGeometry().center()).manhattanLength(), 2)
      << "in the middle of the desktop, not at its corner";
  // The transient parent is what makes the window system keep the company window above the goods
  // search.
  EXPECT_EQ(company->windowHandle()->transientParent(), search->windowHandle());
  company->MaskEdit1->setText("1403/08/01");
  company->MaskEdit2->setText("1403/08/30");
  // The order is that of the user: the period, then the list of companies, then the pick that
  // fills Edit1, and only then Button2, which sums the sales for that name and period.
  company->Button3Click();
  ASSERT_TRUE(company->DBGrid2->isVisible());
  company->pickCompany();
  EXPECT_EQ(company->Edit1->text(), "پخش البرز");
  company->Button2->click();
  // Three lines were sold but two rows are expected, as both sales of a are added up in one row.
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
  // This stores the header option alone for the workstation, before any print box was saved. The
  // boxes that have no stored value must then keep their starting state, CheckBox3 ticked and
  // CheckBox12 not, and must not be read as switched off.
  dispensing::StoreWorkstationHeaderOption(conn(), form->Edit338->text(), true);
  reopen();
  EXPECT_TRUE(form->CheckBox17->isChecked());
  EXPECT_TRUE(form->Panel38->CheckBox3->isChecked());
  EXPECT_FALSE(form->Panel38->CheckBox12->isChecked());
}

TEST_P(PrintsScreen, NothingOnTheScreenPrintsNothing) {
  // No line has been added, so the three print keys stay silent. That differs from a prescription
  // that is on the screen but has no print to give, where Ctrl+P must explain itself.
  key(Qt::Key_F2);
  key(Qt::Key_P, Qt::ControlModifier);
  key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(message(), nullptr) << "no error and nothing printed";
}

// Ctrl+P on a prescription whose sale type and options give no print (an over-the-counter
// sale with the boxes as they start) says so; and with no printer at all what prints is
// kept as PDF files in the documents folder, made when missing, the message naming them.
TEST_P(PrintsScreen, APrintIsNeverNothingUnsaid) {
  // Adds a sale type with the code 41, which is then typed into Edit214. Its name OTC appearing in
  // Edit47 confirms that the code was found before anything is printed.
  db::InsertRow(conn(), "CNOEFR", {{"NOF", "OTC"}, {"S", "0"}, {"S1", "100"}, {"PRDAHK", payer::kInsured},
                                   {"CODBET", ""}, {"NUMEB", "NOS"}, {"CODAKH", 41}});
  form->Edit214->setFocus();
  form->Edit214Enter();
  form->Edit214->setText(QStringLiteral("41"));
  form->Edit214KeyPress(Qt::Key_Return);
  ASSERT_EQ(form->Edit47->text(), QStringLiteral("OTC"));
  addLines(7, {{a, "1"}});
  while (common::MessageWindow* m = message()) m->hide();
  key(Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(printed.isEmpty());
  ASSERT_NE(message(), nullptr) << "nothing printed, nothing said";
  EXPECT_EQ(message()->Label1->text(), dispensing::archive::NothingToPrintMessage(QStringLiteral("OTC")));
  message()->BitBtn1->click();
  EXPECT_EQ(message(), nullptr);

  // The first half of the test has already been checked by now. The rest needs a machine without a
  // printer, so it is skipped where one is set up.
  if (printing::HasDefaultPrinter()) GTEST_SKIP() << "a printer is set up here: it would print";
  QTemporaryDir home;
  const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
  // Runs on every way out, including a failed ASSERT, so later tests get their environment back. A
  // null value means that the variable was not set, and it is then removed again instead of being
  // set to an empty text. The guard is declared after the temporary folder and so runs before that
  // folder is deleted.
  const auto restore = qScopeGuard([&] {
    qputenv("HOME", oldHome);
    if (oldConfig.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", oldConfig);
  });
  qputenv("HOME", QFile::encodeName(home.path()));
  // The documents folder can be redirected by a file in the configuration folder. With this
  // variable gone the lookup falls back to the temporary HOME, and the user's real folder is not
  // touched.
  qunsetenv("XDG_CONFIG_HOME");
  const QDir documents(QDir(home.path()).filePath(QStringLiteral("Documents")));
  ASSERT_FALSE(documents.exists());
  // From here on the evidence is the file on the disk, not the fixture's list of printed layouts.
  form->printDocument = {};  // the program's own printer
  // The prescription text ticked: Ctrl+P prints it, kept in a file for want of a printer.
  form->Button40->click();
  form->Panel38->CheckBox16->setChecked(true);
  key(Qt::Key_F9);
  key(Qt::Key_P, Qt::ControlModifier);
  const QStringList kept = documents.entryList({QStringLiteral("*.pdf")}, QDir::Files);
  ASSERT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
  EXPECT_GT(QFileInfo(documents.filePath(kept[0])).size(), 0);
  ASSERT_NE(message(), nullptr);
  EXPECT_TRUE(message()->Label1->text().contains(kept[0])) << message()->Label1->text().toStdString();
  message()->BitBtn1->click();
  // The line is still held for operator 7: keeping the print as a file neither registers the
  // prescription nor clears it.
  EXPECT_EQ(db::CountOperatorRows(conn(), "C", 7), 1) << "the prescription stays on the screen";
}

TEST_P(PrintsScreen, ACorrectionFromTheControlComesBackToTheSamePrescription) {
  std::vector<qint64> numbers;
  // Three are registered and the middle one is corrected, so a control that simply came back to
  // its first or last row would be noticed.
  for (int i = 0; i < 3; ++i) numbers.push_back(registerLines(kInsuredSale, {{a, "1"}}));
  TForm135* control = OpenPrescriptionControl(form, kInsuredSale, QStringLiteral("1403/08/01"),
                                              QStringLiteral("1403/08/30"),
                                              dispensing::archive::ControlDateKind::kRegistration);
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(control->isVisible());
  EXPECT_FALSE(form->isEnabled());
  // The trailing space is deliberate input: the search has to find the number in spite of it.
  control->Edit2->setText(QString::number(numbers[1]) + QLatin1Char(' '));
  ASSERT_EQ(control->currentPrescription(), numbers[1]);
  EXPECT_EQ(control->ADOQuery1->recordCount(), 1);

  control->Button2->click();  // "بازکردن نسخه جهت ويرايش"
  // The control is hidden, not destroyed. The same pointer is used again after the correction, so
  // it must stay valid for as long as the prescription is open.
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
  // Comparing the whole list also proves that exactly one message was shown. Reading the texts
  // this way answers the messages too, so none is left open.
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{QStringLiteral("لطفا محدوده تاريخ را به صورت کامل وارد کنيد")});
}

TEST_P(PrintsScreen, ReachingTheReportPairPicksPrintOrPreview) {
  form->Button40->click();
  PrintPanel* panel = form->Panel38;
  ASSERT_TRUE(panel->isVisible());
  panel->RadioButton3->click();  // preview
  ASSERT_TRUE(panel->RadioButton3->isChecked());
  // Focus is given as the Tab key would give it, without a click. This separates what reaching a
  // button does, choosing print or preview, from what choosing it does.
  panel->RadioButton7->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(panel->RadioButton4->isChecked()) << "the report, reached, prints";
  panel->RadioButton8->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(panel->RadioButton3->isChecked()) << "the invoice, reached, is previewed";
  EXPECT_TRUE(panel->RadioButton7->isChecked()) << "reaching a button does not choose it";
  // The button already has the focus, so this is the click's effect alone: it turns the preview
  // picked on reaching the invoice into a print.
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
  // The stored EDITNO is now one higher than when the prescription was opened, so the registration
  // is refused. The print panel has to close all the same, or it would stay over the screen
  // together with the message.
  key(Qt::Key_F1);
  EXPECT_FALSE(form->Panel38->isVisible());
  EXPECT_EQ(testsupport::AnswerMessages(),
            QStringList{QStringLiteral("اين نسخه پس از باز شدن در ايستگاه ديگري تغيير کرده است؛ آن را دوباره باز کنيد.")})
      << "refused";
}

TEST_P(PrintsScreen, TheTextPrintKeepsItsBoxUnlessTheManagerAsksOtherwise) {
  registerLines(kInsuredSale, {{a, "1"}});
  key(Qt::Key_F4);
  key(Qt::Key_F8);  // the first registered prescription, in review
  ASSERT_TRUE(form->Button23->isVisible());
  PrintPanel* panel = form->Panel38;
  panel->CheckBox16->setChecked(true);  // stored for the workstation
  struct Case {
    bool managerUnticks;
    int key;  // Ctrl+P, Ctrl+Q or F2
    bool ticked;  // CheckBox16 after the print
    const char* printed;
  };
  // The box is cleared only when the manager's option is on and the key is Ctrl+P. Ctrl+Q prints
  // the same text layout but leaves the tick.
  const Case cases[] = {{false, Qt::Key_P, true, "C/B-EN1"},
                        {true, Qt::Key_P, false, "C/B-EN1"},
                        {true, Qt::Key_Q, true, "C/B-EN1"},
                        // The patient's copy alone prints no text: the box stays.
                        {true, Qt::Key_F2, true, "C/TK22"}};
  for (const Case& c : cases) {
    common::Session().options[common::kUntickAfterPrint] = c.managerUnticks;
    {
      // Ticks the box again without its signals, so that nothing is stored by this step. Otherwise
      // each round would repair the stored value, and the last check could not tell whether a
      // print had overwritten it.
      const QSignalBlocker quiet(panel->CheckBox16);
      panel->CheckBox16->setChecked(true);
    }
    // The insurer's form is switched off so that each print gives exactly one layout to compare.
    panel->CheckBox3->setChecked(false);
    printed.clear();
    key(c.key, c.key == Qt::Key_F2 ? Qt::NoModifier : Qt::ControlModifier);
    EXPECT_EQ(printed, QStringList{QString::fromLatin1(c.printed)}) << c.key;
    EXPECT_EQ(panel->CheckBox16->isChecked(), c.ticked) << c.managerUnticks << " " << c.key;
  }
  // A box that was never stored counts as unticked here, so the check fails for a missing value as
  // well as for a false one.
  EXPECT_TRUE(dispensing::archive::ReadPrintOptions(conn(), form->Edit338->text()).text.value_or(false))
      << "the stored box stays ticked";
}

TEST_P(PrintsScreen, AReprintInReviewKeepsTheNumberAndTheSequence) {
  std::vector<qint64> numbers;
  for (int i = 0; i < 6; ++i) numbers.push_back(registerLines(kInsuredSale, {{a, "1"}, {b, "2"}}));
  // All six get the same visit date, in both of its columns. Their sequence within the sale type
  // and date is then 1 to 6, and numbers[4] is the fifth.
  conn().exec(QStringLiteral("UPDATE \"C2\" SET \"TARIWW\" = '14030815', \"TARIW1\" = '1403/08/15'"));
  form->Button40->click();
  form->Panel38->CheckBox11->click();  // the patient's copy as well
  key(Qt::Key_F9);
  key(Qt::Key_F4);
  // Moves the list to the fifth prescription first, as F8 opens the one the list stands on.
  ASSERT_GT(form->Panel8->listNumber(numbers[4]), 0);
  key(Qt::Key_F8);
  ASSERT_TRUE(form->Button23->isVisible());
  // Printed twice because a reprint must not use up a number: the second round has to show the
  // same number and the same sequence as the first.
  for (int print = 0; print < 2; ++print) {
    printed.clear();
    // Without this the loop below would check the first round's documents again and could miss a
    // fault in the second.
    documents.clear();
    key(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(printed, QStringList({"C/TJ1-F1", "C/TK22"})) << print;
    for (const printing::ReportDocument& doc : documents) {
      const QStringList values = doc.texts(-1, printing::ReportText::FieldValue);
      EXPECT_TRUE(values.contains(QString::number(numbers[4]))) << "the registered number, never 0";
      EXPECT_TRUE(values.contains(QStringLiteral("5"))) << "the fifth of its sale type and visit date";
      EXPECT_FALSE(values.contains(QStringLiteral("6")));
    }
  }
  // Registered again on another workstation meanwhile: told, not printed as shown.
  conn().exec(QStringLiteral("UPDATE \"C2\" SET \"EDITNO\" = \"EDITNO\" + 1 WHERE \"SHOMAR\" = ?"), {numbers[4]});
  while (common::MessageWindow* m = message()) m->hide();
  printed.clear();
  key(Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(printed.isEmpty());
  ASSERT_NE(message(), nullptr);
  EXPECT_EQ(message()->Label1->text(), dispensing::archive::kPrescriptionChangedMessage);
  message()->BitBtn1->click();
  // Leaving the review and opening it again reads the raised EDITNO, so the next print is no
  // longer held back as changed.
  key(Qt::Key_F9);
  key(Qt::Key_F8);  // opened again, it prints
  ASSERT_TRUE(form->Button23->isVisible());

  // No printer: the dispenser is told, the review stays.
  form->printDocument = [](const printing::ReportDocument&, QString* error) {
    *error = QStringLiteral("چاپگري براي چاپ گزارش تعريف نشده است.");
    return false;
  };
  while (common::MessageWindow* m = message()) m->hide();  // none left over from before
  key(Qt::Key_P, Qt::ControlModifier);
  ASSERT_NE(message(), nullptr);
  // Getting the printer's own error text also shows that the check for a changed prescription was
  // passed.
  EXPECT_EQ(message()->Label1->text(), QStringLiteral("چاپگري براي چاپ گزارش تعريف نشده است."));
  message()->BitBtn1->click();
  EXPECT_TRUE(form->Button23->isVisible());
}

TEST_P(PrintsScreen, ACorrectionFromTheClaimsPanelsControlLeavesThePanelAndComesBackToIt) {
  const qint64 first = registerLines(kInsuredSale, {{a, "1"}});
  const qint64 second = registerLines(kInsuredSale, {{b, "1"}});
  // Both prescriptions are moved to 1403/08/20, inside the period chosen below, so the control
  // must list exactly two.
  conn().exec(QStringLiteral("UPDATE \"C2\" SET \"TARIWW\" = '14030820', \"TARIK1\" = '14030820'"));
  conn().exec(QStringLiteral("UPDATE \"CNOEFR\" SET \"CODB\" = '5501', \"CODBAR\" = 'AB12CD'"));
  common::Session().pharmacyName = QStringLiteral("داروخانه نمونه");
  key(Qt::Key_F4);
  form->Panel8->Button18->click();  // "سي دي بيمه"
  InsuranceReportPanel* claims = form->Panel36;
  ASSERT_TRUE(claims->isVisible());
  ASSERT_EQ(claims->Edit172->text(), kInsuredSale);
  const std::pair<QComboBox*, const char*> period[] = {{claims->ComboBox12, "1403"}, {claims->ComboBox11, "08"},
                                                       {claims->ComboBox9, "01"},    {claims->ComboBox15, "1403"},
                                                       {claims->ComboBox14, "08"},   {claims->ComboBox13, "30"}};
  for (const auto& [box, text] : period) box->setCurrentText(QString::fromLatin1(text));
  claims->Button127->click();  // "کنترل نسخ"
  // The control may be a child of the form or a window of its own, so both places are searched
  // before the test gives up.
  TForm135* control = form->findChild<TForm135*>();
  if (!control)
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<TForm135*>(w)) control = f;
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(control->isVisible());
  EXPECT_TRUE(control->isMaximized());
  EXPECT_EQ(control->ADOQuery2->recordCount(), 2);
  // The row number is the model's last column and counts from 1: the row with index 1 shows 2. The
  // grid's own vertical header is hidden, or the rows would be numbered twice.
  const int rowColumn = control->DBGrid1->model()->columnCount() - 1;
  EXPECT_EQ(control->DBGrid1->model()->headerData(rowColumn, Qt::Horizontal).toString(), QStringLiteral("رديف"));
  EXPECT_EQ(control->DBGrid1->model()->index(1, rowColumn).data().toString(), QStringLiteral("2"));
  EXPECT_TRUE(control->DBGrid1->verticalHeader()->isHidden());

  control->Edit2->setText(QString::number(second));
  ASSERT_EQ(control->currentPrescription(), second);
  control->Button2->click();  // "بازکردن نسخه جهت ويرايش"
  ASSERT_TRUE(form->Button12->isVisible()) << "open for correction";
  EXPECT_FALSE(claims->isVisible()) << "the claims panel does not cover the correction";
  // Leaving without registering has to lead back to the control just as F1 does, with the same
  // prescription selected.
  key(Qt::Key_F9);  // abandoned
  ASSERT_TRUE(control->isVisible()) << "back in the control";
  EXPECT_EQ(control->currentPrescription(), second);
  EXPECT_TRUE(claims->isVisible()) << "with the claims panel under it";
  control->Button1->click();  // "بازگشت به مرحله قبل"
  EXPECT_TRUE(claims->isVisible());
  EXPECT_TRUE(form->isEnabled());
  (void)first;
}

TEST_P(PrintsScreen, APersianPreviewWhileDispensingShowsThePrescriptionInTheViewer) {
  printing::CreatePrintingWindows(&conn());
  addLines(7, {{a, "1"}, {b, "2"}});  // the lines on the screen
  form->Button40->click();
  PrintPanel* panel = form->Panel38;
  panel->RadioButton3->click();  // "پيش نمايش نسخه"
  panel->RadioButton2->click();  // "فارسي"
  panel->CheckBox11->setChecked(true);
  key(Qt::Key_F9);
  key(Qt::Key_P, Qt::ControlModifier);
  ASSERT_TRUE(Form69->isVisible());
  EXPECT_EQ(Form69->document().layoutId, QStringLiteral("C/A-F1"));
  EXPECT_EQ(Form69->document().rowCount, 2);
  // The preview goes to the viewer and does not appear in this list, so the patient's copy is the
  // only layout in it.
  EXPECT_EQ(printed, QStringList{QStringLiteral("C/TK22")}) << "the patient's copy still prints";
  EXPECT_FALSE(panel->CheckBox11->isChecked()) << "a one-print option";
  // The stored value is optional, and comparing it with true fails when it is missing as well as
  // when it is false.
  EXPECT_EQ(dispensing::archive::ReadPrintOptions(conn(), form->Edit338->text()).patientCopy, true)
      << "the stored box is not changed";
  // The preview closed, the dispensing screen takes the keys again without a click.
  Form69->close();
  // The change of active window is delivered through the event queue, so it has to be processed
  // before the active window is asked for.
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), form);

  // A sale invoice in Persian has no layout: the dispenser is told, not left waiting.
  form->Button40->click();
  panel->RadioButton8->click();  // "فاکتورفروش", printed
  ASSERT_TRUE(panel->RadioButton4->isChecked());
  key(Qt::Key_F9);
  // Removes the patient's copy of the previous print. Its box was cleared by that print, so the
  // refused invoice must leave the list empty.
  printed.clear();
  key(Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(printed.isEmpty());
  EXPECT_NE(message(), nullptr);
  if (common::MessageWindow* m = message()) m->BitBtn1->click();
  Form69->hide();
  printing::DestroyPrintingWindows();
}

TEST_P(PrintsScreen, TheSalesCardTakesWhatAPersianKeyboardTypes) {
  const qint64 sold = registerLines(kInsuredSale, {{a, "2"}, {b, "1"}});
  const qint64 returned = registerLines(kReturn30, {{a, "1"}});
  // The sale is marked as paid in cash and so drops out of the waiting list, which leaves the
  // return as its only row.
  conn().exec(QStringLiteral("UPDATE \"C2\" SET \"DRYFT\" = '$' WHERE \"SHOMAR\" = ?"), {sold});
  key(Qt::Key_F4);
  form->Panel8->Button125->click();  // "جستجوي کالا"
  TForm132* card = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<TForm132*>(w); f && f->isVisible()) card = f;
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(form->isEnabled());
  // The application reports a focus widget only for its active window, so the focus checks below
  // depend on this.
  QApplication::setActiveWindow(card);
  ASSERT_EQ(card->focusWidget(), card->MaskEdit1);
  const auto typeInto = [](QWidget* w, const QString& text) {
    for (QChar ch : text) {
      // The key code is 0 and only the text carries the digit, so the field has to go by the text.
      // Code that looked for Key_0 to Key_9 would ignore it.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(w, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w, &enter);
  };
  typeInto(card->MaskEdit1, QStringLiteral("۱۴۰۳۰۸۰۱"));
  ASSERT_EQ(QApplication::focusWidget(), card->MaskEdit2);
  typeInto(card->MaskEdit2, QStringLiteral("۱۴۰۳۰۸۳۰"));
  ASSERT_EQ(QApplication::focusWidget(), card->Edit2);
  // Only 0 and 1 are turned into Persian digits; another digit in the code would be sent as it is.
  // No Return follows, so the search has to open as soon as the code is complete.
  for (QChar ch : QString::number(a).replace('0', QChar(0x06F0)).replace('1', QChar(0x06F1))) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(card->Edit2, &press);
  }
  EXPECT_EQ(card->Label1->text(), QString()) << card->Label1->text().toStdString();
  ASSERT_TRUE(card->ADOQuery1->isOpen());
  EXPECT_EQ(card->ADOQuery1->recordCount(), 2);
  card->Button2->click();
  // «تعداد» the sale's 2, «مرجوعي» the return's 1, «خالص» 1.
  EXPECT_EQ(card->DBEdit1->text(), "2");
  EXPECT_EQ(card->DBEdit3->text(), "1");
  EXPECT_EQ(card->Edit3->text(), "1");
  card->Button5->click();  // the waiting list: only the return still waits
  ASSERT_EQ(card->DBGrid3->rowCount(), 1);
  EXPECT_EQ(card->DBGrid3->item(0, 0)->text(), QString::number(returned));

  // A range typed in part is told, not searched.
  card->MaskEdit2->clear();
  card->Button2->click();
  ASSERT_NE(message(), nullptr);
  message()->BitBtn1->click();
  card->Button1->click();  // "بازگشت"
  EXPECT_TRUE(form->isEnabled());
  // Closed by its window's own button, the screen works again too.
  form->Panel8->Button125->click();
  ASSERT_FALSE(form->isEnabled());
  // The pointer from the first opening is still used, so the card is hidden and shown again, not
  // rebuilt. Both ways of closing must enable the dispensing screen, which would otherwise take no
  // input.
  card->close();
  EXPECT_TRUE(form->isEnabled());
}

TEST_P(PrintsScreen, TheControlsStepAndSearchTakePersianDigits) {
  std::vector<qint64> numbers;
  // Twelve rows are enough for a step of ten from index 0 to reach index 10 with one row still
  // below it. A step that ran on to the end would land on index 11 and be noticed.
  for (int i = 0; i < 12; ++i) numbers.push_back(registerLines(kInsuredSale, {{a, "1"}}));
  TForm135* control = OpenPrescriptionControl(form, kInsuredSale, QStringLiteral("1403/08/01"),
                                              QStringLiteral("1403/08/30"),
                                              dispensing::archive::ControlDateKind::kRegistration);
  ASSERT_NE(control, nullptr);
  control->Edit3->setText(QStringLiteral("۱۰"));
  control->Button3->click();  // "حرکت به پايين"
  EXPECT_EQ(message(), nullptr);
  EXPECT_EQ(control->currentPrescription(), numbers[10]);
  // Only the digits 1 to 4 are replaced, so the number may hold Persian and Latin digits together,
  // and the search has to read such a mixture.
  control->Edit2->setText(QString::number(numbers[3]).replace('1', QChar(0x06F1)).replace('2', QChar(0x06F2))
                              .replace('3', QChar(0x06F3)).replace('4', QChar(0x06F4)));
  EXPECT_EQ(control->currentPrescription(), numbers[3]);

  // Reopening goes through the archive's own edit, with its rights: refused and told.
  common::Session().options[common::kEditOldDocumentsNeedsManager] = true;
  common::Session().jobCode = QStringLiteral("3");
  // The refusal has to undo the step fully: the correction is not opened, and the control is shown
  // again on the same prescription, ready for another choice.
  control->Button2->click();
  ASSERT_NE(message(), nullptr);
  EXPECT_EQ(message()->Label1->text(), dispensing::archive::kNoRightToEditMessage);
  message()->BitBtn1->click();
  EXPECT_FALSE(form->Button12->isVisible()) << "not opened for correction";
  EXPECT_TRUE(control->isVisible()) << "the list again";
  EXPECT_EQ(control->currentPrescription(), numbers[3]);
  control->Button1->click();
}

// Runs each test above once for every database backend, with the backend's name in the test's
// name. The SQL written in the tests therefore has to be valid on all of them.
INSTANTIATE_TEST_SUITE_P(Backends, PrintsScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
