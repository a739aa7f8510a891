// The bill summary and the discharged patients driven through the hospital screen's keys:
// F5 opens the archive, the record number is typed, F2 lays the reports over it, F10 shows
// the patient's bill summary in "Form67" (every document type, the list in date and time
// order with its last sheet selected), the sheets of two patients close the panel, and
// Shift+F9 lists the stays discharged between the two dates typed.
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "common/message_window.h"
#include "db/dataset.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/reports/hospital_viewers.h"
#include "hospital/reports/reports_panel.h"
#include "printing/amount_words.h"
#include "tests/hospital/archive/archive_sheets.h"
#include "tests/hospital/sheet/sheet_screen_fixture.h"
#include "tests/support/long_names.h"

namespace hospitaltest {
namespace {

const QString kToday = QStringLiteral("1405/09/19");
const QString kPlain = QStringLiteral("عادي");
const QString kReturn = QStringLiteral("مرجوعي");

// The text of a PDF, its shaped letters plain and without direction marks.
QString PdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext failed (poppler-utils)";
    return {};
  }
  QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
  text.replace(QChar(0x06CC), QChar(0x064A));
  text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
  return text;
}

class BillScreen : public SheetScreen {
 protected:
  void SetUp() override {
    SheetScreen::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Form67->setMessageHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    Form67->hide();
    // A workstation's print options in "APRIN5": no report of the hospital touches them.
    db::InsertRow(conn(), "APRIN5", {{"BHZENF", testsupport::kLongWorkstation}, {"BNOS", "1"}});
  }
  void TearDown() override {
    if (Form67) {
      Form67->setMessageHandler({});
      Form67->hide();
    }
    SheetScreen::TearDown();
  }

  // A sheet registered today.
  void sheet(qint64 numfa, const char* time, const char* p, qint64 stay, const char* kind, const QString& marjoo,
             qint64 ghabel) {
    InsertArchiveSheet(conn(), {numfa, "1405/09/19", time, "-", "غيرجانبي", "", "کريمي", 1, p},
                       {{"BB", QString::fromLatin1(kind)}, {"MARJOO", marjoo}, {"TAKNOS", kPlain},
                        {"GHABEL", ghabel}, {"JAMBAH", ghabel}, {"COD", stay}});
  }

  void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
    key(Qt::Key_Backspace);
    key(Qt::Key_Home);
    type(text);
  }

  // The sheet numbers of the archive's list, in its order, and the selected one.
  std::vector<qint64> listed() {
    db::Dataset* d = form->Panel8->ADOQuery9;
    std::vector<qint64> out;
    const int n = d->recordCount();
    for (int r = 0; r < n; ++r) out.push_back(d->valueAt(r, d->fieldIndex("NUMFA")).toLongLong());
    return out;
  }
  qint64 selectedSheet() const {
    const auto s = form->Panel8->selected();
    return s ? s->number : 0;
  }
  QString printOptions() {
    return conn().scalar("SELECT COUNT(*) FROM \"APRIN5\"").toString() + "|" +
           conn().scalar("SELECT \"BNOS\" FROM \"APRIN5\" WHERE \"BHZENF\" = ?", {testsupport::kLongWorkstation}).toString();
  }
};

TEST_P(BillScreen, BillSummaryOfTheTypedRecordNumber) {
  sheet(31, "09:00:00", "7001", 501, "A", kPlain, 1000);
  sheet(30, "10:00:00", "7001", 501, "B", kPlain, 2000);
  sheet(29, "11:00:00", "7001", 502, "A", kReturn, 300);
  sheet(40, "09:30:00", "8001", 601, "A", kPlain, 70000);
  const QString options = printOptions();

  key(Qt::Key_F5);
  ASSERT_FALSE(form->Panel8->isHidden());
  ASSERT_EQ(focused(), form->Panel8->Edit15);
  type("7001");
  // The plain sheets only, as the archive opens.
  ASSERT_EQ(listed(), (std::vector<qint64>{31, 30}));
  form->Panel8->Button99->click();  // sorted by date alone; the report sorts again
  key(Qt::Key_F2);
  ASSERT_TRUE(form->Panel14->isVisible());

  key(Qt::Key_F10);
  ASSERT_TRUE(Form67->isVisible());
  EXPECT_EQ(Form67->document().layoutId, "A/E-F");
  EXPECT_EQ(form->Panel14->Edit150->text(), "");
  // Every document type listed, in date and time order, the last one selected; the kind
  // box reads empty over a list that holds the return sheet.
  EXPECT_EQ(form->Panel8->Edit116->text(), "");
  EXPECT_EQ(form->Panel8->ComboBox11->currentText(), "");
  EXPECT_EQ(listed(), (std::vector<qint64>{31, 30, 29}));
  EXPECT_EQ(selectedSheet(), 29);
  EXPECT_EQ(printOptions(), options) << "nothing is staged";

  QTemporaryDir dir;
  const QString pdf = dir.filePath("bill.pdf");
  QString error;
  ASSERT_TRUE(Form67->exportPdf(pdf, &error)) << error.toStdString();
  const QString text = PdfText(pdf);
  ASSERT_EQ(Form67->document().pages.size(), 1);
  for (const QString& s : {QStringLiteral("2,700"), QStringLiteral("1,000"), QStringLiteral("2,000"),
                           QStringLiteral("300"), QStringLiteral("7001"), QStringLiteral("502")})
    EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("70,000"))) << "another patient's sheet";
  EXPECT_TRUE(text.contains(QStringLiteral("خلاصه صورت حساب بيمار"))) << text.toStdString();
}

// The list holds the sheets of two patients (the other one's between): the panel closes,
// the focus waits in the record number, no report is shown.
TEST_P(BillScreen, SheetsOfTwoPatientsCloseThePanel) {
  sheet(31, "09:00:00", "7001", 501, "A", kPlain, 1000);
  sheet(40, "09:30:00", "8001", 601, "A", kPlain, 70000);
  sheet(30, "10:00:00", "7001", 501, "B", kPlain, 2000);

  key(Qt::Key_F5);
  ASSERT_EQ(listed(), (std::vector<qint64>{31, 40, 30}));
  key(Qt::Key_F2);
  ASSERT_TRUE(form->Panel14->isVisible());
  const int errorBoxes = common::ErrorBoxesShown();
  key(Qt::Key_F10);
  // The focus leaves with the panel straight for the record number, never passing
  // through a field of the sheet behind the archive (the bed refuses it with an error).
  EXPECT_EQ(common::ErrorBoxesShown(), errorBoxes);
  EXPECT_FALSE(form->Panel14->isVisible());
  EXPECT_FALSE(Form67->isVisible());
  EXPECT_EQ(focused(), form->Panel8->Edit15);
  EXPECT_EQ(form->Panel14->Edit150->text(), "");
  EXPECT_EQ(selectedSheet(), 30);
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
}

TEST_P(BillScreen, DischargedPatientsBetweenTheDatesTyped) {
  qint64 sheetNumber = 0;
  const auto stay = [&](const char* p, const char* tt) { InsertStayWithSheet(conn(), p, tt, ++sheetNumber, 1000); };
  stay("1", "1405/01/31");
  stay("2", "1405/01/01");
  stay("3", "1404/12/29");
  stay("4", "-");
  key(Qt::Key_F5);
  key(Qt::Key_F2);
  ASSERT_TRUE(form->Panel14->isVisible());
  hospital::ReportsPanel* panel = form->Panel14;

  // Both blank, then reversed: the message, the focus back in the from-date.
  struct Refused {
    const char* from;
    const char* to;
  };
  for (const Refused& r : {Refused{"", ""}, Refused{"14050131", "14050101"}, Refused{"14050101", ""}}) {
    typeInto(panel->MaskEdit10, QString::fromLatin1(r.from));
    typeInto(panel->MaskEdit11, QString::fromLatin1(r.to));
    key(Qt::Key_F9, Qt::ShiftModifier);
    const QStringList said = testsupport::AnswerMessages();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
    EXPECT_EQ(said.size(), 1) << r.from << "-" << r.to;
    EXPECT_FALSE(Form67->isVisible());
    EXPECT_EQ(focused(), panel->MaskEdit10);
    EXPECT_EQ(panel->Edit150->text(), "");
  }

  typeInto(panel->MaskEdit10, "14050101");
  typeInto(panel->MaskEdit11, "14050131");
  EXPECT_EQ(panel->MaskEdit10->text(), "1405/01/01");
  key(Qt::Key_F9, Qt::ShiftModifier);
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  ASSERT_TRUE(Form67->isVisible());
  EXPECT_EQ(Form67->document().layoutId, "A/F-F");
  EXPECT_EQ(form->Panel8->ComboBox11->currentText(), "") << "the archive lists every document type";
  EXPECT_EQ(Form67->document().rowCount, 2);
  EXPECT_TRUE(Form67->document().landscape);
  EXPECT_EQ(panel->Edit150->text(), "");
}

INSTANTIATE_TEST_SUITE_P(Backends, BillScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace hospitaltest
