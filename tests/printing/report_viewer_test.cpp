/*
 * Runs report requests through the viewers and the renderer, then checks the resulting document by
 * text role, page and row, not by pixels. The fixture stages a purchase invoice for two owners in
 * a test database and opens a dataset over one owner's lines. Tests pass a ReportRequest to
 * openReport and read the outcome from the returned result, the viewer's document and the
 * collected messages. A later openReport replaces the document, so checks on one report come
 * before the next call. The tests of value formatting and page breaks use no database.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/tables.h"
#include "printing/amount_words.h"
#include "printing/layout_builders.h"
#include "printing/migrations.h"
#include "printing/report_renderer.h"
#include "printing/report_service.h"
#include "printing/report_viewer.h"
#include "tests/support/test_db.h"

namespace {

using printing::ReportRequest;
using printing::ReportText;

constexpr qint64 kOwner = 7;
// A second owner whose staged data sits beside kOwner's in the same tables, so a read that ignored
// the owner would show up in the invoice checks.
constexpr qint64 kOtherOwner = 8;
const QString kPharmacy = QStringLiteral("داروخانه دکتر نمونه");
const QString kSupplier = QStringLiteral("شرکت پخش البرز");

// A database with the tables the purchase invoice print uses, and a few others.
class ReportViewerTest : public ::testing::TestWithParam<db::Dialect::Kind> {
 protected:
  void SetUp() override {
    // Tests create tables without first dropping them, and two of them create "D" with different
    // columns, so each test needs a database that holds none of these tables yet.
    testdb_ = std::make_unique<testsupport::TestDatabase>(GetParam());
    // With no backend available, conn_, lines_ and viewer_ stay null. That is why a database test
    // has to start with PHARMACY_REQUIRE_DB before it touches them.
    if (!testdb_->available()) return;
    conn_ = testdb_->connect();
    exec("CREATE TABLE \"FPRIN1\" (\"RID\" {ID}, \"OPRUID\" BIGINT, \"OPRATO\" VARCHAR(100), \"NBE\" VARCHAR(100), "
         "\"TARIKG\" VARCHAR(15), \"TARIKH\" VARCHAR(15), \"SHOMAR\" VARCHAR(20), \"NUMEFR\" VARCHAR(100), "
         "\"JAMTOT\" VARCHAR(30), \"JAFARS\" VARCHAR(500), \"username\" VARCHAR(50))");
    exec("CREATE TABLE \"FA\" (\"RID\" {ID}, \"OPRUID\" BIGINT, \"RADEF\" INTEGER, \"COD1\" BIGINT, \"NAME1\" VARCHAR(200), "
         "\"FORM\" VARCHAR(50), \"DOZ\" VARCHAR(50), \"NAMBER\" VARCHAR(20), \"BUYUNI\" BIGINT, \"BUYTOT\" BIGINT, "
         "\"SALEUNI\" BIGINT, \"DATAAN\" VARCHAR(10), \"ANTGAL\" VARCHAR(20))");
    // Both owners get lines numbered from 1 with the same names, so a leak cannot be spotted by
    // name. It shows in the count: 63 rows instead of 60.
    for (int i = 1; i <= kLines; ++i) addLine(kOwner, i);
    for (int i = 1; i <= 3; ++i) addLine(kOtherOwner, i);
    // JAMTOT is staged as its own text, 1234500, and deliberately differs from the sum of the
    // lines, 3,660,000. A test can therefore tell a printed header value from a computed total.
    db::StagePrintHeader(*conn_, "FPRIN1", kOwner,
                         {{"NBE", kPharmacy},
                          {"TARIKG", "1403/07/08"},
                          {"TARIKH", "1403/07/08"},
                          {"SHOMAR", "4711"},
                          {"NUMEFR", kSupplier},
                          {"JAMTOT", "1234500"},
                          {"JAFARS", printing::AmountInWords(1234500, true)},
                          {"username", "reza"}});
    // The word «ديگر» in both values marks this owner's header; the invoice test searches the
    // first page for it.
    db::StagePrintHeader(*conn_, "FPRIN1", kOtherOwner,
                         {{"NBE", QStringLiteral("داروخانه ديگر")}, {"NUMEFR", QStringLiteral("فروشنده ديگر")}});
    lines_ = std::make_unique<db::Dataset>(conn_.get());
    lines_->setSql("SELECT * FROM \"FA\" WHERE \"OPRUID\" = :o ORDER BY \"RADEF\"");
    // The owner filter for the lines sits in this query, while the header's owner travels in the
    // request through owner(). The two have to agree for an invoice to belong to one owner.
    lines_->bind(":o", kOwner);
    lines_->open();
    viewer_ = std::make_unique<printing::TForm70>();
    viewer_->setConnection(conn_.get());
    // Keeps what the viewer tells the user, so a test can compare it with the returned error and
    // no dialog is needed.
    viewer_->setMessageHandler([this](const QString& m) { messages_ << m; });
  }

  // The {ID} in the table definitions is not SQL; the dialect's expand has to replace it, which
  // lets one text serve the different backends.
  void exec(const char* sql) { conn_->exec(conn_->dialect().expand(QString::fromUtf8(sql))); }

  void addLine(qint64 owner, int n) {
    db::InsertRow(*conn_, "FA",
                  {{"OPRUID", owner},
                   {"RADEF", n},
                   {"COD1", 1000 + n},
                   {"NAME1", QStringLiteral("کالاي شماره %1").arg(n)},
                   {"FORM", "TAB"},
                   {"DOZ", "500MG"},
                   {"NAMBER", n % 2 ? "2" : "1.5"},
                   {"BUYUNI", 1000 * n},
                   {"BUYTOT", 1000 * n * 2},
                   {"SALEUNI", 1300 * n},
                   {"DATAAN", "14050101"},
                   {"ANTGAL", QStringLiteral("داروخانه")}});
  }

  // A complete, valid invoice request. Failure tests chain a further owner() or data() call onto
  // it, relying on the later value replacing the earlier one. It carries a plain pointer to
  // lines_, so it must not outlive the fixture.
  ReportRequest invoiceRequest(bool persian = true) const {
    return ReportRequest()
        .code("Form5.Edit54", "A")
        .option(persian ? "Form5.RadioButton6" : "Form5.RadioButton5")
        .data("Form5.ADOQuery3", lines_.get())
        .owner(kOwner);
  }

  static constexpr int kLines = 60;
  // The order of these members matters. They are destroyed in reverse, so the viewer and the
  // dataset go before the connection they point to, and the connection goes before its database.
  std::unique_ptr<testsupport::TestDatabase> testdb_;
  std::unique_ptr<db::Connection> conn_;
  std::unique_ptr<db::Dataset> lines_;
  std::unique_ptr<printing::TForm70> viewer_;
  QStringList messages_;
};

// Counts page objects by searching the raw bytes. The character after "/Page" is part of each
// pattern because the page tree's own node reads "/Type /Pages" and would otherwise add one to the
// count.
int pdfPageCount(const QByteArray& pdf) {
  return int(pdf.count("/Type /Page\n")) + int(pdf.count("/Type /Page\r")) + int(pdf.count("/Type /Page ")) +
         int(pdf.count("/Type /Page/")) + int(pdf.count("/Type /Page>"));
}

TEST_P(ReportViewerTest, InvoiceRendersTheOwnersHeaderAndEveryLineToPdf) {
  PHARMACY_REQUIRE_DB(*testdb_);
  const printing::ReportShowResult r = viewer_->openReport(invoiceRequest());
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.answer.layoutId, "FA/A-F1");
  EXPECT_EQ(r.answer.rule, 6);
  EXPECT_TRUE(r.answer.clears.contains("Form5.Edit54"));

  const printing::ReportDocument& doc = viewer_->document();
  // An assertion and not an expectation: the checks of repeated captions and footers below mean
  // something only when there is a second page.
  ASSERT_GE(doc.pages.size(), 2) << "sixty lines do not fit one page";
  EXPECT_EQ(doc.texts(0, ReportText::Title), QStringList{kPharmacy});
  // contains() on a string list compares whole entries, so "4711" has to be a complete field value
  // and not part of a longer one. The staged text 1234500 is expected with its thousands grouped.
  const QStringList values = doc.texts(0, ReportText::FieldValue);
  EXPECT_TRUE(values.contains(kSupplier));
  EXPECT_TRUE(values.contains("4711"));
  EXPECT_TRUE(values.contains("1,234,500"));
  EXPECT_TRUE(values.contains(printing::AmountInWords(1234500, true).trimmed()));
  // This one searches inside the page's text. The word is spelled with the Arabic yeh, as in the
  // staged header; typed with the Persian yeh it would match nothing and the check would pass
  // without testing anything.
  EXPECT_FALSE(doc.pageText(0).contains(QStringLiteral("ديگر"))) << "another operator's staging row was read";

  // Every line exactly once, in order, with the column captions on every page.
  QVector<int> rows;
  for (int p = 0; p < doc.pages.size(); ++p) {
    // Row numbers count from 0 through the whole report and do not restart on a page, so joining
    // the pages' lists must give 0 to 59. A row lost, repeated or moved at a page break makes the
    // vectors differ.
    rows += doc.rowsOnPage(p);
    EXPECT_TRUE(doc.texts(p, ReportText::ColumnHeader).contains(QStringLiteral("نام تجاري کالا"))) << p;
    // The footer has to name the total number of pages, which is known only after the rows have
    // been laid out. value(0) yields an empty string when a page has no footer, so the check fails
    // and does not index out of range.
    EXPECT_TRUE(doc.texts(p, ReportText::Footer).value(0).contains(QString::number(doc.pages.size())));
  }
  QVector<int> expected(kLines);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(doc.rowCount, kLines);
  EXPECT_TRUE(doc.texts(-1, ReportText::Cell).contains(QStringLiteral("کالاي شماره 60")));

  // Totals: the line totals summed exactly, the counts in hundredths (30 × 2 + 30 × 1.5).
  const QStringList totals = doc.texts(-1, ReportText::Total);
  // BUYTOT adds up to 2000 × (1 + 2 + … + 60) = 2000 × 1830 = 3,660,000.
  EXPECT_TRUE(totals.contains(QStringLiteral("3,660,000"))) << totals.join(" | ").toStdString();
  EXPECT_TRUE(totals.contains(QStringLiteral("105")));

  // The same pages go to a PDF file.
  QTemporaryDir dir;
  const QString path = dir.filePath("invoice.pdf");
  QString error;
  ASSERT_TRUE(viewer_->exportPdf(path, &error)) << error.toStdString();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray pdf = f.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  EXPECT_EQ(pdfPageCount(pdf), doc.pages.size());
}

TEST_P(ReportViewerTest, PersianLayoutsRunRightToLeftAndEnglishLeftToRight) {
  PHARMACY_REQUIRE_DB(*testdb_);
  for (bool persian : {true, false}) {
    ASSERT_TRUE(viewer_->openReport(invoiceRequest(persian)).ok);
    const printing::ReportDocument& doc = viewer_->document();
    double rowX = 0, nameX = 0;
    for (const ReportText& t : doc.pages[0].texts) {
      // Takes the first data row and compares the centres of two of its cells: column 0, the row
      // number, and column 2, the name.
      if (t.role != ReportText::Cell || t.row != 0) continue;
      if (t.column == 0) rowX = t.rect.center().x();
      if (t.column == 2) nameX = t.rect.center().x();
    }
    // x grows to the right, so the row number has the larger x in a right-to-left table and the
    // smaller one in a left-to-right table. The comparison must therefore equal the persian flag.
    EXPECT_EQ(rowX > nameX, persian) << "the first column stands at the reading start";
    EXPECT_EQ(doc.texts(0, ReportText::ColumnHeader).contains(persian ? QStringLiteral("رديف") : QStringLiteral("Row")), true);
    EXPECT_EQ(doc.texts(0, ReportText::Subtitle).value(0),
              persian ? QStringLiteral("فاکتور خريد") : QStringLiteral("Purchase invoice"));
  }
}

TEST_P(ReportViewerTest, FailedRequestsSayWhyAndLeaveNothingOfTheEarlierReport) {
  PHARMACY_REQUIRE_DB(*testdb_);
  // Given its SQL but not opened, for the case of a dataset that is handed over before it has
  // rows.
  db::Dataset closed(conn_.get());
  closed.setSql("SELECT * FROM \"FA\"");
  // Each case breaks a request in one way, and mentions is the piece of the error that tells this
  // refusal from the others. For the code cases that piece is the typed code itself, in its
  // quotation marks.
  const struct {
    const char* name;
    ReportRequest request;
    QString mentions;
  } cases[] = {
      {"unknown code", ReportRequest().code("Form5.Edit54", "X").option("Form5.RadioButton6"), "«X»"},
      {"code without its option", ReportRequest().code("Form5.Edit54", "A").data("Form5.ADOQuery3", lines_.get()),
       "«A»"},
      {"nothing asked", ReportRequest(), QStringLiteral("درخواست نشده")},
      {"no staging row for the owner", invoiceRequest().owner(99), "ثبت نشده"},
      {"owner not given", invoiceRequest().owner(-1), "مشخص نيست"},
      {"dataset not handed", ReportRequest().code("Form5.Edit54", "A").option("Form5.RadioButton6").owner(kOwner),
       "به نمايشگر داده نشده"},
      {"dataset closed", invoiceRequest().data("Form5.ADOQuery3", &closed), "نمايش داده نشده"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A good report is opened first so that there is something to clear. From the second case on,
    // this also shows that a refusal does not spoil the next valid request.
    ASSERT_TRUE(viewer_->openReport(invoiceRequest()).ok);
    ASSERT_FALSE(viewer_->document().isEmpty());
    // Cleared after the good report, so the comparison below demands exactly one message, the
    // refusal's.
    messages_.clear();
    const printing::ReportShowResult r = viewer_->openReport(c.request);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(c.mentions)) << r.error.toStdString();
    // The user reads Persian only, besides the code he typed: the layout's and tables'
    // codes go to the log.
    QString said = r.error;
    said.remove(c.mentions);
    EXPECT_FALSE(said.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << r.error.toStdString();
    EXPECT_EQ(messages_, QStringList{r.error}) << "the user is told";
    EXPECT_TRUE(viewer_->document().isEmpty()) << "the earlier report is not passed off as this one";
    EXPECT_EQ(viewer_->LabelStatus->text(), r.error);
  }
}

TEST_P(ReportViewerTest, EachShowAnswersOnlyTheRequestJustMade) {
  PHARMACY_REQUIRE_DB(*testdb_);
  exec("CREATE TABLE \"ZC2\" (\"RID\" {ID}, \"SHOMAR\" BIGINT, \"TARIKS\" VARCHAR(15), \"NOEFRO\" VARCHAR(100), "
       "\"GHABEL\" BIGINT, \"OPRATO\" VARCHAR(50), \"SAATSV\" VARCHAR(15), \"TARIKV\" VARCHAR(15))");
  // Number 12, the later entry, is inserted before 11. Rows printed in order of insertion would
  // come out as 12, 11 and fail the order check below.
  db::InsertRow(*conn_, "ZC2", {{"SHOMAR", 12}, {"TARIKV", "1403/07/09"}, {"SAATSV", "10:00:00"}, {"GHABEL", 5000}});
  db::InsertRow(*conn_, "ZC2", {{"SHOMAR", 11}, {"TARIKV", "1403/07/08"}, {"SAATSV", "09:00:00"}, {"GHABEL", 2500}});

  printing::TForm69 sale;
  sale.setConnection(conn_.get());
  sale.setMessageHandler([this](const QString& m) { messages_ << m; });
  QVector<printing::ReportAnswer> answers;
  QObject::connect(&sale, &printing::ReportViewer::answered, [&](const printing::ReportAnswer& a) { answers << a; });

  // The dispensing screen's print options (which it never clears) ...
  const ReportRequest print = ReportRequest()
                                  .option("Form29.RadioButton8")
                                  .option("Form29.RadioButton1")
                                  .data("Form29.ADOQuery3", lines_.get())
                                  .header("CPRIN1", {{"NBE", kPharmacy}, {"SHOMAR", "15"}})
                                  .header("CPRIN7", {{"GHABEL", "3000"}});
  ASSERT_TRUE(sale.openReport(print).ok);
  EXPECT_EQ(sale.document().layoutId, "C/AA-EN1");
  // ... do not answer the administration's later request for the deletion log.
  const printing::ReportShowResult log = sale.openReport(ReportRequest().code("Form54.Edit7", "B"));
  ASSERT_TRUE(log.ok) << log.error.toStdString();
  EXPECT_EQ(sale.document().layoutId, "Z/ZC2");
  // The pattern is anchored at both ends and keeps just the cells reading 11 or 12, leaving out
  // dates, times and amounts that contain those digits.
  EXPECT_EQ(sale.document().texts(-1, ReportText::Cell).filter(QRegularExpression("^1[12]$")), (QStringList{"11", "12"}))
      << "the log is read in the layout's own order";
  // A code without a report is refused, not answered with the attendance report.
  EXPECT_FALSE(sale.openReport(ReportRequest().code("Form54.Edit7", "C3")).ok);

  // Three requests were made but two answers are expected: the refused one must not emit the
  // signal.
  ASSERT_EQ(answers.size(), 2);
  EXPECT_TRUE(answers[0].clears.contains("Form29.CheckBox11")) << "the patient's copy is a one-print option";
  // The second request names only Form54.Edit7, yet its answer also lists the one-print check box.
  // The lists are compared whole, so their order counts too.
  EXPECT_EQ(answers[1].clears, (QStringList{"Form54.Edit7", "Form29.CheckBox11"}));
}

TEST_P(ReportViewerTest, GroupLayoutsKeepTheirGoodsAndOneRowStagingIsRead) {
  PHARMACY_REQUIRE_DB(*testdb_);
  exec("CREATE TABLE \"DPRIN1\" (\"RID\" {ID}, \"NBE\" VARCHAR(100), \"TAREHG\" VARCHAR(15), \"GROHKA\" VARCHAR(50))");
  exec("CREATE TABLE \"D\" (\"COD1\" BIGINT, \"NAME1\" VARCHAR(100), \"GROHKA\" VARCHAR(50), \"SUPDRU\" VARCHAR(20), "
       "\"DRTOTA\" VARCHAR(20), \"SUPSTO\" VARCHAR(20), \"SUPPLY\" VARCHAR(20))");
  // DPRIN1 has no OPRUID column. The row is staged with owner -1 and the requests below name no
  // owner, yet its values must still reach the page.
  db::StagePrintHeader(*conn_, "DPRIN1", -1, {{"NBE", kPharmacy}, {"TAREHG", "1403/07/08"}, {"GROHKA", QStringLiteral("دارو")}});
  // The two goods of the first group are not neighbours: code 2 stands between 1 and 3. A filter
  // that stopped at the first row of another group would lose ASPIRIN.
  const struct {
    int code;
    const char* name;
    QString group;
  } goods[] = {{1, "AMOXICILLIN", QStringLiteral("دارو")},
               {2, "SUNSCREEN", QStringLiteral("لوازم آرايشي-بهداشتي")},
               {3, "ASPIRIN", QStringLiteral("دارو")},
               {4, "SYRINGE", QStringLiteral("تجهيزات پزشکي")}};
  for (const auto& g : goods)
    db::InsertRow(*conn_, "D", {{"COD1", g.code}, {"NAME1", g.name}, {"GROHKA", g.group}, {"SUPDRU", "4"},
                                {"DRTOTA", "1"}, {"SUPSTO", "10.5"}, {"SUPPLY", "15.5"}});
  db::Dataset rows(conn_.get());
  rows.setSql("SELECT * FROM \"D\" ORDER BY \"COD1\"");
  rows.open();

  auto request = [&](const char* group) {
    return ReportRequest().code("Form2.Edit8", "T").option("Form2.RadioButton6").option(group).data("Form2.ADOQuery1", &rows);
  };
  ASSERT_TRUE(viewer_->openReport(request("Form2.RadioButton1")).ok);
  EXPECT_EQ(viewer_->document().layoutId, "D/AD-F1");
  const QStringList cells = viewer_->document().texts(-1, ReportText::Cell);
  EXPECT_TRUE(cells.contains("AMOXICILLIN") && cells.contains("ASPIRIN"));
  EXPECT_FALSE(cells.contains("SUNSCREEN") || cells.contains("SYRINGE"));
  EXPECT_TRUE(viewer_->document().texts(0, ReportText::FieldValue).contains(QStringLiteral("دارو")));
  EXPECT_TRUE(viewer_->document().texts(-1, ReportText::Total).contains("31")) << "2 × 15.5";

  // The same dataset is used again with another group option. It still holds all four goods, so
  // the first report's filter must not have carried over.
  ASSERT_TRUE(viewer_->openReport(request("Form2.RadioButton4")).ok);
  EXPECT_EQ(viewer_->document().rowCount, 4) << "all goods";
  EXPECT_EQ(rows.recNo(), 0) << "reading the rows leaves the caller's current row alone";
}

TEST_P(ReportViewerTest, GroupedListHasSubtotalsPerGroup) {
  PHARMACY_REQUIRE_DB(*testdb_);
  exec("CREATE TABLE \"FA2\" (\"NUMFA\" BIGINT, \"SHOMAR\" BIGINT, \"NUMEFR\" VARCHAR(100), \"TARIKH\" VARCHAR(15), "
       "\"JAMTOT\" BIGINT)");
  const struct {
    int n;
    const char* supplier;
    qint64 total;
  } invoices[] = {{1, "A", 1000}, {2, "A", 2500}, {3, "B", 700}, {4, "C", 1}, {5, "C", 999}};
  for (const auto& i : invoices)
    db::InsertRow(*conn_, "FA2", {{"NUMFA", i.n}, {"SHOMAR", i.n}, {"NUMEFR", i.supplier}, {"JAMTOT", i.total}});
  db::Dataset list(conn_.get());
  // Sorting by supplier first puts each group's rows side by side, with the invoice number
  // settling the order within a group.
  list.setSql("SELECT * FROM \"FA2\" ORDER BY \"NUMEFR\", \"NUMFA\"");
  list.open();
  ASSERT_TRUE(viewer_->openReport(ReportRequest().code("Form5.Edit54", "E1").data("Form5.ADOQuery9", &list)).ok);
  const printing::ReportDocument& doc = viewer_->document();
  EXPECT_EQ(doc.texts(-1, ReportText::GroupHeader), (QStringList{"A", "B", "C"}));
  const QStringList subtotals = doc.texts(-1, ReportText::Subtotal);
  // A gives 1000 + 2500 = 3,500, B has a single invoice of 700, and C gives 1 + 999 = 1,000. The
  // figure 1,000 is also A's first invoice, which is why the search is limited to the subtotal
  // role.
  EXPECT_TRUE(subtotals.contains("3,500") && subtotals.contains("700") && subtotals.contains("1,000"))
      << subtotals.join(" | ").toStdString();
  EXPECT_TRUE(doc.texts(-1, ReportText::Total).contains("5,200"));
}

TEST_P(ReportViewerTest, ChequeFormAndSearchAcrossPages) {
  PHARMACY_REQUIRE_DB(*testdb_);
  db::UpgradeSchema(*conn_, printing::PrintingMigrations());  // the banks' places
  exec("CREATE TABLE \"HCHECH\" (\"RID\" {ID}, \"TARIK1\" VARCHAR(15), \"TARIK2\" VARCHAR(200), \"MABGA1\" VARCHAR(50), "
       "\"MABGA2\" VARCHAR(500), \"TOZEH\" VARCHAR(500))");
  db::StagePrintHeader(*conn_, "HCHECH", -1, {{"TARIK1", "1403/08/01"}, {"MABGA1", "#2500000RLS"}, {"TOZEH", kSupplier}});
  ASSERT_TRUE(viewer_->openReport(ReportRequest().option("Form71.RadioButton8")).ok);
  const printing::ReportDocument& cheque = viewer_->document();
  EXPECT_EQ(cheque.layoutId, "S/B-CH1");
  EXPECT_TRUE(cheque.texts(0, ReportText::FieldValue).contains("#2500000RLS"));
  EXPECT_TRUE(cheque.texts(0, ReportText::FieldValue).contains(kSupplier));
  // A cheque is made of fields alone, so there must be no table cells on it.
  EXPECT_TRUE(cheque.texts(-1, ReportText::Cell).isEmpty());

  ASSERT_TRUE(viewer_->openReport(invoiceRequest()).ok);
  const QString last = QStringLiteral("کالاي شماره 59");
  ASSERT_TRUE(viewer_->findNext(last));
  EXPECT_EQ(viewer_->currentPage(), viewer_->pageCount() - 1);
  EXPECT_FALSE(viewer_->findNext(QStringLiteral("نيست در گزارش")));
}

TEST_P(ReportViewerTest, DirectPrintsBuildALayoutByName) {
  PHARMACY_REQUIRE_DB(*testdb_);
  // Goes past the viewer and its choice of layout: the name is given directly, and the request
  // still supplies the owner and the header. The document is held by value, apart from any viewer.
  const printing::ReportDocument doc = printing::BuildReport("FA/A-EN1", invoiceRequest(false), lines_.get(), conn_.get());
  EXPECT_EQ(doc.rowCount, kLines);
  EXPECT_FALSE(doc.isRightToLeft());
  // With no viewer to turn a failure into a result, an unknown layout name comes out as an
  // exception.
  EXPECT_THROW(printing::BuildReport("FA/NO-SUCH", invoiceRequest(), lines_.get(), conn_.get()), printing::ReportError);
  // Tried only where no printer is installed, so running the tests does not put sixty lines on
  // somebody's paper.
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    QString error;
    EXPECT_FALSE(printing::PrintOnDefaultPrinter(doc, &error)) << "no printer: the print is not reported as done";
    EXPECT_EQ(error, "چاپگري براي چاپ گزارش تعريف نشده است.") << "no printer, not a printer that refused";
  }
}

// Runs the fixture's tests once for each backend. GoogleTest expands this when the program starts,
// so the fixture's test further down takes part as well.
INSTANTIATE_TEST_SUITE_P(Backends, ReportViewerTest, testsupport::AllBackends(), testsupport::BackendName);

TEST(ReportValues, PrintedAsTheirKindSays) {
  using printing::FormatReportValue;
  using printing::ValueKind;
  // Numbers may arrive as integers, doubles or text and must print alike. Money is grouped in
  // threes, and text that is not a number passes through unchanged. Counts lose their trailing
  // zeros, so "2.50" becomes "2.5". Text keeps its leading zeros, and a null value prints as
  // nothing.
  const struct {
    QVariant value;
    ValueKind kind;
    const char* text;
  } cases[] = {
      {QVariant(qint64(1234567)), ValueKind::Money, "1,234,567"},
      {QVariant("-1200"), ValueKind::Money, "-1,200"},
      {QVariant("-0"), ValueKind::Money, "0"},  // never a minus sign before nothing
      {QVariant(qint64(0)), ValueKind::Money, "0"},
      {QVariant("0"), ValueKind::Money, "0"},
      {QVariant(12000.0), ValueKind::Money, "12,000"},
      {QVariant("999"), ValueKind::Money, "999"},
      {QVariant("abc"), ValueKind::Money, "abc"},
      {QVariant("2.50"), ValueKind::Count, "2.5"},
      {QVariant("3.00"), ValueKind::Count, "3"},
      {QVariant("0.25"), ValueKind::Count, "0.25"},
      {QVariant(12.0), ValueKind::Number, "12"},
      {QVariant("00123"), ValueKind::Text, "00123"},
      {QVariant(), ValueKind::Money, ""},
      // A questionnaire's answers, stored "YES" and "N0" (a zero).
      {QVariant("YES"), ValueKind::Answer, "بله"},
      {QVariant("N0"), ValueKind::Answer, "خير"},
      {QVariant("NO "), ValueKind::Answer, "خير"},
      {QVariant("?"), ValueKind::Answer, "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatReportValue(c.value, c.kind).toStdString(), c.text) << c.text;
}

// However many rows a grouped or plain table holds, its last page holds rows: the totals
// never go to a page of their own under a repeated header.
TEST(ReportPages, TheTotalsStayWithTheLastRow) {
  for (const bool grouped : {false, true}) {
    printing::ReportLayout layout;
    layout.id = QStringLiteral("T/PAGES");
    layout.titleFa = QStringLiteral("آزمون صفحه");
    layout.columns = {printing::layouts::Text("NAME", "نام", "Name", 20),
                      printing::layouts::Rials("AMOUNT", "مبلغ", "Amount", 10)};
    // GROUP is a column of the data but not of the layout: it steers the grouping without being
    // printed as a column.
    if (grouped) layout.groupBy = QStringLiteral("GROUP");
    printing::ReportData data;
    data.columns = {QStringLiteral("NAME"), QStringLiteral("AMOUNT"), QStringLiteral("GROUP")};
    // Rows are added one at a time and the report is rendered after each, so the sweep meets the
    // row counts at which a page is just full and the totals have to take a row along with them.
    // All rows share one group, which adds its header and subtotal to the space needed.
    for (int n = 1; n <= 160; ++n) {
      data.rows.push_back({QStringLiteral("رديف %1").arg(n), qint64(1000), QStringLiteral("گروه")});
      const printing::ReportDocument doc = printing::RenderReport(layout, data);
      ASSERT_FALSE(doc.pages.isEmpty());
      EXPECT_FALSE(doc.rowsOnPage(int(doc.pages.size()) - 1).isEmpty())
          << n << " rows" << (grouped ? ", grouped" : "") << ": the last of " << doc.pages.size() << " pages has no row";
    }
  }
}

}  // namespace

namespace {

// Sits in a second unnamed namespace, which within one source file is the same namespace as the
// first, so the fixture is visible here.
TEST_P(ReportViewerTest, PurchaseOrdersListTheGroupTheyWereAskedFor) {
  PHARMACY_REQUIRE_DB(*testdb_);
  exec("CREATE TABLE \"D\" (\"COD1\" BIGINT, \"NAME1\" VARCHAR(100), \"FORM\" VARCHAR(50), \"DOZ\" VARCHAR(50), "
       "\"GROHKA\" VARCHAR(50), \"USABLE\" VARCHAR(10), \"SUPDRU\" VARCHAR(20), \"SUPSTO\" VARCHAR(20), "
       "\"SUPPLY\" VARCHAR(20), \"MINTOT\" VARCHAR(20))");
  exec("CREATE TABLE \"APRIN12\" (\"RID\" {ID}, \"TARIKG\" VARCHAR(15))");
  db::InsertRow(*conn_, "APRIN12", {{"TARIKG", "1403/07/08"}});
  const struct {
    int code;
    const char* name;
    QString group;
  } goods[] = {{1, "AMOXICILLIN", QStringLiteral("دارو")},
               {2, "SUNSCREEN", QStringLiteral("لوازم آرايشي-بهداشتي")},
               {3, "SYRINGE", QStringLiteral("تجهيزات پزشکي")}};
  // The stock figures and the USABLE flag are the same for all three goods, so the lists below can
  // differ by group but not by stock.
  for (const auto& g : goods)
    db::InsertRow(*conn_, "D", {{"COD1", g.code}, {"NAME1", g.name}, {"GROHKA", g.group}, {"USABLE", "دارد"},
                                {"SUPDRU", "1"}, {"SUPSTO", "0"}, {"SUPPLY", "1"}, {"MINTOT", "5"}});
  // The dataset handed over holds just the header's date. The goods have to be read from D through
  // the viewer's connection.
  db::Dataset header(conn_.get());
  header.setSql("SELECT * FROM \"APRIN12\"");
  header.open();
  printing::TForm69 sale;
  sale.setConnection(conn_.get());
  sale.setMessageHandler([this](const QString& m) { messages_ << m; });
  // Both codes must split the goods alike: one option lists the first group, the other lists the
  // remaining two groups together.
  const struct {
    const char* code;
    const char* group;
    QStringList listed;
  } cases[] = {{"P", "Form29.RadioButton13", {"AMOXICILLIN"}},
               {"P", "Form29.RadioButton14", {"SUNSCREEN", "SYRINGE"}},
               {"Q", "Form29.RadioButton13", {"AMOXICILLIN"}},
               {"Q", "Form29.RadioButton14", {"SUNSCREEN", "SYRINGE"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.group);
    const printing::ReportShowResult r = sale.openReport(
        ReportRequest().code("Form29.Edit193", c.code).option(c.group).data("Form29.ADOQuery34", &header));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QStringList cells = sale.document().texts(-1, ReportText::Cell);
    // Comparing the two contains() results checks both directions: listed goods must be printed
    // and the others must be absent.
    for (const char* name : {"AMOXICILLIN", "SUNSCREEN", "SYRINGE"})
      EXPECT_EQ(cells.contains(QLatin1String(name)), c.listed.contains(QLatin1String(name))) << name;
  }
}

}  // namespace
