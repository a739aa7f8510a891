// The clinic's pharmacy-costs report read from prescriptions the program itself
// registered: the lines entered as the dispensing screen enters them and the
// prescriptions registered by the service its F1 calls.  No prescription row is written
// here by hand; the printed totals are compared with the prescriptions registered.
#include <gtest/gtest.h>

#include "tests/support/goods_rows.h"
#include "app/core/app_schema.h"
#include "clinic/core/reception_reports.h"
#include "clinic/core/schema.h"
#include "common/core/money.h"
#include "db/dataset.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/line_checks.h"
#include "dispensing/core/line_store.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/registration.h"
#include "goods/core/goods_schema.h"
#include "printing/migrations.h"
#include "printing/report_data.h"
#include "printing/report_layout.h"
#include "printing/report_renderer.h"
#include "printing/report_request.h"
#include "tests/support/long_names.h"
#include "tests/support/test_db.h"

namespace registered_pharmacy_costs {

// Registers prescriptions through the dispensing functions and checks that the clinic's
// pharmacy-costs report prints their totals. SetUp stores the fee settings and one goods row;
// dispense then adds a working line for the operator and registers it under a header, returning
// the prescription's number. The test selects a period, loads and renders the report layout, and
// compares the printed totals with amounts read from the registered C2 headers. The order matters:
// fees and goods must exist before the first line, and a line must be added before its
// registration.
const QString kInsuredSale = QStringLiteral("خدمات درماني -كاركنان دولت");
const QString kReturn100 = QStringLiteral("مرجوعي100");
const QString kOperator = testsupport::kLongOperatorName;
constexpr qint64 kOwner = 7;

class RegisteredPharmacyCosts : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    // The test crosses goods, dispensing, prescription headers, printing and the clinic, so the
    // tables of all these modules have to be created.
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), printing::PrintingMigrations(),
                                 goods::GoodsMigrations(), dispensing::DispensingMigrations(),
                                 dispensing::header::DispensingHeaderMigrations(), clinic::ClinicMigrations()});
  }

  void SetUp() override {
    DatabaseTest::SetUp();
    // A failure or skip inside the base SetUp only returns from that function, so without this
    // check the code below would go on without a usable database.
    if (HasFailure() || IsSkipped()) return;
    using dispensing::header::FeeSetting;
    dispensing::header::FeeSettings s;
    // The fees take part in the payable amounts, but the test reads those back from the registered
    // headers, so no expected payable figure has to be altered along with a value here.
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"},   {FeeSetting::kDR1, "100000"},      {FeeSetting::kKAMTAR, "5000"},
        {FeeSetting::kBESHTA, "10000"},    {FeeSetting::kHAGHT, "7000"},      {FeeSetting::k1MEGHD, "100000"},
        {FeeSetting::kDR2, "100000"},      {FeeSetting::k1KAMTA, "6000"},     {FeeSetting::k1BESHT, "12000"},
        {FeeSetting::kKAMTARKHAS, "3000"}, {FeeSetting::kBESHTAKHAS, "6000"}, {FeeSetting::k1KAMTAKHAS, "100000"},
        {FeeSetting::kCAFOTC, "0.1"},      {FeeSetting::kOTC, "50000"},       {FeeSetting::kCAHGFN, "0"},
        {FeeSetting::kB39, "0"}};
    for (const auto& [k, v] : values) s.set(k, QString::fromLatin1(v));
    ASSERT_EQ(dispensing::header::StoreFeeSettings(conn(), s), QString());
    // SALE1 must stay equal to the 20000 that dispense writes into its draft and multiplies by;
    // change the two together.
    amoxi = testsupport::InsertGoods(conn(),
                          {{"NAME1", "AMOXI"}, {"FORM", "TAB"}, {"DOZ", "500"}, {"GROHKA", QStringLiteral("دارو")},
                           {"USABLE", goods::kUsableYes}, {"ARTICL", dispensing::kInsured}, {"SALE1", 20000},
                           {"SUPDRU", "100"}, {"SUPPLY", "100"}, {"DRTOTA", "100"}},
                          QStringLiteral("COD1"))
                .toLongLong();
  }

  // One covered line entered as the line panel enters it (the organisation's 70 %), then
  // the prescription registered as F1 registers it; its key.
  qint64 dispense(const QString& saleType, const char* count, const QString& date) {
    // The draft carries finished amounts, as a screen would send them, so the total and both
    // shares are worked out here first. The sale type has to be the same in the line and in the
    // header below.
    dispensing::LineDraft d;
    d.cod1 = QString::number(amoxi);
    d.name1 = QStringLiteral("AMOXI");
    // The sale, approved and unit prices are equal, which is why the price difference further down
    // is zero.
    d.sale1 = d.shownApproved = d.unitPrice = QStringLiteral("20000");
    d.goodsCondition = d.mark = dispensing::kInsured;
    d.grohka = QStringLiteral("دارو");
    d.saleType = saleType;
    d.count = QString::fromLatin1(count);
    // The parsed count is dereferenced unchecked, so callers must pass a valid number. A count of
    // 4 gives 4 × 20000 = 80000.
    const common::Rials total = common::MultiplyHalfEven(*dispensing::ParseLineCount(d.count), 20000);
    d.lineTotal = d.approvedTotal = dispensing::AmountText(total);
    d.priceDifference = d.similarAmount = QStringLiteral("0");
    // Of a total of 80000, the organisation takes 56000 and the insured person 24000.
    const common::ShareSplit s = common::SplitByPercent(total, common::Percent::Whole(70));
    d.orgShare = dispensing::AmountText(s.organisation);
    d.insuredShare = dispensing::AmountText(s.insured);
    // The line is filed under kOwner. The header below names no line, only the same operator, and
    // that is how the registration comes to its lines.
    EXPECT_EQ(dispensing::AddLine(conn(), {kOwner, kOperator}, d, {}).status, dispensing::AddLineStatus::Added);

    dispensing::header::RegistrationHeader h;
    h.operatorId = kOwner;
    h.operatorName = kOperator;
    // The caller's date decides whether the report's period includes the prescription; the visit
    // and validity dates are the same for all of them.
    h.date = date;
    h.time = QStringLiteral("10:00:00");
    h.saleType = saleType;
    h.feePayer = dispensing::header::payer::kInsured;
    // The other side of the 70 percent used for the line; the two must add up to 100.
    h.insuredPercent = QStringLiteral("30");
    h.firstName = testsupport::kLongPatientGiven;
    h.familyName = testsupport::kLongPatientFamily;
    h.serialNumber = QStringLiteral("0012345679");
    h.pageNumber = QStringLiteral("3");
    h.visitDate = QStringLiteral("1403/08/18");
    h.validityDate = QStringLiteral("1403/08/30");
    h.councilPrefix = QStringLiteral("T");
    h.councilNumber = QStringLiteral("12345");
    h.physicianName = QStringLiteral("دکتر علي رضايي");
    h.pharmacyKind = dispensing::header::kPharmacyRegular;
    const dispensing::header::RegistrationResult r = dispensing::header::RegisterPrescription(conn(), h);
    EXPECT_TRUE(r.registered()) << r.message.toStdString();
    return r.number;
  }

  qint64 header(qint64 key, const char* column) {
    // Reads one amount of a registered prescription by its number. The column name is spliced in,
    // so it must be a literal; a missing row or a null reads as 0.
    return conn()
        .scalar(QStringLiteral("SELECT \"%1\" FROM \"C2\" WHERE \"NUMFA\" = ?").arg(QLatin1String(column)), {key})
        .toLongLong();
  }

  // The goods key, set by SetUp and used by dispense as the line's code.
  qint64 amoxi = 0;
};

// Three sales and a customer return in the period, one sale after it: the report lists
// the four, and its goods and payable totals are the sales' less the return's.
TEST_P(RegisteredPharmacyCosts, TotalsAreThoseOfThePrescriptionsRegisteredInThePeriod) {
  const qint64 a = dispense(kInsuredSale, "4", "1405/09/10");
  const qint64 b = dispense(kInsuredSale, "2", "1405/09/20");
  // This sale and the return fall on the last day of the period, so they are counted only if the
  // end date is included. The sale of 1405/10/01 is the very next day and must stay out.
  const qint64 c = dispense(kInsuredSale, "1", "1405/09/30");
  const qint64 back = dispense(kReturn100, "2", "1405/09/30");
  dispense(kInsuredSale, "3", "1405/10/01");

  clinic::ReportFilter f;
  f.from = QStringLiteral("1405/09/01");
  f.to = QStringLiteral("1405/09/30");
  EXPECT_EQ(clinic::PharmacyCostCount(conn(), f), 4);
  const clinic::ReportStatement st = clinic::SelectionStatement(clinic::ReportSelection::kPharmacyCosts, f);
  db::Dataset rows(&conn());
  rows.setSql(st.sql);
  for (const auto& [name, value] : st.values) rows.bind(name, value);
  rows.open();

  const printing::ReportLayout* layout = printing::Reports().find(QStringLiteral("P/DARNANGH34-1"));
  ASSERT_NE(layout, nullptr);
  printing::ReportRequest req;
  // The header tables are passed without values, since only the row count and the totals are
  // compared.
  for (const QString& table : layout->headerTables) req.header(table, {});
  const printing::ReportDocument doc =
      printing::RenderReport(*layout, printing::LoadReportData(*layout, req, &rows, &conn()));
  EXPECT_EQ(doc.rowCount, 4);
  const QStringList totals = doc.texts(-1, printing::ReportText::Total);
  // The return's header holds positive amounts, so it is subtracted here, as the report has to do.
  // The counts give 4 + 2 + 1 − 2 = 5, or 140000 − 40000 = 100000.
  const common::Rials goods = header(a, "JAMBAH") + header(b, "JAMBAH") + header(c, "JAMBAH") - header(back, "JAMBAH");
  const common::Rials payable = header(a, "GHABEL") + header(b, "GHABEL") + header(c, "GHABEL") - header(back, "GHABEL");
  // Pins the goods figure to a value worked out by hand, so that a wrong registration and a report
  // repeating it cannot agree unnoticed.
  ASSERT_EQ(goods, 5 * 20000);
  // Looks for the formatted amount among all printed totals; it does not tell which column printed
  // it.
  EXPECT_TRUE(totals.contains(common::FormatRials(goods))) << totals.join(u'|').toStdString();
  EXPECT_TRUE(totals.contains(common::FormatRials(payable))) << totals.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisteredPharmacyCosts, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace registered_pharmacy_costs
