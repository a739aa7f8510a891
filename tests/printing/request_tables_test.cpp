/*
 * Checks that a print request finds the right report row, and that the rows and the registered
 * layouts agree with each other. A request is built by chaining codes, ticked options and shown
 * controls, then handed to a table's match, which yields one rule naming a layout and a dataset,
 * or a null pointer. The first group pins chosen requests to their answers. The later tests walk
 * every row of ten tables and every registered layout, so a row added, a layout renamed or a
 * caption left empty shows up here even when no single case names it.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "printing/report_layout.h"
#include "printing/report_renderer.h"
#include "printing/report_request.h"
#include "printing/hospital_requests.h"
#include "printing/triage_requests.h"

namespace {

using printing::ReportRequest;
using printing::RequestTable;

// Picks the request table a case is matched against; the same request can be answered differently,
// or not at all, by another viewer's table.
enum Viewer { General, Sale, Triage };

// One request with its expected answer. The request is held as a function, so it is built when the
// test body calls it and not while the list of cases is being set up.
struct PrecedenceCase {
  // Becomes the last part of the test's name, so it must be unique within the list and hold only
  // letters, digits and underscores, as GoogleTest demands.
  const char* name;
  Viewer viewer;
  std::function<ReportRequest()> request;
  const char* layout;   // nullptr: no report answers the request
  // An empty text means the row hands over no dataset, as for the cheques and the deletion lists.
  // It is not looked at when layout is null.
  const char* dataset;  // the dataset handed to the layout
};

// GoogleTest prints a failing parameter through this operator; without it the output would be a
// dump of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const PrecedenceCase& c) { return os << c.name; }

// Carries nothing but the case. Each test gets its own, so no request or rule passes from one case
// to the next.
class Precedence : public ::testing::TestWithParam<PrecedenceCase> {};

// Runs one case: pick the table, match the request, compare the row found. Where several rows
// could fit, the expected layout tells which one has to come first, so moving rows within a table
// can turn a case red without any row having changed.
TEST_P(Precedence, FirstMatchingRowAnswersTheRequest) {
  const PrecedenceCase& c = GetParam();
  // A viewer that is neither General nor Sale falls through to the triage table, so a new enum
  // value needs its own branch here or its cases run against the wrong rows.
  const RequestTable& table = c.viewer == General ? printing::GeneralViewerRequests()
                              : c.viewer == Sale  ? printing::SaleViewerRequests()
                                                  : printing::TriageViewerRequests();
  // The request is a temporary that is gone after this statement; the rule read below has to
  // outlive it.
  const printing::RequestRule* rule = table.match(c.request());
  // A null layout turns the case round: having no row is now the right answer. The return keeps
  // the checks below from reading through the null rule.
  if (!c.layout) {
    // On failure the message names the layout that answered, which points to the row whose
    // conditions are too wide.
    EXPECT_EQ(rule, nullptr) << "answered with " << (rule ? rule->layout.toStdString() : "");
    return;
  }
  // ASSERT ends the test here when nothing matched; an EXPECT would carry on and dereference the
  // null pointer in the next line.
  ASSERT_NE(rule, nullptr);
  // Converted to std::string so that the comparison is by content and a failure prints readable
  // text.
  EXPECT_EQ(rule->layout.toStdString(), c.layout);
  EXPECT_EQ(rule->dataset.toStdString(), c.dataset);
}

// The empty request that the cases extend by chaining. Used alone, in NothingAsked, it also shows
// that a table must not answer a request that states nothing.
ReportRequest R() { return ReportRequest(); }

// The cases mostly come in near pairs that differ in one condition, which shows that the condition
// counts. For example code "A" with RadioButton5 gives FA/A-EN1, with RadioButton6 FA/A-F1, and
// with neither no report. When a row is added, add the request it answers and also the closest one
// it must leave alone. The last argument builds each test's name from the case's own name, in
// place of a bare index.
INSTANTIATE_TEST_SUITE_P(
    Tables, Precedence,
    ::testing::Values(
        // Purchase invoices: the language decides; a code without a language is no request.
        PrecedenceCase{"PurchaseEnglish", General, [] { return R().code("Form5.Edit54", "A").option("Form5.RadioButton5"); },
                       "FA/A-EN1", "Form5.ADOQuery3"},
        PrecedenceCase{"PurchasePersian", General, [] { return R().code("Form5.Edit54", "A").option("Form5.RadioButton6"); },
                       "FA/A-F1", "Form5.ADOQuery3"},
        PrecedenceCase{"PurchaseWithoutLanguage", General, [] { return R().code("Form5.Edit54", "A"); }, nullptr, ""},
        PrecedenceCase{"PurchaseListVariant", General, [] { return R().code("Form5.Edit54", "E1"); }, "FA/A1-EN1",
                       "Form5.ADOQuery9"},
        // Codes are exact: case and blanks count.
        PrecedenceCase{"CoverFormLowerS", General, [] { return R().code("Form139.Edit7", "s"); }, "C/TAKHADAMAT",
                       "Form139.ADOQuery3"},
        PrecedenceCase{"CoverFormCapitalS", General, [] { return R().code("Form139.Edit7", "S"); }, nullptr, ""},
        PrecedenceCase{"CoverFormTrailingBlank", General, [] { return R().code("Form139.Edit7", "s "); }, nullptr, ""},
        PrecedenceCase{"CoverFormInitialText", General, [] { return R().code("Form139.Edit7", "Edit7"); }, nullptr, ""},
        // "Y" and "YYY" never take each other's requests.
        PrecedenceCase{"StockListY", General,
                       [] { return R().code("Form2.Edit8", "Y").option("Form2.RadioButton5").option("Form2.RadioButton4"); },
                       "D/B-EN1", "Form2.ADOQuery1"},
        PrecedenceCase{"StockTakingYYY", General,
                       [] { return R().code("Form2.Edit8", "YYY").option("Form2.RadioButton5").option("Form2.RadioButton4"); },
                       "D/anbardari", "Form2.ADOQuery2"},
        PrecedenceCase{"StockListYY", General,
                       [] { return R().code("Form2.Edit8", "YY").option("Form2.RadioButton5").option("Form2.RadioButton4"); },
                       nullptr, ""},
        // The barcode variant only while the settings panel is open.
        PrecedenceCase{"BarcodeStockList", General,
                       [] {
                         // Code, both radio buttons and the ticked box are the same as in the next
                         // case; the open panel alone makes the difference between D/MOJODIBARCOD
                         // and D/A-EN1. Both rows hand over the same dataset, so only the layout
                         // tells them apart.
                         return R().code("Form2.Edit8", "T").option("Form2.RadioButton5").option("Form2.RadioButton4")
                             .option("Form2.CheckBox1").shown("Form1.Panel3");
                       },
                       "D/MOJODIBARCOD", "Form2.ADOQuery1"},
        PrecedenceCase{"BarcodeStockListPanelClosed", General,
                       [] {
                         // Passing false states that the panel is closed. The ticked box then has
                         // no effect, and the request is answered by the plain list instead of
                         // being left without a report.
                         return R().code("Form2.Edit8", "T").option("Form2.RadioButton5").option("Form2.RadioButton4")
                             .option("Form2.CheckBox1").shown("Form1.Panel3", false);
                       },
                       "D/A-EN1", "Form2.ADOQuery1"},
        PrecedenceCase{"StockListDrugsPersian", General,
                       [] { return R().code("Form2.Edit8", "Z").option("Form2.RadioButton6").option("Form2.RadioButton1"); },
                       "D/DD-F1", "Form2.ADOQuery1"},
        PrecedenceCase{"StockCardPersian", General, [] { return R().code("Form2.Edit16", "K").option("Form2.RadioButton8"); },
                       "D1/B-EN1", "Form2.ADOQuery4"},
        // The insurer boxes come before the claim codes.
        PrecedenceCase{"ClaimWithVeteransBox", General,
                       [] { return R().code("Form29.Edit197", "A").option("Form29.CheckBox23"); }, "C/Z-EN4",
                       "Form29.ADOQuery26"},
        PrecedenceCase{"ClaimCodeA", General, [] { return R().code("Form29.Edit197", "A"); }, "C/Z-EN1", "Form29.ADOQuery26"},
        PrecedenceCase{"ClaimCodeBN1", General, [] { return R().code("Form29.Edit197", "BN1"); }, "C/Z-EN1NAFT",
                       "Form29.ADOQuery26"},
        // The accounts: a code comes before the bank choice the screen always has.
        PrecedenceCase{"BalanceBeforeCheque", General,
                       [] { return R().code("Form71.Edit22", "K").option("Form71.RadioButton8"); }, "H/A-EN1",
                       "Form71.ADOQuery1"},
        PrecedenceCase{"ChequeOfSecondBank", General, [] { return R().option("Form71.RadioButton7"); }, "S/B-CH2", ""},
        PrecedenceCase{"ChequeOfTenthBank", General, [] { return R().option("Form71.RadioButton22"); }, "S/B-CH10", ""},
        PrecedenceCase{"TillCashBook", General, [] { return R().code("Form53.Edit13", "V"); }, "S/E1-EN1", "Form53.ADOQuery3"},
        PrecedenceCase{"TransferSheetReviewed", General,
                       [] { return R().code("Form15.Edit34", "F").option("Form15.RadioButton6"); }, "M/A-F1",
                       "Form15.ADOQuery3"},
        PrecedenceCase{"ReturnList", General, [] { return R().code("Form19.Edit53", "E").option("Form19.RadioButton2"); },
                       "BA/B-F1", "Form19.ADOQuery9"},
        // Referral letters: the two report choices.
        PrecedenceCase{"ReferralsNeither", General, [] { return R().code("Form104.Edit17", "A"); }, "P/DARNANGH3",
                       "Form104.ADOQuery4"},
        PrecedenceCase{"ReferralsByField", General,
                       [] { return R().code("Form104.Edit17", "A").option("Form104.RadioButton1"); }, "P/DARNANGH5",
                       "Form104.ADOQuery4"},
        PrecedenceCase{"ReferralsBoth", General,
                       [] {
                         // Neither choice gives P/DARNANGH3 and the first alone P/DARNANGH5, yet
                         // both together give nothing. The rows for this code therefore have to
                         // require that the other choice is absent; testing only for the ticked
                         // one would let the first row answer this request too.
                         return R().code("Form104.Edit17", "A").option("Form104.RadioButton1").option("Form104.RadioButton2");
                       },
                       nullptr, ""},
        PrecedenceCase{"ClinicPharmacyCosts", General, [] { return R().option("Form97.RadioButton16"); }, "P/DARNANGH34-1",
                       "Form97.ADOQuery27"},
        PrecedenceCase{"ClinicQueueSlip", General, [] { return R().code("Form97.Edit30", "SW"); }, "P/SHOMARE",
                       "Form97.ADOQuery13"},
        PrecedenceCase{"ClinicCodeWithoutRow", General, [] { return R().code("Form97.Edit30", "SE"); }, nullptr, ""},
        PrecedenceCase{"PhysicianStatistics", General, [] { return R().code("Form29.Edit305", "DV"); }, "P/DPZSHK",
                       "Form29.ADOQuery74"},
        PrecedenceCase{"NothingAsked", General, [] { return R(); }, nullptr, ""},

        // Sale-side viewer.
        PrecedenceCase{"PrescriptionPreview", Sale,
                       [] {
                         // The preview needs the shown button as well as the options. Compared
                         // with PrescriptionPreviewPersianFirstButton below, only RadioButton1 in
                         // place of RadioButton2 differs, and that moves the answer from C/A-F1 to
                         // C/A-EN1.
                         return R().option("Form29.RadioButton3").option("Form29.RadioButton7").option("Form29.RadioButton1")
                             .shown("Form29.Button1");
                       },
                       "C/A-EN1", "Form29.ADOQuery3"},
        PrecedenceCase{"InvoiceWithoutPreview", Sale,
                       [] { return R().option("Form29.RadioButton8").option("Form29.RadioButton1"); }, "C/AA-EN1",
                       "Form29.ADOQuery3"},
        PrecedenceCase{"InvoicePreviewPersianSecondButton", Sale,
                       [] {
                         // RadioButton8 in place of RadioButton7, together with the other button,
                         // leads to the C/B family. Without RadioButton3 and without a shown
                         // button, RadioButton8 is answered by C/AA-EN1 in the case above.
                         return R().option("Form29.RadioButton3").option("Form29.RadioButton8").option("Form29.RadioButton2")
                             .shown("Form29.Button23");
                       },
                       "C/B-F1", "Form29.ADOQuery3"},
        PrecedenceCase{"PrescriptionPreviewPersianFirstButton", Sale,
                       [] {
                         // Same buttons as PrescriptionPreview but with the second language
                         // option, so the pair proves that the language is read from the option
                         // and not from the button.
                         return R().option("Form29.RadioButton3").option("Form29.RadioButton7").option("Form29.RadioButton2")
                             .shown("Form29.Button1");
                       },
                       "C/A-F1", "Form29.ADOQuery3"},
        PrecedenceCase{"DeletedPrescriptions", Sale, [] { return R().code("Form54.Edit7", "B"); }, "Z/ZC2", ""},
        PrecedenceCase{"PriceChanges", Sale, [] { return R().code("Form54.Edit7", "F"); }, "Z/ZBA3", ""},
        PrecedenceCase{"DeletedAdmissions", Sale, [] { return R().code("Form54.Edit7", "CB"); }, "Z/ZPPDARMANGAH", ""},
        PrecedenceCase{"RemovedFeeRows", Sale, [] { return R().code("Form54.Edit7", "C1"); }, "Z/ZPDARMANGAH", ""},
        PrecedenceCase{"FeeRowsBeforeAnAddition", Sale, [] { return R().code("Form54.Edit7", "C2"); }, "Z/ZPDARMANGAH1", ""},
        PrecedenceCase{"AdministrationCodeWithoutRow", Sale, [] { return R().code("Form54.Edit7", "C3"); }, nullptr, ""},
        PrecedenceCase{"SalesBarcodeVariant", Sale,
                       [] {
                         // With the panel shown the answer is C/D-EN2BARCOD. The case after it
                         // leaves the panel out of the request altogether and gets C/D-F2, so a
                         // control that is not mentioned counts as not shown.
                         return R().code("Form29.Edit193", "H").option("Form29.CheckBox20").option("Form29.RadioButton10")
                             .shown("Form1.Panel3");
                       },
                       "C/D-EN2BARCOD", "Form29.ADOQuery8"},
        PrecedenceCase{"SalesBarcodePanelClosed", Sale,
                       [] { return R().code("Form29.Edit193", "H").option("Form29.CheckBox20").option("Form29.RadioButton10"); },
                       "C/D-F2", "Form29.ADOQuery8"},
        PrecedenceCase{"SummaryAA", Sale, [] { return R().code("Form29.Edit193", "AA").option("Form29.RadioButton5"); },
                       "C/K1-EN", "Form29.ADOQuery9"},
        PrecedenceCase{"SummaryAAF", Sale, [] { return R().code("Form29.Edit193", "AAF"); }, "C/K3-EN", "Form29.ADOQuery9"},
        PrecedenceCase{"PrescriptionList", Sale, [] { return R().code("Form29.Edit193", "A").option("Form29.RadioButton5"); },
                       "C/C-EN1", "Form29.ADOQuery9"},
        // The purchase order of cosmetics and equipment has its own layout: the goods
        // request's would list drugs.
        PrecedenceCase{"PurchaseOrderCosmetics", Sale, [] { return R().code("Form29.Edit193", "Q").option("Form29.RadioButton14"); },
                       "C/J-F1", "Form29.ADOQuery34"},
        PrecedenceCase{"TillInvoicePreview", Sale, [] { return R().option("Form53.RadioButton3").option("Form53.RadioButton2"); },
                       "S/A-F1", "Form53.ADOQuery4"},
        PrecedenceCase{"Attendance", Sale, [] { return R().code("Form141.Edit14", "14"); }, "C/HOZOR", "Form141.ADOQuery2"},
        // The services archive's two reports; both choices at once ask for neither.
        PrecedenceCase{"ClinicArchiveVisits", Sale, [] { return R().option("Form100.RadioButton1"); }, "P/KHADAMAT2",
                       "Form100.ADOQuery2"},
        PrecedenceCase{"ClinicArchivePeriod", Sale, [] { return R().option("Form100.RadioButton2"); }, "P/KHADAMAT1",
                       "Form100.ADOQuery1"},
        PrecedenceCase{"ClinicArchiveBothChoices", Sale,
                       [] { return R().option("Form100.RadioButton1").option("Form100.RadioButton2"); }, nullptr, ""},
        // The triage: the records panel asks with its ticked choice, the visit's print with
        // its own alone, so a choice ticked earlier on the panel never answers the visit.
        PrecedenceCase{"TriageCallAnswers", Triage, [] { return R().option("Form117.RadioButton57"); }, "ANFOLANZA/A1",
                       "Form118.ADOQuery1"},
        PrecedenceCase{"TriagePeriodSymptoms", Triage, [] { return R().option("Form117.RadioButton55"); },
                       "ANFOLANZA/A3", "Form118.ADOQuery3"},
        PrecedenceCase{"TriageVisit", Triage, [] { return R().option("Form119.RadioButton1"); }, "ANFOLANZA/A5",
                       "Form118.ADOQuery5"},
        PrecedenceCase{"TriageNoChoice", Triage, [] { return R().option("Form117.RadioButton56", false); }, nullptr,
                       ""}),
    [](const ::testing::TestParamInfo<PrecedenceCase>& info) { return std::string(info.param.name); });

// Walks the rows themselves instead of sending requests, so it also covers rows that no case above
// asks for.
TEST(RequestTables, RowsAreNumberedInOrderAndEveryLayoutIsRegistered) {
  // Gathered over all ten tables before it is compared with the registry. Being a set, it counts a
  // layout once however many rows open it.
  QSet<QString> used;
  // The addresses are taken of what the table functions return, so each has to return a reference
  // to a lasting table and not a fresh copy. A new table must be added to this list, or its
  // layouts turn up as registered but unused.
  for (const RequestTable* t : {&printing::GeneralViewerRequests(), &printing::SaleViewerRequests(),
                                &printing::TriageViewerRequests(), &printing::HospitalWardRequestEnglish(),
                                &printing::HospitalWardRequestPersian(), &printing::HospitalSheetPrint(),
                                &printing::HospitalSheetTextPrint(), &printing::HospitalGoodsLists(),
                                &printing::HospitalDocumentReports(), &printing::HospitalReports()}) {
    for (int i = 0; i < t->rules.size(); ++i) {
      const printing::RequestRule& r = t->rules[i];
      // Numbers start at one while the index starts at zero: the row at index 0 is number 1. A row
      // inserted in the middle means renumbering those after it.
      EXPECT_EQ(r.number, i + 1) << t->viewer.toStdString();
      // A row without conditions has nothing to tell requests apart by, and in a table where the
      // first match wins it would stand in the way of the rows below it.
      EXPECT_FALSE(r.conditions.isEmpty()) << t->viewer.toStdString() << " row " << r.number;
      const printing::ReportLayout* l = printing::Reports().find(r.layout);
      // Ends the whole test at the first unregistered layout, since the lines below read through
      // the pointer.
      ASSERT_NE(l, nullptr) << r.layout.toStdString();
      // A layout that reads a handed dataset has a row that hands one.
      const bool readsData = l->rows == printing::RowSource::Dataset || l->headerFromData;
      // The comparison works in both directions: a layout that reads data must be handed a
      // dataset, and one that does not must not be. A row with an empty dataset, such as the one
      // for S/B-CH2, therefore passes only if its layout takes neither its rows nor its header
      // from handed data.
      EXPECT_EQ(readsData, !r.dataset.isEmpty()) << r.layout.toStdString();
      used.insert(r.layout);
    }
  }
  // The sizes are pinned, so a row added or dropped by accident fails here. The three viewers
  // together have 104 + 39 + 5 = 148 rows; whoever changes a table on purpose updates its figure.
  EXPECT_EQ(printing::GeneralViewerRequests().rules.size(), 104);
  EXPECT_EQ(printing::SaleViewerRequests().rules.size(), 39);
  EXPECT_EQ(printing::TriageViewerRequests().rules.size(), 5);
  // The registry holds the layouts the two viewers open, and those printed on the spot:
  // the label sheet, the insurers' forms, the patient's copy of a prescription and the
  // social-security and health-insurer prescriptions' forms, the clinic reception's receipt
  // and statement.
  QSet<QString> registered;
  for (const QString& id : printing::Reports().ids()) registered.insert(id);
  // The difference must match exactly. A newly registered layout that no row opens appears as an
  // extra entry, and a listed one that gains a row disappears from the difference; both fail until
  // the list is brought up to date.
  EXPECT_EQ(registered - used,
            QSet<QString>({"C/BARCOD", "C/TJ1-F1", "C/TJ1KH-F1", "C/KGH1-F1", "C/KGH2-F1", "C/KGH2KH-F1", "C/MGH1-F1",
                           "C/MGH2-F1", "C/KOGH1-F1", "C/KOGH2-F1", "C/KOGH1KH-F1", "C/KOGH2KH-F1", "C/OTC", "C/NAFT",
                           "C/MOSHTAREK", "C/TK22", "C/printtajvizA5", "C/printtajvizfish", "C/printtahvila4",
                           "C/KprinttajvizA5", "C/Kprinttajvizfish", "P/RESED", "P/RESED1"}));
  // 166 different layouts are opened by rows. With the 23 listed above, which no row opens, the
  // registry comes to 189.
  EXPECT_EQ(used.size(), 140 + 26);
}

// Checks every registered layout for the parts that printing relies on, whether or not a row opens
// it.
TEST(RequestTables, LayoutsAreCompleteAndReadTheirDirection) {
  for (const QString& id : printing::Reports().ids()) {
    // The pointer is used unchecked: an id listed by the registry must also be found by it.
    const printing::ReportLayout* l = printing::Reports().find(id);
    // Adds the layout's id to each failure inside the loop, which would otherwise not say which
    // layout is meant.
    SCOPED_TRACE(id.toStdString());
    // Both titles are required whatever language the layout prints in, and the same goes for the
    // column captions below.
    EXPECT_FALSE(l->titleFa.isEmpty());
    EXPECT_FALSE(l->titleEn.isEmpty());
    // A layout that fetches its own rows has to name the table they come from.
    if (l->rows == printing::RowSource::Table) EXPECT_FALSE(l->rowsTable.isEmpty());
    // With no rows to print, something else must fill the page: at least one plain field or one
    // placed on the paper.
    if (l->rows == printing::RowSource::None) EXPECT_FALSE(l->fields.isEmpty() && l->placed.isEmpty());
    // A form's fields lie on its paper.
    const QSizeF paper = l->paperSizeMm();
    for (const auto& f : l->placed) {
      EXPECT_FALSE(f.name.isEmpty());
      // The right edge may touch the paper's edge, while the bottom edge must stay above it. On
      // paper of 210 by 297 mm, a field at x 150 with width 60 passes, but one at y 290 with
      // height 7 fails.
      EXPECT_LE(f.xMm + f.widthMm, paper.width()) << f.name.toStdString();
      EXPECT_LT(f.yMm + f.heightMm, paper.height()) << f.name.toStdString();
    }
    for (const auto& c : l->columns) {
      // The column's name is the key its values are looked up by, as the test below also uses it;
      // without it the heading would stand over nothing.
      EXPECT_FALSE(c.column.isEmpty());
      EXPECT_FALSE(c.captionFa.isEmpty());
      EXPECT_FALSE(c.captionEn.isEmpty());
    }
    // A field of another header table names one the layout reads.
    for (const auto& f : l->fields)
      if (!f.table.isEmpty()) EXPECT_TRUE(l->headerTables.contains(f.table)) << f.table.toStdString();
  }
  // One Persian and one English layout of the same invoice, so that a direction fixed for both
  // cannot pass.
  EXPECT_TRUE(printing::Reports().find("FA/A-F1")->isRightToLeft());
  EXPECT_FALSE(printing::Reports().find("FA/A-EN1")->isRightToLeft());
  // The stock card's Persian choice opens "B-EN1": Persian, whatever its name says.
  EXPECT_TRUE(printing::Reports().find("D1/B-EN1")->isRightToLeft());
  EXPECT_TRUE(printing::Reports().find("C/HOZOR")->isRightToLeft());
}

// A layout prints in English only where its screen offers the choice of English.  Every
// other layout, printed with one row of empty values, has no Latin letter in its own
// words: title, captions, column headings, totals and page footer (the values, such as
// goods names, may be Latin; here they are empty).
TEST(RequestTables, OnlyAChoiceOfEnglishPrintsInEnglish) {
  // Static, so the pattern is compiled once and not again for each run of the loop.
  static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
  // Counts the layouts that get past the language check, so that the loop cannot pass by skipping
  // everything.
  int persian = 0;
  for (const QString& id : printing::Reports().ids()) {
    const printing::ReportLayout* l = printing::Reports().find(id);
    SCOPED_TRACE(id.toStdString());
    // Compared as two booleans, so it fails both for an English layout without the choice and for
    // a Persian one whose screen offers English.
    EXPECT_EQ(l->language == printing::Language::English, printing::OffersEnglish(id));
    if (l->language == printing::Language::English) continue;
    ++persian;
    printing::ReportData data;
    // The data gets exactly the columns the layout asks for, in the layout's order, so the
    // renderer finds each of them.
    for (const printing::LayoutColumn& c : l->columns) data.columns << c.column;
    // The row is as wide as the list of columns and holds null values, so it has to be built after
    // the loop. It makes the renderer lay out a line of the table without adding any text of its
    // own.
    data.rows.push_back(QVector<QVariant>(data.columns.size()));
    const printing::ReportDocument doc = printing::RenderReport(*l, data);
    for (const printing::ReportPage& page : doc.pages)
      for (const printing::ReportText& t : page.texts) {
        // Cells and field values come from the data, where Latin text is allowed. What remains are
        // the layout's own words.
        if (t.role == printing::ReportText::Cell || t.role == printing::ReportText::FieldValue) continue;
        // The role is printed as a number to tell a title from a caption or a footer in the
        // failure.
        EXPECT_FALSE(t.text.contains(latin)) << int(t.role) << " " << t.text.toStdString();
      }
  }
  // A floor and not an exact count, so new layouts do not break it, while a change that turned
  // most of them English would.
  EXPECT_GT(persian, 100);
  // The goods request and the two purchase orders: their choice is a goods group.
  for (const char* id : {"C/I-EN1", "C/J-EN1", "C/K-EN1"})
    EXPECT_EQ(printing::Reports().find(QLatin1String(id))->language, printing::Language::Persian) << id;
  // Set against the three ids above, which also end in EN1 but are Persian: the language is a
  // property of the layout and cannot be read off its id.
  EXPECT_EQ(printing::Reports().find("C/A-EN1")->language, printing::Language::English);
}

}  // namespace
