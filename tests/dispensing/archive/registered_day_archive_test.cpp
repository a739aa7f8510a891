// The dispensing archive's reports and sums, and the insurer claim reports and cover
// sheets, over one registered day (tests/support/registered_day.h, whose comment lists
// the documents and their amounts).  Each report is staged as its screen stages it and
// read as it prints: the rows through the printing's data loading (a customer return's
// rows negated where the layout negates them) and the totals the layout prints.  Every
// expected figure is worked out by hand from the day's documents:
//   cash sale (no. 1)       ACETAMINOPHEN 2 × 200,000, AMOXICILLIN 1 × 50,000; goods 450,000,
//                           fee 10,000, total and payable 460,000;
//   insured sale (no. 2)    ACETAMINOPHEN 1 × 200,000, organisation 140,000, insured 60,000,
//                           fee 10,000, total 210,000, payable 70,000;
//   customer return (no. 3) ACETAMINOPHEN 1 × 200,000, fee 20,000, total and payable 220,000;
//   purchase F-1404         ACETAMINOPHEN 10 × 150,000 and 2 free, AMOXICILLIN 10 × 40,000.
#include <gtest/gtest.h>

#include <functional>

#include "db/dataset.h"
#include "dispensing/archive/core/archive_filter.h"
#include "dispensing/archive/core/archive_reports.h"
#include "dispensing/archive/core/goods_sales_card.h"
#include "dispensing/claims/core/claim_selection.h"
#include "dispensing/claims/core/cover_sheets.h"
#include "dispensing/claims/core/insurance_report.h"
#include "printing/report_data.h"
#include "printing/report_renderer.h"
#include "printing/report_request.h"
#include "tests/support/long_names.h"
#include "tests/support/registered_day.h"

namespace registered_day_archive {

using namespace dispensing::archive;

const QString kInsuredSaleType = QStringLiteral("خدمات درماني -كاركنان دولت");
const QString kProducer = QStringLiteral("داروپخش");
// The supplier the purchase of the day is registered from (tests/support/registered_sales.h).
const QString kSupplier = testsupport::kLongSupplierName;

// The report a request opens, rendered as the viewer renders it; no layout when no
// request table names one.
struct Rendered {
  const printing::ReportLayout* layout = nullptr;
  printing::ReportDocument doc;
};
Rendered Render(db::Connection& conn, const printing::ReportRequest& request, db::Dataset* dataset) {
  const printing::RequestRule* rule = nullptr;
  for (const printing::RequestTable* table : printing::AllRequestTables())
    if (!rule) rule = table->match(request);
  Rendered r;
  r.layout = rule ? printing::Reports().find(rule->layout) : nullptr;
  if (r.layout) r.doc = printing::RenderReport(*r.layout, printing::LoadReportData(*r.layout, request, dataset, &conn));
  return r;
}

// A grouped report as it prints beside testsupport::PrintedReport: each group's heading
// ("group ...") and its subtotals ("subtotal COLUMN value"), in the printed order.
QStringList GroupsPrinted(db::Connection& conn, const printing::ReportRequest& request, db::Dataset* dataset) {
  const Rendered r = Render(conn, request, dataset);
  if (!r.layout) return {QStringLiteral("no layout")};
  const printing::ReportLayout* layout = r.layout;
  const printing::ReportDocument& doc = r.doc;
  QStringList out;
  for (const printing::ReportPage& page : doc.pages)
    for (const printing::ReportText& t : page.texts) {
      if (t.role == printing::ReportText::GroupHeader) out << QStringLiteral("group ") + t.text;
      if (t.role == printing::ReportText::Subtotal && t.column >= 0)
        out << QStringLiteral("subtotal %1 %2").arg(layout->columns[t.column].column, t.text);
    }
  return out;
}

// The column headings a report prints on its first page.
QStringList HeadingsPrinted(db::Connection& conn, const printing::ReportRequest& request, db::Dataset* dataset) {
  const Rendered r = Render(conn, request, dataset);
  if (!r.layout) return {QStringLiteral("no layout")};
  QStringList out;
  if (r.doc.pages.isEmpty()) return out;
  for (const printing::ReportText& t : r.doc.pages.front().texts)
    if (t.role == printing::ReportText::ColumnHeader) out << QStringLiteral("heading ") + t.text;
  return out;
}

class RegisteredDayArchive : public testsupport::RegisteredDayTest {
 protected:
  ReportStamp stamp() const { return {testsupport::kDayPharmacyName, testsupport::kDayOperatorName, day.date}; }

  // The archive as F4 opens it on the day: the day's prescriptions in time order.
  ArchiveConditions dayList() const { return DayConditions(day.date); }
  void openList(db::Dataset& ds) {
    const ArchiveConditions c = dayList();
    ds.setSql(ArchiveListSql(c));
    for (const auto& [name, value] : c.values) ds.bind(name, value);
    ds.open();
  }

  // The reports panel's request, with the radio buttons and the check box as they start
  // (Persian chosen where the panel offers a language, drugs for the orders).
  printing::ReportRequest panelRequest(const QString& code, bool persian = true) {
    printing::ReportRequest r;
    r.code(QStringLiteral("Form29.Edit193"), code);
    r.option(QStringLiteral("Form29.RadioButton5"), !persian)
        .option(QStringLiteral("Form29.RadioButton6"), persian)
        .option(QStringLiteral("Form29.RadioButton9"), !persian)
        .option(QStringLiteral("Form29.RadioButton10"), persian)
        .option(QStringLiteral("Form29.RadioButton13"), true)
        .option(QStringLiteral("Form29.RadioButton14"), false)
        .option(QStringLiteral("Form29.CheckBox20"), false);
    r.shown(QStringLiteral("Form1.Panel3"), false);
    r.owner(testsupport::kDayOperator);
    r.connection(&conn());
    return r;
  }

  // F1 and the three summaries: printed from the archive's list.
  QStringList listReport(const QString& code, const QStringList& columns) {
    db::Dataset list(&conn());
    openList(list);
    printing::ReportRequest r = panelRequest(code);
    r.data(QStringLiteral("Form29.ADOQuery9"), &list)
        .header(QStringLiteral("CPRIN2"), PrescriptionListHeader(stamp(), QString(), QString()));
    return testsupport::PrintedReport(conn(), r, &list, columns) + GroupsPrinted(conn(), r, &list);
  }

  // F2 ("B") and F3 ("H"): the sale lines of the day.
  QStringList periodReport(const QString& code, bool persian, bool barcode, const QStringList& columns) {
    const ReportPeriod period = CheckReportPeriod(day.date, day.date);
    EXPECT_TRUE(period.ok()) << period.error.toStdString();
    db::Dataset lines(&conn());
    lines.setSql(PeriodSalesSql());
    lines.bind(QStringLiteral(":from"), period.from);
    lines.bind(QStringLiteral(":to"), period.to);
    lines.open();
    printing::ReportRequest r = panelRequest(code, persian);
    r.option(QStringLiteral("Form29.CheckBox20"), barcode).shown(QStringLiteral("Form1.Panel3"), barcode);
    r.data(QStringLiteral("Form29.ADOQuery8"), &lines).header(QStringLiteral("CPRIN3"), PeriodHeader(stamp(), period));
    return testsupport::PrintedReport(conn(), r, &lines, columns) + GroupsPrinted(conn(), r, &lines);
  }

  // F4 ("P") and F5 ("Q"): the layouts choose the goods below their minimum themselves.
  QStringList orderReport(const QString& code) {
    db::Dataset header(&conn());
    header.setSql(OrderHeaderSql());
    const QVariantMap values = OrderHeader(stamp());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
      header.bind(QLatin1Char(':') + it.key().toLower(), it.value());
    header.open();
    printing::ReportRequest r = panelRequest(code);
    r.data(QStringLiteral("Form29.ADOQuery34"), &header);
    return testsupport::PrintedReport(conn(), r, &header, {"NAME1", "SUPPLY", "MINTOT"});
  }

  // F6 ("Y"): the last purchase and the consumption since, as of the day.
  QStringList consumptionReport() {
    db::Dataset rows(&conn());
    const QString sql = CounterOrderWithConsumptionSql();
    rows.setSql(sql);
    const QVariantMap values = OrderWithConsumptionValues(sql, day.date);
    for (auto it = values.cbegin(); it != values.cend(); ++it) rows.bind(it.key(), it.value());
    rows.open();
    printing::ReportRequest r = panelRequest(QStringLiteral("Y"));
    r.data(QStringLiteral("Form29.ADOQuery42"), &rows).header(QStringLiteral("APRIN12"), OrderHeader(stamp()));
    return testsupport::PrintedReport(conn(), r, &rows,
                                      {"COD1", "TARIKH", "NAMBER", "BUYUNI", "BUYTOT", "NUMEFR", "SALEDAY", "NAMBE1"}) +
           GroupsPrinted(conn(), r, &rows) + HeadingsPrinted(conn(), r, &rows);
  }

  // F11 over the day's list: count, payable, total and what the insured did not pay.
  QStringList archiveSums() {
    const ArchiveSums s = SumArchive(conn(), dayList());
    return {QStringLiteral("count %1 payable %2 total %3 difference %4")
                .arg(s.count)
                .arg(s.payable)
                .arg(s.total)
                .arg(s.difference)};
  }

  // F10: the chart's months of the day's year that have prescriptions.
  QStringList yearChart() {
    const std::optional<YearMonths> months = YearSales(conn(), day.date.left(4));
    if (!months) return {QStringLiteral("refused")};
    QStringList out;
    for (int m = 0; m < 12; ++m)
      if ((*months)[m]) out << QStringLiteral("month %1 %2").arg(m + 1).arg(*(*months)[m]);
    return out;
  }

  // «جستجوي کالا»: one item's card over the day.
  QStringList salesCard(qint64 goods) {
    const SalesCardSums s = SumSalesCard(conn(), {day.date, day.date, goods});
    return {QStringLiteral("sold %1 returned %2 net %3 amount %4 lines %5")
                .arg(s.sold.toString(), s.returned.toString(), s.net().toString())
                .arg(s.amount)
                .arg(s.lines)};
  }

  // The sales of one producer's goods over the day.
  QStringList producerSales() {
    const ProducerSales s = SumProducerSales(conn(), CheckReportPeriod(day.date, day.date), kProducer);
    QStringList out;
    for (const ProducerSalesRow& r : s.rows)
      out << QStringLiteral("%1 %2 %3").arg(r.name, r.count.toString()).arg(r.amount);
    out << QStringLiteral("total %1 %2").arg(s.count.toString()).arg(s.amount);
    return out;
  }

  // The insurer's claim of the day's prescriptions of a contract, by visit date.
  dispensing::claims::ClaimChoice claimOf(const QString& contract) const {
    dispensing::claims::ClaimChoice c;
    c.contract = contract;
    c.from = c.to = QString(day.date).remove(QLatin1Char('/'));
    return c;
  }

  // «چاپ گزارش بيمه», the fee paid by the insured ("A").
  QStringList claimReport(const QString& contract) {
    const dispensing::claims::ClaimChoice choice = claimOf(contract);
    dispensing::claims::NumberReportPages(conn(), choice);
    const dispensing::claims::ClaimCondition s = dispensing::claims::SelectionStatement(choice);
    db::Dataset rows(&conn());
    rows.setSql(s.where);
    for (auto it = s.values.begin(); it != s.values.end(); ++it) rows.bind(it.key(), it.value());
    rows.open();
    printing::ReportRequest r;
    r.code(QStringLiteral("Form29.Edit197"), QStringLiteral("A"))
        .data(QStringLiteral("Form29.ADOQuery26"), &rows)
        .header(QStringLiteral("CPRIN4"),
                dispensing::claims::InsuranceReportHeader(day.date, day.date, day.date, testsupport::kDayPharmacyName,
                                                          testsupport::kDayOperatorName, contract))
        .owner(testsupport::kDayOperator)
        .connection(&conn());
    for (const char* box : {"Form29.CheckBox22", "Form29.CheckBox23", "Form29.CheckBox24"})
      r.option(QLatin1String(box), false);
    return testsupport::PrintedReport(conn(), r, &rows, {"SHSAFE", "SHOMAR", "JAMBEM", "SAHMSA", "SAHMBE", "HAGHFA"});
  }

  // «چاپ فرم», the chosen contract's cover sheet ("Q"): the count and the sums.
  QStringList coverSheet(const QString& contract) {
    dispensing::claims::SheetHeading h;
    h.month = QStringLiteral("ارديبهشت");
    h.year = day.date.left(4);
    h.pharmacy = QStringLiteral("داروخانه");
    h.pharmacyCode = QStringLiteral("4455");
    h.reportFamily = QStringLiteral("KHADAMAT");
    const std::vector<dispensing::claims::SheetRow> rows =
        dispensing::claims::ChosenContractSheet(conn(), claimOf(contract), h, contract);
    const dispensing::claims::SheetRowsStatement s = dispensing::claims::SheetRowsQuery(rows);
    db::Dataset ds(&conn());
    ds.setSql(s.sql);
    for (auto it = s.values.begin(); it != s.values.end(); ++it) ds.bind(it.key(), it.value());
    ds.open();
    printing::ReportRequest r;
    r.code(QStringLiteral("Form139.Edit7"), QStringLiteral("Q"))
        .data(QStringLiteral("Form139.ADOQuery3"), &ds)
        .header(QStringLiteral("PCARTSALAMATpzeshk1"), dispensing::claims::LoadPharmacyData(conn()))
        .owner(testsupport::kDayOperator)
        .connection(&conn());
    return testsupport::PrintedReport(conn(), r, &ds, {"B1", "B2", "B4", "B5"});
  }

  QStringList saleTypeSums(const QString& contract) {
    const dispensing::claims::SheetSums s = dispensing::claims::SumSaleType(conn(), claimOf(contract));
    return {QStringLiteral("count %1 organisation %2 insured %3 total %4")
                .arg(s.count)
                .arg(s.organisation)
                .arg(s.insured)
                .arg(s.total)};
  }
};

TEST_P(RegisteredDayArchive, EveryArchiveAndClaimFigureReadsTheDayNetOfItsReturn) {
  // The goods card's minimum, as the goods screen keeps it, so that both items are
  // below it for the order reports; the producer for the producer's sales.
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"MINTOT\" = 20 WHERE \"COD1\" IN (?, ?)"),
              {day.acetaminophen, day.amoxicillin});
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"PRODUC\" = ? WHERE \"COD1\" = ?"), {kProducer, day.acetaminophen});
  const QString cash = QStringLiteral("نسخه آزاد");
  const QString back = QStringLiteral("مرجوعي100");
  const QStringList listColumns = {"SHOMAR", "NOEFRO", "JAMTOT", "SAHMSA", "SAHMBE", "GHABEL"};
  const QStringList saleColumns = {"NUMFA", "NAME1", "NAMBER", "SALE", "SALTOT", "SAHMSA", "SAHMBE"};
  const QString acet = QString::number(day.acetaminophen);
  const QString amox = QString::number(day.amoxicillin);

  const struct {
    const char* report;
    std::function<QStringList()> read;
    QStringList expected;
  } cases[] = {
      // F11: 460,000 + 70,000 − 220,000 paid; 460,000 + 210,000 − 220,000 in all; the
      // difference is the organisation's 140,000.
      {"F11 sum of the list", [this] { return archiveSums(); },
       {"count 3 payable 310000 total 450000 difference 140000"}},
      // F10: the month of the day holds the net total.
      {"F10 yearly chart", [this] { return yearChart(); }, {"month 2 450000"}},
      // F1: the return's row negated; the totals net.
      {"F1 list of prescriptions", [&] { return listReport(QStringLiteral("A"), listColumns); },
       {"layout C/C-F1", QStringLiteral("row: 1 %1 460,000 0 0 460,000").arg(cash),
        QStringLiteral("row: 2 %1 210,000 140,000 60,000 70,000").arg(kInsuredSaleType),
        QStringLiteral("row: 3 %1 -220,000 0 0 -220,000").arg(back), "total JAMTOT 450,000",
        "total SAHMSA 140,000", "total SAHMBE 60,000", "total GHABEL 310,000"}},
      // The summaries: by sale type, then the whole list.
      {"summary of prescriptions", [&] { return listReport(QStringLiteral("AA"), listColumns); },
       {"layout C/K1-EN", QStringLiteral("row: 1 %1 460,000 0 0 460,000").arg(cash),
        QStringLiteral("row: 2 %1 210,000 140,000 60,000 70,000").arg(kInsuredSaleType),
        QStringLiteral("row: 3 %1 -220,000 0 0 -220,000").arg(back), "total JAMTOT 450,000",
        "total SAHMSA 140,000", "total SAHMBE 60,000", "total GHABEL 310,000", "group " + cash,
        "subtotal JAMTOT 460,000", "subtotal SAHMSA 0", "subtotal SAHMBE 0", "subtotal GHABEL 460,000",
        "group " + kInsuredSaleType, "subtotal JAMTOT 210,000", "subtotal SAHMSA 140,000", "subtotal SAHMBE 60,000",
        "subtotal GHABEL 70,000", "group " + back, "subtotal JAMTOT -220,000", "subtotal SAHMSA 0",
        "subtotal SAHMBE 0", "subtotal GHABEL -220,000"}},
      {"compounded prescriptions", [&] { return listReport(QStringLiteral("AAB"), listColumns); },
       {"layout C/K2-EN", QStringLiteral("row: 1 %1 460,000 0 0 460,000").arg(cash),
        QStringLiteral("row: 2 %1 210,000 140,000 60,000 70,000").arg(kInsuredSaleType),
        QStringLiteral("row: 3 %1 -220,000 0 0 -220,000").arg(back), "total JAMTOT 450,000",
        "total SAHMSA 140,000", "total SAHMBE 60,000", "total GHABEL 310,000"}},
      {"goods in prescriptions", [&] { return listReport(QStringLiteral("AAF"), {"SHOMAR", "JAMBAH"}); },
       {"layout C/K3-EN", "row: 1 450,000", "row: 2 200,000", "row: 3 -200,000", "total JAMBAH 450,000"}},
      // F3: every sale line; the return's count and amount negated, its unit price kept.
      {"F3 sales", [&] { return periodReport(QStringLiteral("H"), true, false, saleColumns); },
       {"layout C/D-F2", "row: 1 ACETAMINOPHEN 2 200,000 400,000 0 0",
        "row: 1 AMOXICILLIN 1 50,000 50,000 0 0", "row: 2 ACETAMINOPHEN 1 200,000 200,000 140,000 60,000",
        "row: 3 ACETAMINOPHEN -1 200,000 -200,000 0 0", "total NAMBER 3", "total SALTOT 450,000",
        "total SAHMSA 140,000", "total SAHMBE 60,000"}},
      // F2: the same lines by sale type.
      {"F2 sales by sale type", [&] { return periodReport(QStringLiteral("B"), true, false, saleColumns); },
       {"layout C/D-F1", "row: 1 ACETAMINOPHEN 2 200,000 400,000 0 0",
        "row: 1 AMOXICILLIN 1 50,000 50,000 0 0", "row: 2 ACETAMINOPHEN 1 200,000 200,000 140,000 60,000",
        "row: 3 ACETAMINOPHEN -1 200,000 -200,000 0 0", "total NAMBER 3", "total SALTOT 450,000",
        "total SAHMSA 140,000", "total SAHMBE 60,000", "group " + cash, "subtotal NAMBER 3",
        "subtotal SALTOT 450,000", "subtotal SAHMSA 0", "subtotal SAHMBE 0", "group " + kInsuredSaleType,
        "subtotal NAMBER 1", "subtotal SALTOT 200,000", "subtotal SAHMSA 140,000", "subtotal SAHMBE 60,000",
        "group " + back, "subtotal NAMBER -1", "subtotal SALTOT -200,000", "subtotal SAHMSA 0",
        "subtotal SAHMBE 0"}},
      // F3 with the barcode box: by goods code, ACETAMINOPHEN 2 + 1 − 1.
      {"F3 sales by goods code",
       [&] { return periodReport(QStringLiteral("H"), true, true, {"NAME1", "NAMBER", "SALTOT"}); },
       {"layout C/D-EN2BARCOD", "row: ACETAMINOPHEN 2 400,000", "row: AMOXICILLIN 1 50,000",
        "row: ACETAMINOPHEN 1 200,000", "row: ACETAMINOPHEN -1 -200,000", "total NAMBER 3", "total SALTOT 450,000",
        "group " + acet, "subtotal NAMBER 2", "subtotal SALTOT 400,000", "group " + amox, "subtotal NAMBER 1",
        "subtotal SALTOT 50,000"}},
      // F4 and F5: stock 12 − 2 − 1 + 1 − 3 + 1 = 8 and 10 − 1 − 2 = 7, both below 20.
      {"F4 goods request", [&] { return orderReport(QStringLiteral("P")); },
       {"layout C/I-EN1", "row: ACETAMINOPHEN 8 20", "row: AMOXICILLIN 7 20"}},
      {"F5 purchase order", [&] { return orderReport(QStringLiteral("Q")); },
       {"layout C/J-EN1", "row: ACETAMINOPHEN 8 20", "row: AMOXICILLIN 7 20"}},
      // F6: the priced purchase line before the bonus line; sold 2 + 1 − 1 and 1 at the
      // counter (the ward's sheets are the hospital's); the purchase line's supplier under
      // its own heading.
      {"F6 order with last purchase and consumption", [this] { return consumptionReport(); },
       {"layout C/K-EN1", "row: " + acet + " 1404/02/10 10 150,000 1,500,000 " + kSupplier + " 1404/02/10 2",
        "row: " + amox + " 1404/02/10 10 40,000 400,000 " + kSupplier + " 1404/02/10 1", "total NAMBE1 3",
        "group " + acet, "subtotal NAMBE1 2", "group " + amox, "subtotal NAMBE1 1", QStringLiteral("heading کد کالا"),
        QStringLiteral("heading تاريخ آخرين خريد"), QStringLiteral("heading تعداد آخرين خريد"),
        QStringLiteral("heading بهاء خريد واحد"), QStringLiteral("heading بهاء خريد کل"),
        QStringLiteral("heading فروشنده"), QStringLiteral("heading مقدار فروش")}},
      // The sales card: the sales' lines, the return's apart, the amount net.
      {"sales card of ACETAMINOPHEN", [this] { return salesCard(day.acetaminophen); },
       {"sold 3 returned 1 net 2 amount 400000 lines 3"}},
      {"sales card of AMOXICILLIN", [this] { return salesCard(day.amoxicillin); },
       {"sold 1 returned 0 net 1 amount 50000 lines 1"}},
      {"producer's sales", [this] { return producerSales(); }, {"ACETAMINOPHEN 2 400000", "total 2 400000"}},
      // The insurer's claim: the insured sale alone (page 1); the return is no claim.
      {"claim report", [&] { return claimReport(kInsuredSaleType); },
       {"layout C/Z-EN1", "row: 1 2 200,000 140,000 60,000 10,000", "total JAMBEM 200,000", "total SAHMSA 140,000",
        "total SAHMBE 60,000", "total HAGHFA 10,000"}},
      {"claim sums of the contract", [&] { return saleTypeSums(kInsuredSaleType); },
       {"count 1 organisation 140000 insured 60000 total 200000"}},
      {"cover sheet of the contract", [&] { return coverSheet(kInsuredSaleType); },
       {"layout C/Tsayer", "row: 1 140,000 60,000 200,000", "total B2 140,000", "total B4 60,000",
        "total B5 200,000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    EXPECT_EQ(c.read().join(u'\n').toStdString(), c.expected.join(u'\n').toStdString());
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisteredDayArchive, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace registered_day_archive
