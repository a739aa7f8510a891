// The sheet's print on the hospital screen, driven by its keys: F2 prints at once (no
// printer: a message saying why, the sheet still on the screen) or previews as the print
// options (F4) say; a reviewed sheet prints its stored header; the automatic print after a
// registration prints the sheet as registered and never undoes it.
#include <QDir>
#include <QPrinterInfo>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>

#include "db/dataset.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "hospital/sheet/core/sheet_edit.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/lists/core/lists.h"
#include "hospital/reports/hospital_viewers.h"
#include "hospital/reports/print_options_panel.h"
#include "hospital/sheet/core/line_entry.h"
#include "hospital/sheet/line_panel.h"
#include "hospital/sheet/patient_strip.h"
#include "hospital/sheet/totals_panel.h"
#include "printing/report_renderer.h"
#include "tests/hospital/sheet/sheet_screen_fixture.h"

namespace hospitaltest {
namespace {

using hospital::SheetMode;

const QString kWard = QStringLiteral("بخش داخلي");
const QString kNotPrinted = QStringLiteral("نسخه چاپ نشد: ");

class SheetPrintScreen : public SheetScreen {
 protected:
  std::vector<db::Migration> migrations() const override {
    std::vector<db::Migration> all = SheetScreen::migrations();
    for (db::Migration& m : dispensing::header::DispensingHeaderMigrations()) all.push_back(std::move(m));
    return all;
  }
  void SetUp() override {
    SheetScreen::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    using dispensing::header::FeeSetting;
    dispensing::header::FeeSettings fees;
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kKAMTAR, "5000"}, {FeeSetting::kBESHTA, "10000"},
        {FeeSetting::k1MEGHD, "100000"}, {FeeSetting::k1KAMTA, "5000"}, {FeeSetting::k1BESHT, "10000"},
        {FeeSetting::kCAHGFN, "1000"},   {FeeSetting::kASSAAT, "8"},    {FeeSetting::kTASAAT, "20:00:00"},
        {FeeSetting::kDRGSTO, "عادي"},   {FeeSetting::kHAGHT, "0"}};
    for (const auto& [k, v] : values) fees.set(k, QString::fromUtf8(v));
    ASSERT_EQ(dispensing::header::StoreFeeSettings(conn(), fees), QString());
    hospital::AddListEntry(conn(), hospital::HospitalList::kWards, kWard);
    stay = admit("5001", QStringLiteral("احمدي"), kWard, "12");
    goodsRow(101, "AMOXI", {{"SUPDRU", "40"}, {"STODRU", "45"}, {"SUPPLY", "45"}, {"SALE1", 2000}, {"SALE", "2000"}});
    goodsRow(102, "BRUFEN", {{"SUPDRU", "40"}, {"STODRU", "45"}, {"SUPPLY", "45"}, {"SALE1", 1500}, {"SALE", "1500"}});
  }
  void TearDown() override {
    for (printing::ReportViewer* v : std::initializer_list<printing::ReportViewer*>{Form63, Form64})
      if (v) v->hide();
    if (form) {
      // The print choices live as long as the screen; each test starts from the defaults.
      form->Panel16->RadioButton2->setChecked(true);
      form->Panel16->RadioButton7->setChecked(true);
      form->Panel16->CheckBox1->setChecked(false);
    }
    SheetScreen::TearDown();
  }

  // A ward sheet of the stay with two lines (or a return of one of each), as line entry
  // writes them.
  void enterSheet(bool returnSheet = false) {
    hospital::SheetInProgress s;
    s.kind = hospital::kWardSheet;
    s.target = kWard;
    s.stay = hospital::ReadStay(conn(), stay);
    s.rowNumber = 1;
    form->Edit29->setText(kWard);
    form->beginLines(s);
    if (returnSheet) form->Panel3->ComboBox12->setCurrentIndex(0);  // "مرجوعي"
    hospital::SheetLineContext c;
    c.owner = form->workOwner();
    c.kind = form->sheet().kind;
    c.target = form->sheet().target;
    c.location = hospital::kMainPharmacy;
    c.stay = form->sheet().stay;
    c.returnSheet = returnSheet;
    for (const auto& [cod1, n] : {std::pair{qint64(101), returnSheet ? "1" : "3"},
                                  std::pair{qint64(102), returnSheet ? "1" : "2"}}) {
      const hospital::LineResult r = hospital::AddSheetLine(conn(), c, cod1, QString::fromLatin1(n));
      ASSERT_TRUE(r.written()) << int(r.status);
      form->lineWritten();
    }
  }
  // F4, a choice clicked, F9.
  void choose(QRadioButton* how, QRadioButton* what) {
    key(Qt::Key_F4);
    ASSERT_FALSE(form->Panel16->isHidden());
    how->click();
    what->click();
    form->Panel16->Button23->setFocus();
    key(Qt::Key_F9);
    ASSERT_TRUE(form->Panel16->isHidden());
  }
  QStringList said() {
    const QStringList out = testsupport::AnswerMessages();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
    return out;
  }
  int workRows() { return count("SELECT COUNT(*) FROM \"AA\" WHERE \"OPRUID\" = ?", {kOperatorId}); }
  static QStringList headerValues(const printing::ReportViewer* v) {
    return v->document().texts(-1, printing::ReportText::FieldValue);
  }
  static QStringList headerCaptions(const printing::ReportViewer* v) {
    return v->document().texts(-1, printing::ReportText::FieldCaption);
  }
  static bool noPrinter() { return QPrinterInfo::defaultPrinter().isNull(); }

  qint64 stay = 0;
};

// "چاپ" (the start): F2 prints without a window; with no printer a message says why and
// the sheet stays on the screen as it was.
TEST_P(SheetPrintScreen, DirectPrintWithoutPrinterSaysWhyAndKeepsTheSheet) {
  if (!noPrinter()) GTEST_SKIP() << "a printer is installed";
  enterSheet();
  ASSERT_EQ(form->mode(), SheetMode::kEntering);
  const QString payable = form->Panel4->Edit17->text();
  key(Qt::Key_F2);
  const QStringList messages = said();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(kNotPrinted)) << messages[0].toStdString();
  EXPECT_GT(messages[0].size(), kNotPrinted.size() + 5) << "the reason follows";
  EXPECT_FALSE(Form63->isVisible());
  EXPECT_FALSE(Form64->isVisible());
  EXPECT_EQ(form->mode(), SheetMode::kEntering);
  EXPECT_EQ(workRows(), 2);
  EXPECT_EQ(form->Panel4->Edit17->text(), payable);
  EXPECT_TRUE(form->isEnabled());
}

// "پيش نمايش": the sheet or its text in its window, with the screen's header over the
// operator's lines; the PDF holds them.
TEST_P(SheetPrintScreen, PreviewShowsTheSheetWithTheScreensHeader) {
  enterSheet();
  struct Case {
    QRadioButton* what;
    printing::ReportViewer* window;
    const char* layout;
  };
  const Case cases[] = {{form->Panel16->RadioButton7, Form63, "A/B-EN2"},
                        {form->Panel16->RadioButton8, Form64, "A/B-EN3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    choose(form->Panel16->RadioButton1, c.what);
    key(Qt::Key_F2);
    EXPECT_TRUE(said().isEmpty());
    ASSERT_TRUE(c.window->isVisible());
    EXPECT_EQ(c.window->document().layoutId, QString::fromLatin1(c.layout));
    EXPECT_EQ(c.window->document().rowCount, 2);
    const QStringList values = headerValues(c.window);
    for (const QString& v : {QStringLiteral("احمدي"), QStringLiteral("5001"), kWard, QStringLiteral("1405/09/19"),
                             form->Panel4->Edit68->text(), form->Panel4->Edit17->text()})
      EXPECT_TRUE(values.contains(v)) << v.toStdString() << "\n" << values.join('|').toStdString();
    c.window->hide();
    QApplication::setActiveWindow(form);
  }
  // The sheet's PDF, read back as text.
  QTemporaryDir dir;
  const QString pdf = dir.filePath("sheet.pdf");
  QString error;
  ASSERT_TRUE(Form63->exportPdf(pdf, &error)) << error.toStdString();
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  if (!p.waitForFinished(20000) || p.exitCode() != 0) GTEST_SKIP() << "pdftotext is not available";
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  for (const char* v : {"AMOXI", "BRUFEN", "5001", "1405/09/19", "6,000", "3,000"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(v))) << v << "\n" << text.toStdString();
  EXPECT_EQ(form->mode(), SheetMode::kEntering);
  EXPECT_EQ(workRows(), 2);
}

// The options panel closes when the focus leaves it and keeps its choices.
TEST_P(SheetPrintScreen, OptionsPanelClosesWhenTheFocusLeavesAndKeepsItsChoices) {
  // F9 gives the focus back where F4 found it.
  form->Edit29->setFocus(Qt::OtherFocusReason);
  key(Qt::Key_F4);
  ASSERT_FALSE(form->Panel16->isHidden());
  EXPECT_EQ(focused(), form->Panel16->RadioButton2);
  form->Panel16->Button23->setFocus();
  key(Qt::Key_F9);
  EXPECT_TRUE(form->Panel16->isHidden());
  EXPECT_EQ(focused(), form->Edit29);

  key(Qt::Key_F4);
  ASSERT_FALSE(form->Panel16->isHidden());
  form->Panel16->RadioButton1->click();
  form->Panel16->RadioButton8->click();
  form->Panel16->CheckBox1->click();
  form->Edit29->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_TRUE(form->Panel16->isHidden());
  key(Qt::Key_F4);
  ASSERT_FALSE(form->Panel16->isHidden());
  EXPECT_TRUE(form->Panel16->RadioButton1->isChecked());
  EXPECT_TRUE(form->Panel16->RadioButton8->isChecked());
  EXPECT_TRUE(form->Panel16->CheckBox1->isChecked());
}

// A reviewed sheet prints the header it was stored with, not what the screen's fields hold.
TEST_P(SheetPrintScreen, ReviewedSheetPrintsItsStoredHeader) {
  enterSheet();
  form->Button3Click();
  ASSERT_EQ(count("SELECT COUNT(*) FROM \"AA2\""), 1);
  const qint64 number = conn().scalar(QStringLiteral("SELECT \"NUMFA\" FROM \"AA2\"")).toLongLong();
  // Stored with another fee and family name than the screen holds.
  conn().exec(QStringLiteral("UPDATE \"AA2\" SET \"GHABEL\" = 2345678, \"HAGHFA\" = 2345678 - \"JAMBAH\" - \"AHKTELAF\", "
                             "\"NK\" = ? WHERE \"NUMFA\" = ?"),
              {QStringLiteral("کريمي"), number});
  key(Qt::Key_F5);
  ASSERT_EQ(form->mode(), SheetMode::kArchive);
  key(Qt::Key_F8);
  ASSERT_EQ(form->mode(), SheetMode::kReviewing);
  ASSERT_FALSE(form->Button78->isHidden());
  form->Panel4->Edit17->setText("999");
  choose(form->Panel16->RadioButton1, form->Panel16->RadioButton7);
  key(Qt::Key_F2);
  EXPECT_TRUE(said().isEmpty());
  ASSERT_TRUE(Form63->isVisible());
  const QStringList values = headerValues(Form63);
  EXPECT_TRUE(values.contains(QStringLiteral("کريمي"))) << values.join('|').toStdString();
  EXPECT_TRUE(values.contains(QStringLiteral("2,345,678"))) << values.join('|').toStdString();
  EXPECT_FALSE(values.contains(QStringLiteral("999")));
  EXPECT_EQ(Form63->document().rowCount, 2);
}

// "چاپ اتوماتيك": the registration commits, then the sheet prints as registered; a print
// that cannot be made says why and the registration stands.
TEST_P(SheetPrintScreen, AutomaticPrintFollowsTheRegistrationAndNeverUndoesIt) {
  struct Case {
    bool preview;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.preview ? "preview" : "print");
    if (!c.preview && !noPrinter()) continue;
    // The last case's sheet deleted as F3 deletes it, its stock given back.
    const QVariant last = conn().scalar(QStringLiteral("SELECT MAX(\"NUMFA\") FROM \"AA2\""));
    if (!last.isNull()) {
      const qint64 edition =
          conn().scalar(QStringLiteral("SELECT \"EDITNO\" FROM \"AA2\" WHERE \"NUMFA\" = ?"), {last}).toLongLong();
      ASSERT_TRUE(hospital::DeleteSheet(conn(), {kOperatorId, common::Session().operatorName}, last.toLongLong(), edition,
                                        {common::Session().operatorName, QStringLiteral("1405/09/24"), QStringLiteral("11:00:00")})
                      .done());
    }
    form->Panel16->CheckBox1->setChecked(true);
    (c.preview ? form->Panel16->RadioButton1 : form->Panel16->RadioButton2)->setChecked(true);
    enterSheet();
    key(Qt::Key_F1);
    const QStringList messages = said();
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA2\""), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA22\""), 2);
    EXPECT_EQ(workRows(), 0);
    EXPECT_EQ(form->mode(), SheetMode::kIdle);
    if (c.preview) {
      EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
      ASSERT_TRUE(Form63->isVisible());
      EXPECT_EQ(Form63->document().rowCount, 2) << "the registered lines";
      EXPECT_TRUE(headerValues(Form63).contains(QStringLiteral("احمدي")));
      Form63->hide();
      QApplication::setActiveWindow(form);
    } else {
      ASSERT_EQ(messages.size(), 1);
      EXPECT_TRUE(messages[0].startsWith(kNotPrinted)) << messages[0].toStdString();
    }
  }
}

// A return sheet prints as the return it is: its kind, and its total as credited to the
// patient, never as a payable; while it is entered and as registered.  An ordinary sheet
// prints its payable and no kind.
TEST_P(SheetPrintScreen, AReturnSheetPrintsAsAReturnWithItsTotalCredited) {
  const QString kind = QStringLiteral("مرجوعي");
  const QString payable = QStringLiteral("قابل پرداخت:"), credited = QStringLiteral("مبلغ برگشتي به بيمار:");
  enterSheet();
  choose(form->Panel16->RadioButton1, form->Panel16->RadioButton7);
  key(Qt::Key_F2);
  ASSERT_TRUE(Form63->isVisible());
  EXPECT_TRUE(headerCaptions(Form63).contains(payable)) << headerCaptions(Form63).join('|').toStdString();
  EXPECT_FALSE(headerCaptions(Form63).contains(credited));
  EXPECT_FALSE(headerValues(Form63).contains(kind));
  Form63->hide();
  QApplication::setActiveWindow(form);
  key(Qt::Key_F1);
  ASSERT_EQ(count("SELECT COUNT(*) FROM \"AA2\""), 1);

  // One AMOXI (2,000) and one BRUFEN (1,500) given back.
  enterSheet(true);
  const QString total = form->Panel4->Edit17->text();
  ASSERT_EQ(total, QStringLiteral("3,500"));
  form->Panel16->CheckBox1->setChecked(true);
  for (const bool registered : {false, true}) {
    SCOPED_TRACE(registered ? "as registered" : "on the screen");
    key(registered ? Qt::Key_F1 : Qt::Key_F2);
    EXPECT_TRUE(said().isEmpty());
    ASSERT_TRUE(Form63->isVisible());
    const QStringList captions = headerCaptions(Form63), values = headerValues(Form63);
    EXPECT_TRUE(values.contains(kind)) << values.join('|').toStdString();
    EXPECT_TRUE(captions.contains(credited)) << captions.join('|').toStdString();
    EXPECT_FALSE(captions.contains(payable)) << captions.join('|').toStdString();
    EXPECT_TRUE(values.contains(total)) << values.join('|').toStdString();
    EXPECT_EQ(Form63->document().rowCount, 2);
    Form63->hide();
    QApplication::setActiveWindow(form);
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA2\" WHERE \"MARJOO\" = ?", {kind}), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, SheetPrintScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace hospitaltest
