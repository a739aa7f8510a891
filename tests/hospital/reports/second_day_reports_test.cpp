// The hospital's reports read as printed over the second registered day
// (tests/support/second_day.h), each staged as its screen stages it and printed through
// the report tables (testsupport::PrintedReport), against figures worked out by hand:
//   the patient (record 7002): ward sheet CEFIXIME 4 for 420,000 (3 charged at 100,000,
//     the fourth at 120,000 after the edit), fee 12,000, payable 432,000; return sheet of
//     the «تک نسخه اي» group, CEFIXIME 1 credited at 100,000, no fee;
//   the consumables list «کالاي مصرفي اتاق عمل»: CEFIXIME 2 × 120,000 = 240,000;
//   the counter: cash sale CEFIXIME 4 (400,000), fee 10,000, total 410,000; the partial
//     customer return CEFIXIME 1 (100,000), fee 10,000, total 110,000.
// A return is signed by the one rule: taken off where a sum takes both kinds, as it stands
// where return sheets are listed alone, a zero printed "0".
#include <gtest/gtest.h>

#include <memory>

#include "db/dataset.h"
#include "hospital/archive/core/year_chart.h"
#include "hospital/reports/core/bill_summary.h"
#include "hospital/reports/core/itemised_sales.h"
#include "hospital/reports/core/list_reports.h"
#include "printing/amount_words.h"
#include "printing/report_request.h"
#include "tests/support/second_day.h"

namespace second_day_hospital_reports {

using hospital::reports::ItemisedReport;
using hospital::reports::ListedSheets;

class SecondDayHospitalReports : public testsupport::SecondDayTest {
 protected:
  dispensing::archive::ReportStamp stamp() const {
    return {testsupport::kDayPharmacyName, testsupport::kDayOperatorName, next.date};
  }
  // The goods code as the reports print it.
  QString cef() const { return QString::number(next.cefixime); }

  std::unique_ptr<db::Dataset> open(const hospital::ArchiveStatement& st) {
    auto ds = std::make_unique<db::Dataset>(&conn());
    ds->setSql(st.sql);
    for (const auto& [name, value] : st.values) ds->bind(name, value);
    ds->open();
    return ds;
  }

  // As the viewer window named prints it ("Form65" goods lists, "Form66" document lists,
  // "Form67" the panel's other reports).
  QStringList print(const char* viewer, printing::ReportRequest& request, db::Dataset* rows,
                    const QStringList& columns, const QStringList& fields = {}) {
    request.owner(testsupport::kDayOperator).connection(&conn());
    return testsupport::PrintedReportOf(conn(), QString::fromLatin1(viewer), request, rows, columns, fields);
  }

  // F6 and F8 of the reports panel over the second day alone.
  QStringList itemised(ItemisedReport report, const char* dataName, const QStringList& columns) {
    const auto period = dispensing::archive::CheckReportPeriod(next.date, next.date);
    EXPECT_TRUE(period.ok());
    db::Dataset rows(&conn());
    rows.setSql(hospital::reports::ItemisedSalesSql(report));
    const QVariantMap values = hospital::reports::ItemisedSalesValues(report, period, testsupport::kDayOperatorName);
    for (auto it = values.cbegin(); it != values.cend(); ++it) rows.bind(it.key(), it.value());
    rows.open();
    printing::ReportRequest request;
    request.code(QStringLiteral("Form38.Edit150"), hospital::reports::ItemisedSalesCode(report))
        .option(QStringLiteral("Form38.RadioButton19"))
        .data(QString::fromLatin1(dataName), &rows)
        .header(QStringLiteral("APRIN10"), hospital::reports::ItemisedSalesHeader(stamp(), period));
    return print("Form67", request, &rows, columns);
  }

  // F2 (F3 over sheets): the goods within the coverage of the listed sheets, in Persian.
  QStringList listedGoods(const hospital::ArchiveStatement& listed, ListedSheets sheets) {
    hospital::reports::GoodsListChoice choice;
    choice.sheets = sheets;
    choice.documentType = listed.documentType;
    const auto rows = open(hospital::reports::ListedGoods(&listed, false));
    printing::ReportRequest request;
    request.option(QStringLiteral("Form38.RadioButton11"))
        .option(QStringLiteral("Form38.RadioButton10"))
        .header(QStringLiteral("APRINT"), hospital::reports::GoodsListHeader(stamp(), choice))
        .data(QStringLiteral("Form38.ADOQuery41"), rows.get());
    return print("Form65", request, rows.get(), {"COD1", "NAMBER", "SALTOT"});
  }

  // F4 (F5 over sheets): the listed sheets themselves, in Persian.
  QStringList listedSheets(const hospital::ArchiveStatement& listed, ListedSheets sheets) {
    const auto rows = open(hospital::reports::ListedSheetsSigned(&listed));
    printing::ReportRequest request;
    request.option(QStringLiteral("Form38.RadioButton17"))
        .header(QStringLiteral("APRIN3"),
                hospital::reports::DocumentListHeader(stamp(), sheets, listed.documentType, QString()))
        .data(QStringLiteral("Form38.ADOQuery9"), rows.get());
    return print("Form66", request, rows.get(), {"JAMBAH", "HAGHFA", "GHABEL"});
  }
};

// The day as registered: the sheets' figures, the credited price, the group kept, the two
// refusals that left nothing, the stay's bill at the discharge.
TEST_P(SecondDayHospitalReports, TheSecondDayIsStoredAsItsDocumentsSay) {
  EXPECT_EQ(next.wardSheet.totals.payable, 312000);
  EXPECT_EQ(next.correction.totals.goods, 420000);
  EXPECT_EQ(next.correction.totals.payable, 432000);
  EXPECT_EQ(next.returnSheet.totals.goods, 100000);
  EXPECT_EQ(next.returnSheet.totals.payable, 100000);
  EXPECT_EQ(next.consumablesSheet.totals.payable, 240000);
  const auto line = [&](qint64 sheet, const char* column) {
    return conn()
        .scalar(QStringLiteral("SELECT \"%1\" FROM \"AA22\" WHERE \"NUMFA\" = ?").arg(QLatin1String(column)), {sheet})
        .toString();
  };
  EXPECT_EQ(line(next.returnSheet.number, "SALE"), "100000");
  EXPECT_EQ(line(next.wardSheet.number, "SALTOT"), "420000");
  EXPECT_EQ(conn()
                .scalar(QStringLiteral("SELECT \"TAKNOS\" FROM \"AA2\" WHERE \"NUMFA\" = ?"), {next.returnSheet.number})
                .toString(),
            testsupport::kSingleGroup);
  EXPECT_EQ(next.noLocation.status, hospital::LineStatus::kNoLocation);
  EXPECT_EQ(next.consumablesReturn.status, hospital::LineStatus::kBeyondReceived);
  EXPECT_EQ(next.consumablesReturn.returned.toString(), "3");
  EXPECT_EQ(next.consumablesReturn.received.toString(), "2");
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"AA\"")).toInt(), 0);
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"AA2\" WHERE \"TARIKS\" = ?"), {next.date}).toInt(), 3);
  // The discharge's total: the ward sheet less the return sheet, taken off once.
  EXPECT_EQ(next.discharge.total, 332000);
  EXPECT_EQ(hospital::ReadStay(conn(), next.stay)->total, 332000);
}

// F6 by count: the ward's, the consumables list's and the counter's quantities, the return
// sheet's in the return columns with their totals; F8 by document: each kind's sums, the
// returns' negative, the return sheet's empty fee "0".
TEST_P(SecondDayHospitalReports, TheItemisedReportsMarkEveryReturn) {
  EXPECT_EQ(itemised(ItemisedReport::kByCount, "Form38.ADOQuery42",
                     {"COD1", "ADI", "NAMBER", "TADI", "BBA", "BBC", "AAD", "MARJOO", "TMARJOO", "MBBA"})
                .join(u'\n')
                .toStdString(),
            QStringList({"layout A/G-F1", QStringLiteral("row: %1 عادي 4 4 4     ").arg(cef()),
                         QStringLiteral("row: %1  1     مرجوعي 1 1").arg(cef()),
                         QStringLiteral("row: %1 عادي 2 2  2    ").arg(cef()),
                         QStringLiteral("row: %1 عادي 3 3   3   ").arg(cef()), "total TADI 9", "total BBA 4",
                         "total BBC 2", "total AAD 3", "total TMARJOO 1"})
                .join(u'\n')
                .toStdString());
  EXPECT_EQ(itemised(ItemisedReport::kByDocument, "Form38.ADOQuery45",
                     {"BB", "MARJOO", "TEDAD", "JAMBAH", "HAGHFA", "GABEL"})
                .join(u'\n')
                .toStdString(),
            QStringList({"layout A/H-F1", QStringLiteral("row: نسخ بيماران بستري عادي 1 420,000 12,000 432,000"),
                         QStringLiteral("row: نسخ بيماران بستري مرجوعي مرجوعي 1 -100,000 0 -100,000"),
                         QStringLiteral("row: کالاهاي مصرفي بخش عادي 1 240,000 0 240,000"),
                         QStringLiteral("row: سرپايي مرجوعي 1 -100,000 -10,000 -110,000"),
                         QStringLiteral("row: سرپايي عادي 1 400,000 10,000 410,000"), "total TEDAD 5",
                         "total JAMBAH 860,000", "total HAGHFA 12,000", "total GABEL 872,000"})
                .join(u'\n')
                .toStdString());
}

// F2–F5 over the listed sheets by the document type typed in the archive: both kinds take
// the return sheet off, «عادي» leaves it out, «مرجوعي» prints it alone as it stands; F4's
// printed payable equals the archive's F11 over the same list.
TEST_P(SecondDayHospitalReports, TheListReportsSignReturnsByTheTypedKind) {
  struct Case {
    const char* name;
    hospital::ArchiveFilter filter;
    ListedSheets sheets;
    QStringList goods;   // F2/F3 rows and totals after the layout line
    QStringList listed;  // F4/F5 rows and totals
    qint64 count, payable;  // F11
  };
  hospital::ArchiveFilter patient;
  patient.record = testsupport::kSecondDayRecord;
  hospital::ArchiveFilter plain = patient, returns = patient, consumables;
  plain.documentType = common::kPlainSheetKind;
  returns.documentType = common::kReturnSheetKind;
  consumables.ward = testsupport::kSecondDayConsumables;
  const QString c = cef();
  const Case cases[] = {
      {"the patient, both kinds", patient, ListedSheets::kPrescriptions,
       {QStringLiteral("row: %1 3 320,000").arg(c), "total NAMBER 3", "total SALTOT 320,000"},
       {"row: 420,000 12,000 432,000", "row: -100,000 0 -100,000", "total JAMBAH 320,000", "total HAGHFA 12,000",
        "total GHABEL 332,000"},
       2, 332000},
      {"the patient, «عادي»", plain, ListedSheets::kPrescriptions,
       {QStringLiteral("row: %1 4 420,000").arg(c), "total NAMBER 4", "total SALTOT 420,000"},
       {"row: 420,000 12,000 432,000", "total JAMBAH 420,000", "total HAGHFA 12,000", "total GHABEL 432,000"},
       1, 432000},
      {"the patient, «مرجوعي»", returns, ListedSheets::kPrescriptions,
       {QStringLiteral("row: %1 1 100,000").arg(c), "total NAMBER 1", "total SALTOT 100,000"},
       {"row: 100,000 0 100,000", "total JAMBAH 100,000", "total HAGHFA 0", "total GHABEL 100,000"},
       1, 100000},
      {"the consumables list", consumables, ListedSheets::kSheets,
       {QStringLiteral("row: %1 2 240,000").arg(c), "total NAMBER 2", "total SALTOT 240,000"},
       {"row: 240,000 0 240,000", "total JAMBAH 240,000", "total HAGHFA 0", "total GHABEL 240,000"},
       1, 240000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const hospital::ArchiveStatement listed = hospital::ArchiveSearch(k.filter);
    QStringList goods = listedGoods(listed, k.sheets);
    ASSERT_FALSE(goods.isEmpty());
    goods.removeFirst();
    EXPECT_EQ(goods.join(u'\n').toStdString(), k.goods.join(u'\n').toStdString());
    QStringList sheets = listedSheets(listed, k.sheets);
    ASSERT_FALSE(sheets.isEmpty());
    sheets.removeFirst();
    EXPECT_EQ(sheets.join(u'\n').toStdString(), k.listed.join(u'\n').toStdString());
    const hospital::ListedPayables f11 = hospital::SumListedPayables(conn(), &listed);
    ASSERT_TRUE(f11.ok()) << f11.error.toStdString();
    EXPECT_EQ(f11.count, k.count);
    EXPECT_EQ(f11.sum, k.payable);
  }
}

// The bill summary (F10) over the patient's sheets: the return sheet counted once, as a
// return (not as a single prescription), and taken off the total the discharge stored.
TEST_P(SecondDayHospitalReports, TheBillSummaryTakesTheSingleGroupsReturnOffOnce) {
  hospital::ArchiveFilter patient;
  patient.record = testsupport::kSecondDayRecord;
  const hospital::reports::BillSummary bill = hospital::reports::SumBill(conn(), hospital::ArchiveSearch(patient));
  ASSERT_EQ(bill.status, hospital::reports::BillSummary::kSummed);
  printing::ReportRequest request;
  request.code(QStringLiteral("Form38.Edit150"), QStringLiteral("R"))
      .header(QStringLiteral("APRIN5"),
              hospital::reports::BillSummaryRow(bill, testsupport::kDayOperatorName,
                                                [](qint64 a) { return printing::AmountInWords(a, true); }))
      .header(QStringLiteral("APRIN6"), hospital::reports::BillSummaryHeader(bill, stamp()));
  const QStringList fields = {"TADY", "BNOS", "BTNOS", "TAMAL", "TMARJO", "BTMARJ", "TTAK", "BTAK", "TOTAL", "BKHARE",
                              "BHZEND"};
  QStringList expected = {"layout A/E-F"};
  const char* values[] = {"1", "420,000", "432,000", "0", "1", "100,000", "0", "0", "332,000", "0", "332,000"};
  for (int i = 0; i < fields.size(); ++i) expected << QStringLiteral("header %1 %2").arg(fields[i], values[i]);
  EXPECT_EQ(print("Form67", request, nullptr, {}, fields).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
  EXPECT_EQ(bill.total(), next.discharge.total);
}

INSTANTIATE_TEST_SUITE_P(Backends, SecondDayHospitalReports, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace second_day_hospital_reports
