// The hospital's reports read as printed over one registered day
// (tests/support/registered_day.h): each report staged as its screen stages it, its rows
// read through the printing's data loading (which negates the rows its layout negates),
// laid out, and its rows, totals and header figures compared with figures worked out by
// hand from the day's documents.
//
// The day, as these reports see it (1404/02/10):
//   ward sheet (kind "A", «عادي»): ACETAMINOPHEN 3 × 200,000 = 600,000, AMOXICILLIN
//     2 × 50,000 = 100,000; goods 700,000, fee 12,000, payable 712,000;
//   return sheet («مرجوعي»): ACETAMINOPHEN 1 × 200,000; goods and payable 200,000, fee 0;
//   the counter: cash sale ACETAMINOPHEN 2 (400,000) and AMOXICILLIN 1 (50,000), lines
//     450,000, fee 10,000, total 460,000; insured sale ACETAMINOPHEN 1 (200,000), fee
//     10,000, total 210,000; customer return ACETAMINOPHEN 1 (200,000), fee 20,000,
//     total 220,000.
// Hence the patient's sheets net: ACETAMINOPHEN 3 − 1 = 2 (400,000), AMOXICILLIN 2
// (100,000); goods 500,000, fees 12,000, payable 712,000 − 200,000 = 512,000.  The
// counter net: ACETAMINOPHEN 2 + 1 − 1 = 2 (400,000), AMOXICILLIN 1 (50,000).
#include <gtest/gtest.h>

#include <QMap>
#include <functional>
#include <memory>

#include "db/dataset.h"
#include "dispensing/archive/core/archive_reports.h"
#include "hospital/archive/core/archive_search.h"
#include "hospital/archive/core/year_chart.h"
#include "hospital/reports/core/bill_summary.h"
#include "hospital/reports/core/itemised_sales.h"
#include "hospital/reports/core/list_reports.h"
#include "hospital/reports/core/order_reports.h"
#include "hospital/reports/core/sheet_prints.h"
#include "printing/amount_words.h"
#include "printing/report_data.h"
#include "printing/report_layout.h"
#include "printing/report_renderer.h"
#include "printing/report_request.h"
#include "tests/support/registered_day.h"

namespace registered_day_hospital_reports {

using testsupport::RegisteredDay;

const QString kPharmacy = testsupport::kDayPharmacyName;

// A report as its screen hands it to the viewer: the layout its request opens, the
// request's headers and the dataset of its rows (none for a header-only layout).
struct Staged {
  QString layout;
  printing::ReportRequest request;
  std::unique_ptr<db::Dataset> rows;
};

// What the printed report shows: its rows (each row's filled cells "column=text", of the
// columns named in the case), its totals by column, its header fields by column.
struct Printed {
  QStringList rows;
  QMap<QString, QString> totals;
  QMap<QString, QString> fields;
  int rowCount = 0;
};

class RegisteredDayHospitalReports : public testsupport::RegisteredDayTest {
 public:
  // The names printed in place of the day's goods codes.
  QString goodsName(const QString& cod1) const {
    if (cod1 == QString::number(day.acetaminophen)) return QStringLiteral("ACET");
    if (cod1 == QString::number(day.amoxicillin)) return QStringLiteral("AMOX");
    return cod1;
  }

  dispensing::archive::ReportStamp stamp() const { return {kPharmacy, testsupport::kDayOperatorName, day.date}; }
  db::Connection& db() { return conn(); }
  const RegisteredDay& registered() const { return day; }

  std::unique_ptr<db::Dataset> open(const QString& sql, const QList<QPair<QString, QVariant>>& values) {
    auto ds = std::make_unique<db::Dataset>(&conn());
    ds->setSql(sql);
    for (const auto& [name, value] : values) ds->bind(name, value);
    ds->open();
    return ds;
  }
  std::unique_ptr<db::Dataset> open(const QString& sql, const QVariantMap& values) {
    QList<QPair<QString, QVariant>> list;
    for (auto it = values.cbegin(); it != values.cend(); ++it) list.append({it.key(), it.value()});
    return open(sql, list);
  }

  // The patient's sheets as the archive lists them for the record number typed.
  hospital::ArchiveStatement patientSheets() const {
    hospital::ArchiveFilter f;
    f.record = QStringLiteral("7001");
    return hospital::ArchiveSearch(f);
  }

  // The itemised sales of the day (F6, F7, F8).
  Staged itemised(hospital::reports::ItemisedReport report, const char* layout, const char* dataName) {
    const auto period = dispensing::archive::CheckReportPeriod(day.date, day.date);
    EXPECT_TRUE(period.ok());
    Staged s;
    s.layout = QString::fromLatin1(layout);
    s.rows = open(hospital::reports::ItemisedSalesSql(report),
                  hospital::reports::ItemisedSalesValues(report, period, testsupport::kDayOperatorName));
    s.request.code(QStringLiteral("Form38.Edit150"), hospital::reports::ItemisedSalesCode(report))
        .data(QString::fromLatin1(dataName), s.rows.get())
        .header(QStringLiteral("APRIN10"), hospital::reports::ItemisedSalesHeader(stamp(), period));
    return s;
  }

  // The technical fees of the listed sheets, as the reports panel sums them when it opens.
  QString listedFees(const hospital::ArchiveStatement& listed) {
    auto list = open(listed.sql, listed.values);
    std::vector<hospital::reports::ListedFee> fees;
    for (bool more = list->first(); more; more = list->next())
      fees.push_back({list->value("SHOMAR"), list->value("HAGHFA"), list->text("MARJOO")});
    const hospital::reports::FeeSum sum = hospital::reports::SumTechnicalFees(fees);
    EXPECT_TRUE(sum.ok()) << sum.error.toStdString();
    return QString::number(sum.total);
  }

  Printed print(Staged& s, const QStringList& rowColumns) {
    Printed p;
    const printing::ReportLayout* layout = printing::Reports().find(s.layout);
    EXPECT_NE(layout, nullptr) << s.layout.toStdString();
    if (!layout) return p;
    s.request.connection(&conn()).owner(testsupport::kDayOperator);
    const printing::ReportData data = printing::LoadReportData(*layout, s.request, s.rows.get(), &conn());
    const printing::ReportDocument doc = printing::RenderReport(*layout, data);
    p.rowCount = doc.rowCount;
    QMap<int, QStringList> cells;
    for (const printing::ReportPage& page : doc.pages)
      for (const printing::ReportText& t : page.texts) {
        const QString column = t.column >= 0 && t.column < layout->columns.size() ? layout->columns[t.column].column
                                                                                   : QString();
        if (t.role == printing::ReportText::Total && !column.isEmpty()) p.totals.insert(column, t.text);
        if (t.role == printing::ReportText::Cell && rowColumns.contains(column) && !t.text.isEmpty()) {
          const QString text = column == QLatin1String("COD1") ? goodsName(t.text) : t.text;
          cells[t.row] << column + u'=' + text;
        }
      }
    for (const QStringList& row : cells) p.rows << row.join(u' ');
    for (const printing::LayoutField& f : layout->fields) {
      const QVariant v = data.headerValue(*layout, f);
      if (!v.isNull()) p.fields.insert(f.column, v.toString());
    }
    return p;
  }
};

// One report: how its screen stages it, the columns of its rows compared, and what it
// prints, worked out by hand from the day.
struct ReportCase {
  const char* name;
  std::function<Staged(RegisteredDayHospitalReports&)> stage;
  QStringList rowColumns;
  QStringList rows;                // in printed order
  QMap<QString, QString> totals;   // by column, as printed
  QMap<QString, QString> fields;   // header figures, as stored for the print
};

using hospital::reports::ItemisedReport;

std::vector<ReportCase> Cases() {
  return {
      // F6: the ward's quantities per item and kind, the return sheet's beside its item,
      // then the counter's per item net of the customer return.  "جمع عادي" is every
      // ordinary quantity, split into the ward's and the counter's columns.
      {"F6 itemised sales by quantity",
       [](RegisteredDayHospitalReports& t) { return t.itemised(ItemisedReport::kByCount, "A/G-F1", "Form38.ADOQuery42"); },
       {"COD1", "ADI", "MARJOO", "NAMBER", "TADI", "BBA", "AAD", "TMARJOO"},
       {"COD1=ACET ADI=عادي NAMBER=3 TADI=3 BBA=3", "COD1=ACET NAMBER=1 MARJOO=مرجوعي TMARJOO=1",
        "COD1=AMOX ADI=عادي NAMBER=2 TADI=2 BBA=2", "COD1=ACET ADI=عادي NAMBER=2 TADI=2 AAD=2",
        "COD1=AMOX ADI=عادي NAMBER=1 TADI=1 AAD=1"},
       {{"TADI", "8"}, {"BBA", "5"}, {"AAD", "3"}, {"TMARJOO", "1"}},
       {}},
      // F7: the same with the amounts; the return sheet in its own columns, as it stands.
      {"F7 itemised sales by amount",
       [](RegisteredDayHospitalReports& t) { return t.itemised(ItemisedReport::kByPrice, "A/G-F2", "Form38.ADOQuery42"); },
       {"COD1", "TADI", "AAD", "ASALTO", "MARJOO", "TMARJOO", "MSALTO"},
       {"COD1=ACET TADI=3 ASALTO=600,000", "COD1=ACET MARJOO=مرجوعي TMARJOO=1 MSALTO=200,000",
        "COD1=AMOX TADI=2 ASALTO=100,000", "COD1=ACET TADI=2 AAD=2 ASALTO=400,000",
        "COD1=AMOX TADI=1 AAD=1 ASALTO=50,000"},
       {{"TADI", "8"}, {"BBA", "5"}, {"AAD", "3"}, {"ASALTO", "1,150,000"}, {"TMARJOO", "1"}, {"MSALTO", "200,000"}},
       {}},
      // F8: documents per kind and type, the counter's per sale type; a return sheet's and
      // a customer return's sums taken off, each printed with its minus sign (the return
      // sheet's empty fee as "0").
      {"F8 itemised sales by document",
       [](RegisteredDayHospitalReports& t) {
         return t.itemised(ItemisedReport::kByDocument, "A/H-F1", "Form38.ADOQuery45");
       },
       {"BB", "MARJOO", "TEDAD", "JAMBAH", "HAGHFA", "GABEL"},
       {"BB=نسخ بيماران بستري MARJOO=عادي TEDAD=1 JAMBAH=700,000 HAGHFA=12,000 GABEL=712,000",
        "BB=نسخ بيماران بستري مرجوعي MARJOO=مرجوعي TEDAD=1 JAMBAH=-200,000 HAGHFA=0 GABEL=-200,000",
        "BB=سرپايي MARJOO=عادي TEDAD=1 JAMBAH=200,000 HAGHFA=10,000 GABEL=210,000",
        "BB=سرپايي MARJOO=مرجوعي TEDAD=1 JAMBAH=-200,000 HAGHFA=-20,000 GABEL=-220,000",
        "BB=سرپايي MARJOO=عادي TEDAD=1 JAMBAH=450,000 HAGHFA=10,000 GABEL=460,000"},
       {{"TEDAD", "5"}, {"JAMBAH", "950,000"}, {"HAGHFA", "12,000"}, {"GABEL", "962,000"}},
       {}},
      // Ctrl+F2: for each item below its minimum, its last purchase (the priced line
      // before the bonus line of the same day), the ward's use net of the return sheet,
      // then the counter's sales net of the customer return.
      {"Ctrl+F2 purchase order with the last purchase and the use",
       [](RegisteredDayHospitalReports& t) {
         t.db().exec("UPDATE \"D\" SET \"MINTOT\" = 100");
         Staged s;
         s.layout = QStringLiteral("A/K-F1");
         s.rows = t.open(hospital::reports::OrderWithUseSql(), hospital::reports::OrderWithUseValues(t.registered().date));
         s.request.code(QStringLiteral("Form38.Edit150"), QStringLiteral("M"))
             .data(QStringLiteral("Form38.ADOQuery49"), s.rows.get())
             .header(QStringLiteral("APRIN12"), dispensing::archive::OrderHeader(t.stamp()));
         return s;
       },
       {"COD1", "NAMBER", "BUYUNI", "BUYTOT", "NAMBE1"},
       {"COD1=ACET NAMBER=10 BUYUNI=150,000 BUYTOT=1,500,000 NAMBE1=2",
        "COD1=ACET NAMBER=10 BUYUNI=150,000 BUYTOT=1,500,000 NAMBE1=2",
        "COD1=AMOX NAMBER=10 BUYUNI=40,000 BUYTOT=400,000 NAMBE1=2",
        "COD1=AMOX NAMBER=10 BUYUNI=40,000 BUYTOT=400,000 NAMBE1=1"},
       {{"NAMBE1", "7"}},
       {}},
      // F2 of the reports panel: the goods of the patient's listed prescriptions within
      // the coverage, the return sheet's lines taken off; the fees as the panel summed them.
      {"F2 goods of the listed prescriptions",
       [](RegisteredDayHospitalReports& t) {
         const hospital::ArchiveStatement listed = t.patientSheets();
         hospital::reports::GoodsListChoice choice;
         choice.sheets = hospital::reports::ListedSheets::kPrescriptions;
         choice.listedCount = QString::number(hospital::ListedCount(t.db(), listed));
         choice.feeSum = t.listedFees(listed);
         const hospital::ArchiveStatement goods = hospital::reports::ListedGoods(&listed, false);
         Staged s;
         s.layout = QStringLiteral("A/C-F1");
         s.rows = t.open(goods.sql, goods.values);
         s.request.header(QStringLiteral("APRINT"), hospital::reports::GoodsListHeader(t.stamp(), choice))
             .data(QStringLiteral("Form38.ADOQuery41"), s.rows.get());
         return s;
       },
       {"COD1", "NAMBER", "SALTOT"},
       {"COD1=ACET NAMBER=2 SALTOT=400,000", "COD1=AMOX NAMBER=2 SALTOT=100,000"},
       {{"NAMBER", "4"}, {"SALTOT", "500,000"}},
       {{"HAGHFA", "12000"}, {"TNOSKH", "2"}}},
      // F4: the listed prescriptions, the return sheet's figures taken off.
      {"F4 listed prescriptions",
       [](RegisteredDayHospitalReports& t) {
         const hospital::ArchiveStatement listed = t.patientSheets();
         const hospital::ArchiveStatement signedSheets = hospital::reports::ListedSheetsSigned(&listed);
         Staged s;
         s.layout = QStringLiteral("A/D-F1");
         s.rows = t.open(signedSheets.sql, signedSheets.values);
         s.request
             .header(QStringLiteral("APRIN3"),
                     hospital::reports::DocumentListHeader(t.stamp(), hospital::reports::ListedSheets::kPrescriptions,
                                                           QString(), QString()))
             .data(QStringLiteral("Form38.ADOQuery9"), s.rows.get());
         return s;
       },
       {"JAMBAH", "HAGHFA", "GHABEL"},
       {"JAMBAH=700,000 HAGHFA=12,000 GHABEL=712,000", "JAMBAH=-200,000 HAGHFA=0 GHABEL=-200,000"},
       {{"JAMBAH", "500,000"}, {"HAGHFA", "12,000"}, {"GHABEL", "512,000"}},
       {}},
      // F1 with amounts ("برحسب ريال"): the ward's goods request over the listed sheets.
      {"F1 ward goods request with amounts",
       [](RegisteredDayHospitalReports& t) {
         const hospital::ArchiveStatement listed = t.patientSheets();
         const hospital::ArchiveStatement signedSheets = hospital::reports::ListedSheetsSigned(&listed);
         hospital::reports::WardRequestFilter filter;
         filter.ward = testsupport::kDayWard;
         filter.sheetCount = QStringLiteral("2");
         Staged s;
         s.layout = QStringLiteral("A/AAA-EN1");
         s.rows = t.open(signedSheets.sql, signedSheets.values);
         s.request
             .header(QStringLiteral("APRIN2"),
                     hospital::reports::WardRequestHeader(
                         t.stamp(), hospital::reports::WardRequestDates(QString(), QString(), t.registered().date), filter))
             .data(QStringLiteral("Form38.ADOQuery9"), s.rows.get());
         return s;
       },
       {"JAMBAH", "HAGHFA", "GHABEL"},
       {"JAMBAH=700,000 HAGHFA=12,000 GHABEL=712,000", "JAMBAH=-200,000 HAGHFA=0 GHABEL=-200,000"},
       {{"JAMBAH", "500,000"}, {"HAGHFA", "12,000"}, {"GHABEL", "512,000"}},
       {}},
      // F10: the patient's bill over the listed sheets.
      {"F10 bill summary",
       [](RegisteredDayHospitalReports& t) {
         const hospital::reports::BillSummary bill = hospital::reports::SumBill(t.db(), t.patientSheets());
         EXPECT_EQ(bill.status, hospital::reports::BillSummary::kSummed);
         Staged s;
         s.layout = QStringLiteral("A/E-F");
         s.request.code(QStringLiteral("Form38.Edit150"), QStringLiteral("R"))
             .header(QStringLiteral("APRIN5"),
                     hospital::reports::BillSummaryRow(bill, testsupport::kDayOperatorName,
                                                       [](qint64 a) { return printing::AmountInWords(a, true); }))
             .header(QStringLiteral("APRIN6"), hospital::reports::BillSummaryHeader(bill, t.stamp()));
         return s;
       },
       {},
       {},
       {},
       {{"TADY", "1"}, {"BHAGHF", "12000"}, {"BNOS", "700000"}, {"BTNOS", "712000"}, {"TAMAL", "0"},
        {"TMARJO", "1"}, {"BTMARJ", "200000"}, {"TOTAL", "512000"}, {"BKHARE", "0"}, {"BHZEND", "512000"}}},
  };
}

TEST_P(RegisteredDayHospitalReports, EveryReportPrintsTheDayNetOfItsReturns) {
  for (const ReportCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    Staged staged = c.stage(*this);
    const Printed p = print(staged, c.rowColumns);
    if (!c.rowColumns.isEmpty()) {
      EXPECT_EQ(p.rows.join(u'\n').toStdString(), c.rows.join(u'\n').toStdString());
      EXPECT_EQ(p.rowCount, c.rows.size());
    }
    for (auto it = c.totals.cbegin(); it != c.totals.cend(); ++it)
      EXPECT_EQ(p.totals.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
    for (auto it = c.fields.cbegin(); it != c.fields.cend(); ++it)
      EXPECT_EQ(p.fields.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
  }
}

// The archive's F11 (the listed sheets' amounts payable and their number) and the yearly
// chart's month, by the document type typed: an empty type takes both kinds, the return
// sheet taken off; «عادي» leaves it out; «مرجوعي» sums it alone, as it stands.
TEST_P(RegisteredDayHospitalReports, TheArchiveSumAndTheChartByTheTypedKind) {
  const struct {
    const char* kind;
    qint64 count, sum;
  } cases[] = {{"", 2, 512000}, {"عادي", 1, 712000}, {"مرجوعي", 1, 200000}};
  for (const auto& c : cases) {
    const QString kind = QString::fromUtf8(c.kind);
    SCOPED_TRACE(c.kind);
    hospital::ArchiveFilter f;
    f.documentType = kind;
    const hospital::ArchiveStatement listed = hospital::ArchiveSearch(f);
    const hospital::ListedPayables total = hospital::SumListedPayables(conn(), &listed);
    ASSERT_TRUE(total.ok()) << total.error.toStdString();
    EXPECT_EQ(total.count, c.count);
    EXPECT_EQ(total.sum, c.sum);
    const auto months = hospital::SheetYearPayables(conn(), QStringLiteral("1404"), kind);
    ASSERT_TRUE(months.has_value());
    EXPECT_EQ((*months)[1], std::optional<common::Rials>(c.sum));  // month 02
    EXPECT_EQ((*months)[0], std::nullopt);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisteredDayHospitalReports, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace registered_day_hospital_reports
