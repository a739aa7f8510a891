// The health-information exchange's reading of prescriptions the program itself
// registered: the lines entered as the dispensing screen enters them and the
// prescriptions registered by the service its F1 calls.  No prescription row is written
// here by hand; what the exchange would send is compared with what was registered.
#include <gtest/gtest.h>

#include "app/core/app_schema.h"
#include "common/core/money.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/line_checks.h"
#include "dispensing/core/line_store.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/registration.h"
#include "eprescription/healthrecord/core/exchange_retrieval.h"
#include "tests/eprescription/healthrecord/exchange_fixture.h"
#include "tests/support/long_names.h"

namespace registered_exchange {

using common::Quantity;

// The prescription, the return and both ends of the retrieval range share this day, so the date
// can't be what keeps the return out.
const QString kDay = QStringLiteral("1403/08/20");
const QString kReturn100 = QStringLiteral("مرجوعي100");
const QString kOperator = testsupport::kLongOperatorName;
// The lines are entered under this id and registered under it too. It is the link between enter
// and dispense, since the registration header lists no lines.
constexpr qint64 kOwner = 7;

class RegisteredExchange : public testsupport::DatabaseTest {
 protected:
  // The fixture registers through the dispensing service, so the program's and the dispensing
  // module's tables are added to those the exchange needs.
  std::vector<db::Migration> migrations() const override {
    std::vector<db::Migration> all = exchangetest::ExchangeModules();
    for (auto* module : {&app::AppMigrations, &dispensing::DispensingMigrations})
      for (db::Migration& m : (*module)()) all.push_back(std::move(m));
    return all;
  }

  void SetUp() override {
    DatabaseTest::SetUp();
    // The base set-up may have skipped or failed the test, and a return from it does not end this
    // method, so the connection must not be used before this check.
    if (HasFailure() || IsSkipped()) return;
    using dispensing::header::FeeSetting;
    dispensing::header::FeeSettings s;
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kDR1, "100000"}, {FeeSetting::kKAMTAR, "5000"},
        {FeeSetting::kBESHTA, "10000"},  {FeeSetting::kHAGHT, "7000"}, {FeeSetting::kCAFOTC, "0.1"},
        {FeeSetting::kOTC, "50000"},     {FeeSetting::kCAHGFN, "0"},   {FeeSetting::kB39, "0"}};
    for (const auto& [k, v] : values) s.set(k, QString::fromLatin1(v));
    // An empty text means the settings were stored.
    ASSERT_EQ(dispensing::header::StoreFeeSettings(conn(), s), QString());
    // The shampoo is marked as outside insurance in the goods table as well, in agreement with the
    // mark its line gets in enter.
    amoxi = exchangetest::InsertGoods(conn(), QStringLiteral("10234"));
    shampoo = exchangetest::InsertGoods(conn(), QStringLiteral("20456"), dispensing::kNonInsured);
  }

  // A line as the line panel prices it: the organisation's 70 % of a covered line,
  // nothing of the insurer's on a line outside insurance.
  void enter(qint64 cod1, const QString& saleType, const char* count, common::Rials price, bool covered) {
    dispensing::LineDraft d;
    d.cod1 = QString::number(cod1);
    d.name1 = QStringLiteral("DRUG");
    // The sale, approved and unit prices are all the same, which is why the approved total below
    // equals the line total and the price difference is zero.
    d.sale1 = d.shownApproved = d.unitPrice = QString::number(price);
    d.goodsCondition = d.mark = covered ? dispensing::kInsured : dispensing::kNonInsured;
    d.grohka = QStringLiteral("دارو");
    d.saleType = saleType;
    d.count = QString::fromLatin1(count);
    // The count is dereferenced without a check, so callers must pass a text that ParseLineCount
    // accepts. A count of 4 at 20000 gives 80000.
    const common::Rials total = common::MultiplyHalfEven(*dispensing::ParseLineCount(d.count), price);
    d.lineTotal = d.approvedTotal = dispensing::AmountText(total);
    d.priceDifference = d.similarAmount = QStringLiteral("0");
    // Both shares start at zero, and a line outside insurance keeps them so. A covered total of
    // 80000 is split into 56000 for the organisation and 24000 for the insured.
    d.orgShare = d.insuredShare = QStringLiteral("0");
    if (covered) {
      const common::ShareSplit s = common::SplitByPercent(total, common::Percent::Whole(70));
      d.orgShare = dispensing::AmountText(s.organisation);
      d.insuredShare = dispensing::AmountText(s.insured);
    }
    EXPECT_EQ(dispensing::AddLine(conn(), {kOwner, kOperator}, d, {}).status, dispensing::AddLineStatus::Added);
  }

  // Registers the lines entered since the last registration and returns the prescription's number.
  // Call enter first for each prescription; lines entered too early would join the wrong one.
  qint64 dispense(const QString& saleType, const QString& time) {
    dispensing::header::RegistrationHeader h;
    h.operatorId = kOwner;
    h.operatorName = kOperator;
    h.date = kDay;
    h.time = time;
    h.saleType = saleType;
    h.feePayer = dispensing::header::payer::kInsured;
    // The insured's 30 percent is the complement of the organisation's 70 in enter; change both
    // together, or header and lines no longer agree.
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
    h.physicianSpecialty = QStringLiteral("عمومي");
    h.pharmacyKind = dispensing::header::kPharmacyRegular;
    const dispensing::header::RegistrationResult r = dispensing::header::RegisterPrescription(conn(), h);
    EXPECT_TRUE(r.registered()) << r.message.toStdString();
    return r.number;
  }

  QString header(qint64 number, const char* column) {
    // A column name can't be bound as a parameter, so it is put into the statement's text, and
    // callers pass literals. The number is bound.
    return conn()
        .scalar(QStringLiteral("SELECT \"%1\" FROM \"C2\" WHERE \"NUMFA\" = ?").arg(QLatin1String(column)), {number})
        .toString();
  }

  qint64 amoxi = 0, shampoo = 0;
};

// An insured prescription with a line outside insurance and a customer return,
// registered on one day: the exchange takes the insured prescription alone, with
// the header's figures as registered and its covered line only, whose count and shares
// are those entered.
TEST_P(RegisteredExchange, TheInsuredPrescriptionGoesAsRegisteredWithItsCoveredLines) {
  enter(amoxi, exchangetest::kInsuredSale, "4", 20000, true);
  enter(shampoo, exchangetest::kInsuredSale, "1", 616000, false);
  const qint64 insured = dispense(exchangetest::kInsuredSale, QStringLiteral("10:00:00"));
  enter(amoxi, kReturn100, "2", 20000, true);
  // The return's number is not kept, because the test only asks that it be absent from what is
  // retrieved.
  dispense(kReturn100, QStringLiteral("11:00:00"));

  namespace ex = eprescription::healthrecord::exchange;
  ex::RetrievalRange range;
  // Both ends of the range are inclusive: a range of one day finds the prescription of that day.
  // CheckRange returns a value only for a range it objects to.
  range.fromDate = range.toDate = kDay;
  ASSERT_FALSE(ex::CheckRange(range).has_value());
  ex::Retrieval found = ex::Retrieve(conn(), range);
  ASSERT_EQ(found.prescriptions.size(), 1u) << "the insured prescription only";
  // This refers into the retrieval, which must outlive it; LoadLines later fills the lines of this
  // same element.
  ex::ExchangePrescription& p = found.prescriptions[0];
  EXPECT_EQ(p.number, insured);
  EXPECT_EQ(p.date, kDay);
  EXPECT_EQ(p.time, QStringLiteral("10:00:00"));
  EXPECT_EQ(p.saleType, exchangetest::kInsuredSale);
  EXPECT_EQ(p.councilNumber, header(insured, "NUNZAM"));
  EXPECT_EQ(p.insuredNumber, QStringLiteral("0012345679"));
  EXPECT_EQ(p.pageNumber, QStringLiteral("3"));
  // The header's figures as registered: the covered goods (the shampoo left out), the fee
  // and the patient's share.
  EXPECT_EQ(p.total.toLongLong(), header(insured, "JAMBEM").toLongLong());
  // Only the covered line counts. With the shampoo's 616000 the total would be 696000 instead of
  // 80000.
  EXPECT_EQ(p.total.toLongLong(), 4 * 20000);
  EXPECT_EQ(p.technicalFee, header(insured, "HAGHFA"));
  // Comparing with the header alone would also pass if both held zero, so the fee must be above
  // zero as well.
  EXPECT_GT(p.technicalFee.toLongLong(), 0);
  EXPECT_EQ(p.patientShare, header(insured, "SAHMBE"));

  ex::LoadLines(conn(), p);
  ASSERT_EQ(p.lines.size(), 1u) << "the line outside insurance is not reported";
  const ex::ExchangeLine& l = p.lines[0];
  EXPECT_EQ(l.genericCode, QStringLiteral("10234"));
  // The count is compared as a quantity, not as text, so another stored spelling of 4 still
  // matches. The parse is checked first because the next line dereferences it.
  const auto count = Quantity::ParseStored(l.count);
  ASSERT_TRUE(count) << l.count.toStdString();
  EXPECT_EQ(*count, *Quantity::ParseStored(QStringLiteral("4")));
  EXPECT_EQ(l.total.toLongLong(), 80000);
  EXPECT_EQ(l.insurerShare.toLongLong(), 56000);
  EXPECT_EQ(l.patientShare.toLongLong(), 24000);
  // 56000 and 24000 make 80000, so the header's total holds goods only and the technical fee
  // stands beside it. A fee added to the total would break this sum.
  EXPECT_EQ(l.insurerShare.toLongLong() + l.patientShare.toLongLong(), p.total.toLongLong())
      << "the lines sent add up to the header's goods total";
}

// A parameterised test does not run until it is instantiated; this line runs it once for each
// database backend.
INSTANTIATE_TEST_SUITE_P(Backends, RegisteredExchange, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace registered_exchange
