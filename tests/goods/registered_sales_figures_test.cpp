// The goods calculations read from prescriptions the program itself registered: the
// lines entered as the dispensing screen enters them and the prescriptions registered by
// the service its F1 calls.  No prescription row is written here by hand; the technical
// fees and the best and worst sellers are compared with the prescriptions registered.
#include <gtest/gtest.h>

#include "tests/support/goods_rows.h"
#include "app/core/app_schema.h"
#include "common/core/money.h"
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
#include "goods/core/sales_figures.h"
#include "tests/support/long_names.h"
#include "tests/support/test_db.h"

namespace registered_sales_figures {

const QString kInsuredSale = QStringLiteral("خدمات درماني -كاركنان دولت");
const QString kOperator = testsupport::kLongOperatorName;
// The operator id under which dispense() both adds the line and registers the prescription.
constexpr qint64 kOwner = 7;

// Sets up fee settings and one goods item on each database, then lets dispense() produce the
// prescriptions that the sales figures are compared with.
class RegisteredSalesFigures : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), dispensing::header::DispensingHeaderMigrations()});
  }

  void SetUp() override {
    DatabaseTest::SetUp();
    // A skip or failure raised in the base SetUp ends only that function, so it is tested again
    // here before the connection is used.
    if (HasFailure() || IsSkipped()) return;
    using dispensing::header::FeeSetting;
    dispensing::header::FeeSettings s;
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"},   {FeeSetting::kDR1, "100000"},      {FeeSetting::kKAMTAR, "5000"},
        {FeeSetting::kBESHTA, "10000"},    {FeeSetting::kHAGHT, "7000"},      {FeeSetting::k1MEGHD, "100000"},
        {FeeSetting::kDR2, "100000"},      {FeeSetting::k1KAMTA, "6000"},     {FeeSetting::k1BESHT, "12000"},
        {FeeSetting::kKAMTARKHAS, "3000"}, {FeeSetting::kBESHTAKHAS, "6000"}, {FeeSetting::k1KAMTAKHAS, "100000"},
        {FeeSetting::kCAFOTC, "0.1"},      {FeeSetting::kOTC, "50000"},       {FeeSetting::kCAHGFN, "0"},
        {FeeSetting::kB39, "0"}};
    for (const auto& [k, v] : values) s.set(k, QString::fromLatin1(v));
    // An empty text means the settings were stored; a refusal would show its message as the
    // difference.
    ASSERT_EQ(dispensing::header::StoreFeeSettings(conn(), s), QString());
    // The new item's COD1 is kept for the lines and for the sellers check. Its stock of 100 covers
    // the 4 + 2 + 1 + 3 = 10 units the test dispenses.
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
    dispensing::LineDraft d;
    d.cod1 = QString::number(amoxi);
    d.name1 = QStringLiteral("AMOXI");
    // The three prices are equal, which is why the price difference further down is 0.
    d.sale1 = d.shownApproved = d.unitPrice = QStringLiteral("20000");
    d.goodsCondition = d.mark = dispensing::kInsured;
    d.grohka = QStringLiteral("دارو");
    d.saleType = saleType;
    d.count = QString::fromLatin1(count);
    // The draft carries amounts already worked out, so they are computed here as texts: a count of
    // 4 gives 4 × 20,000 = 80,000.
    const common::Rials total = common::MultiplyHalfEven(*dispensing::ParseLineCount(d.count), 20000);
    d.lineTotal = d.approvedTotal = dispensing::AmountText(total);
    d.priceDifference = d.similarAmount = QStringLiteral("0");
    // Of 80,000 the organisation bears 56,000 and the insured 24,000; the header's insured
    // percentage of 30 must stay the complement of this 70.
    const common::ShareSplit s = common::SplitByPercent(total, common::Percent::Whole(70));
    d.orgShare = dispensing::AmountText(s.organisation);
    d.insuredShare = dispensing::AmountText(s.insured);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(dispensing::AddLine(conn(), {kOwner, kOperator}, d, {}).status, dispensing::AddLineStatus::Added);

    dispensing::header::RegistrationHeader h;
    // The header lists no lines itself; it names the same operator under which the line was added
    // just before, so the line has to come first.
    h.operatorId = kOwner;
    h.operatorName = kOperator;
    h.date = date;
    h.time = QStringLiteral("10:00:00");
    h.saleType = saleType;
    h.feePayer = dispensing::header::payer::kInsured;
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

  // Reads one figure of a registered header by its key. The column name is put into the SQL text
  // because an identifier cannot be bound, so callers pass literal names; the key is bound.
  qint64 header(qint64 key, const char* column) {
    return conn()
        .scalar(QStringLiteral("SELECT \"%1\" FROM \"C2\" WHERE \"NUMFA\" = ?").arg(QLatin1String(column)), {key})
        .toLongLong();
  }


  qint64 amoxi = 0;
};

// Three prescriptions in the period and one after it: the fees are the three's, and the
// item sold heads the best sellers with the count they dispensed.
TEST_P(RegisteredSalesFigures, FeesAndSellersAreThoseOfThePrescriptionsRegistered) {
  const qint64 a = dispense(kInsuredSale, "4", "1405/09/10");
  const qint64 b = dispense(kInsuredSale, "2", "1405/09/20");
  // Dated on the period's last day, so the expected figures also require the end date to be
  // included.
  const qint64 c = dispense(kInsuredSale, "1", "1405/09/30");
  // One day past the period: were it counted, the item's count would be 10 instead of 7 and the
  // fees would be higher.
  dispense(kInsuredSale, "3", "1405/10/01");
  const goods::Period period = goods::CheckPeriod(QStringLiteral("1405/09/01"), QStringLiteral("1405/09/30"));
  // The expected sum is read from the stored headers, so the test does not depend on how the fee
  // settings turn into a fee.
  const common::Rials fees = header(a, "HAGHFA") + header(b, "HAGHFA") + header(c, "HAGHFA");
  // Without this, a registration that stored no fees would let the comparison below pass as 0
  // against 0.
  ASSERT_GT(fees, 0);
  EXPECT_EQ(goods::TechnicalFees(conn(), period), std::optional<common::Rials>(fees));
  // With a single item sold, both orders must give the same one row, although five are asked for.
  for (bool best : {true, false}) {
    const goods::SellerList sellers = goods::ListSellers(conn(), QStringLiteral("5"), period, QString(), best);
    ASSERT_TRUE(sellers.error.isEmpty()) << sellers.error.toStdString();
    ASSERT_EQ(sellers.rows.size(), 1);
    EXPECT_EQ(sellers.rows[0].cod1, amoxi);
    // 4 + 2 + 1 from the three prescriptions in the period.
    EXPECT_EQ(sellers.rows[0].count, common::Quantity::Whole(7));
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, RegisteredSalesFigures, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace registered_sales_figures
