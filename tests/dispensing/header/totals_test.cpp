#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/totals.h"

namespace {

using namespace dispensing::header;
using common::Rials;
using S = FeeSetting;

const QString kDrug = QStringLiteral("دارو");
const QString kCosmetic = QStringLiteral("لوازم آرايشي-بهداشتي");
const QString kInsurer = QStringLiteral("خدمات درماني -كاركنان دولت");

// Settings whose every value is told apart from the others.
FeeSettings BaseSettings() {
  const std::map<S, const char*> values = {
      {S::kMEGHDA, "100000"},    {S::kDR1, "300000"},        {S::kKAMTAR, "5000"},       {S::kBESHTA, "20000"},
      {S::kHAGHT, "10000"},      {S::k1MEGHD, "200000"},     {S::kDR2, "400000"},        {S::k1KAMTA, "7000"},
      {S::k1BESHT, "30000"},     {S::kKAMTARKHAS, "3000"},   {S::kBESHTAKHAS, "6000"},   {S::k1KAMTAKHAS, "150000"},
      {S::k1BESHTKHAS, "9000"},  {S::kCAHGFN, "0"},          {S::kCAFOTC, "0.5"},        {S::kOTC, "500"},
      {S::kB39, "0"},            {S::kB3, "11"},             {S::kB6, "12"},             {S::kB9, "13"},
      {S::kB12, "21"},           {S::kB15, "22"},            {S::kB33, "23"},            {S::kB18, "31"},
      {S::kB21, "32"},           {S::kB24, "33"},            {S::kB27, "41"},            {S::kB30, "42"},
      {S::kB36, "43"}};
  FeeSettings s;
  for (const auto& [k, v] : values) s.set(k, QString::fromLatin1(v));
  return s;
}

TotalsLine Drug(Rials total, QString mark = QString()) {
  TotalsLine l;
  l.group = kDrug;
  l.total = total;
  l.mark = mark;
  return l;
}

TotalsInput Input(std::vector<TotalsLine> lines, QString saleType = kInsurer) {
  TotalsInput in;
  in.lines = std::move(lines);
  in.saleType = saleType;
  in.feePayer = payer::kInsured;
  in.pharmacyKind = kPharmacyRegular;
  in.settings = BaseSettings();
  return in;
}

Totals Ok(const TotalsInput& in) {
  const TotalsResult r = ComputeTotals(in);
  EXPECT_TRUE(r.ok()) << r.error().message.toStdString();
  return r.ok() ? r.totals() : Totals{};
}

// ---- The fee of the amount thresholds ------------------------------------------------

struct FeeCase {
  const char* what;
  Rials drugSum;
  QString kind = kPharmacyRegular;
  bool night = false;
  std::map<S, const char*> changes = {};
  Rials fee = 0;
  FeeRule rule = FeeRule::kBelowThreshold;
  QString saleType = kInsurer;
  bool ceilingWaived = false;
};

TEST(TechnicalFee, ThresholdMode) {
  const QString allDay = kPharmacyAllDay, regular = kPharmacyRegular;
  const FeeCase cases[] = {
      // Three day bands: below 100000, 100000 to 300000, above 300000.
      {"day below", 99999, regular, false, {}, 5000, FeeRule::kBelowThreshold},
      {"day lower edge", 100000, regular, false, {}, 10000, FeeRule::kMiddle},
      {"day upper edge", 300000, regular, false, {}, 10000, FeeRule::kMiddle},
      {"day above", 300001, regular, false, {}, 20000, FeeRule::kAboveThreshold},
      {"no drug at all", 0, regular, false, {}, 5000, FeeRule::kBelowThreshold},
      // Two bands when the upper threshold equals the lower one.
      {"two bands below", 99999, regular, false, {{S::kDR1, "100000"}}, 5000, FeeRule::kBelowThreshold},
      {"two bands edge", 100000, regular, false, {{S::kDR1, "100000"}}, 20000, FeeRule::kAboveThreshold},
      // KAMTAR up to 100 is a percent of the drug sum, above 100 an amount.
      {"KAMTAR 100 is a percent", 50000, regular, false, {{S::kKAMTAR, "100"}}, 50000},
      {"KAMTAR 101 is an amount", 50000, regular, false, {{S::kKAMTAR, "101"}}, 101},
      {"5 % of 10 is 0.5, to the even 0", 10, regular, false, {{S::kKAMTAR, "5"}}, 0},
      {"5 % of 30 is 1.5, to 2", 30, regular, false, {{S::kKAMTAR, "5"}}, 2},
      {"5 % of 50 is 2.5, to 2", 50, regular, false, {{S::kKAMTAR, "5"}}, 2},
      // Night band of a 24-hour pharmacy: below 200000, 200000 to 400000, above.
      {"night below", 199999, allDay, true, {}, 7000, FeeRule::kBelowThreshold},
      {"night lower edge", 200000, allDay, true, {}, 11500, FeeRule::kMiddle},
      {"night upper edge", 400000, allDay, true, {}, 11500, FeeRule::kMiddle},
      {"night above", 400001, allDay, true, {}, 30000, FeeRule::kAboveThreshold},
      {"night middle of 3 adds 0.45, rounded away", 250000, allDay, true, {{S::kHAGHT, "3"}}, 3, FeeRule::kMiddle},
      {"night middle of 10 adds 1.5, to 2", 250000, allDay, true, {{S::kHAGHT, "10"}}, 12, FeeRule::kMiddle},
      {"night fee is an amount while KAMTAR is", 150000, allDay, true, {{S::k1KAMTA, "20"}}, 20},
      {"night fee is a percent while KAMTAR is", 150000, allDay, true,
       {{S::kKAMTAR, "10"}, {S::k1KAMTA, "20"}}, 30000},
      {"night two bands", 200000, allDay, true, {{S::kDR2, "200000"}}, 30000, FeeRule::kAboveThreshold},
      // The day band of a 24-hour pharmacy; its band count follows the night pair.
      {"24-hour pharmacy by day", 150000, allDay, false, {}, 10000, FeeRule::kMiddle},
      {"24-hour pharmacy by day, night pair equal", 150000, allDay, false, {{S::kDR2, "200000"}}, 20000,
       FeeRule::kAboveThreshold},
      // The night flag alone does not make a regular pharmacy charge the night fee.
      {"regular pharmacy at night", 150000, regular, true, {}, 10000, FeeRule::kMiddle},
      // The no-fee floor, in amount mode with B39 = 0 only.
      {"below the floor", 49999, regular, false, {{S::kCAHGFN, "50000"}}, 0, FeeRule::kNoFeeFloor},
      {"at the floor", 50000, regular, false, {{S::kCAHGFN, "50000"}}, 5000, FeeRule::kBelowThreshold},
      {"no floor with B39 = 2", 49999, regular, false, {{S::kCAHGFN, "50000"}, {S::kB39, "2"}}, 5000},
      {"empty B39 is 0", 49999, regular, false, {{S::kCAHGFN, "50000"}, {S::kB39, ""}}, 0, FeeRule::kNoFeeFloor},
      // Over the counter and full return: drug sum × CAFOTC up to the OTC ceiling.
      {"OTC factor over the ceiling", 1977, regular, false, {}, 500, FeeRule::kOtcCeiling, sale::kOtc},
      {"OTC factor with the ceiling waived", 1977, regular, false, {}, 988, FeeRule::kOtcFactor, sale::kOtc, true},
      {"OTC factor under the ceiling", 1977, regular, false, {{S::kOTC, "1000"}}, 988, FeeRule::kOtcFactor,
       sale::kOtc},
      {"OTC factor 0.1", 12345, regular, false, {{S::kCAFOTC, "0.1"}, {S::kOTC, "5000"}}, 1234,
       FeeRule::kOtcFactor, sale::kOtc},
      {"OTC factor ignores the floor", 1977, regular, false, {{S::kCAHGFN, "50000"}}, 500, FeeRule::kOtcCeiling,
       sale::kOtc},
      {"full return", 1977, regular, false, {}, 500, FeeRule::kOtcCeiling, sale::kFullReturn},
      {"OTC with B39 = 2 takes the thresholds", 1977, regular, false, {{S::kB39, "2"}}, 5000,
       FeeRule::kBelowThreshold, sale::kOtc},
      {"free prescription has no OTC factor", 1977, regular, false, {}, 5000, FeeRule::kBelowThreshold,
       sale::kFreePrescription},
  };
  for (const FeeCase& c : cases) {
    TotalsInput in = Input({Drug(c.drugSum)}, c.saleType);
    in.pharmacyKind = c.kind;
    in.nightFlag = c.night;
    in.otcCeilingWaived = c.ceilingWaived;
    for (const auto& [k, v] : c.changes) in.settings.set(k, QString::fromLatin1(v));
    const Totals t = Ok(in);
    EXPECT_EQ(t.fee, c.fee) << c.what;
    EXPECT_EQ(t.ruleFee, c.fee) << c.what;
    EXPECT_EQ(t.feeRule, c.rule) << c.what;
  }
}

TEST(TechnicalFee, DrugSumCountsDrugsOnlyAndLeavesStarredLinesOutOfAnOtcSale) {
  std::vector<TotalsLine> lines = {Drug(60000), Drug(50000, QStringLiteral("*")), Drug(1000, QStringLiteral("T"))};
  TotalsLine cream;
  cream.group = kCosmetic;
  cream.total = 70000;
  lines.push_back(cream);

  EXPECT_EQ(Ok(Input(lines)).drugSum, 111000);
  TotalsInput otc = Input(lines, sale::kOtc);
  otc.settings.set(S::kOTC, "1000000");
  const Totals t = Ok(otc);
  EXPECT_EQ(t.drugSum, 61000);
  EXPECT_EQ(t.fee, 30500);
  EXPECT_EQ(t.linesTotal, 181000);
}

// ---- The item-count table ------------------------------------------------------------

TEST(TechnicalFee, ItemCountMode) {
  const struct {
    int drugLines;
    QString saleType;
    QString kind;
    bool night;
    Rials fee;
    bool returnTakesOtcColumns = false;  // the variant of the share panel's recomputation
  } cases[] = {
      {0, kInsurer, kPharmacyRegular, false, 0},  // no drug line: no fee
      {1, kInsurer, kPharmacyRegular, false, 11},      {2, kInsurer, kPharmacyRegular, false, 12},
      {3, kInsurer, kPharmacyRegular, false, 13},      {7, kInsurer, kPharmacyRegular, false, 13},
      {1, kInsurer, kPharmacyAllDay, true, 21},        {2, kInsurer, kPharmacyAllDay, true, 22},
      {3, kInsurer, kPharmacyAllDay, true, 23},        {1, kInsurer, kPharmacyAllDay, false, 11},
      {1, kInsurer, kPharmacyRegular, true, 11},       {1, sale::kOtc, kPharmacyRegular, false, 31},
      {2, sale::kOtc, kPharmacyRegular, false, 32},    {4, sale::kOtc, kPharmacyRegular, false, 33},
      {1, sale::kOtc, kPharmacyAllDay, true, 41},      {2, sale::kOtc, kPharmacyAllDay, true, 42},
      {3, sale::kOtc, kPharmacyAllDay, true, 43},      {0, sale::kOtc, kPharmacyAllDay, true, 0},
      {1, sale::kFullReturn, kPharmacyRegular, false, 11},  // a return takes the prescription columns
      // ... unless the variant prices it like an over-the-counter sale, in all three rows.
      {1, sale::kFullReturn, kPharmacyRegular, false, 31, true},
      {2, sale::kFullReturn, kPharmacyRegular, false, 32, true},
      {5, sale::kFullReturn, kPharmacyRegular, false, 33, true},
      {2, sale::kFullReturn, kPharmacyAllDay, true, 42, true},
      {2, sale::kFullReturn, kPharmacyAllDay, false, 32, true},
      {2, kInsurer, kPharmacyRegular, false, 12, true},  // other sale types keep their columns
      {2, QStringLiteral("مرجوعي70"), kPharmacyRegular, false, 12, true},
  };
  for (const auto& c : cases) {
    std::vector<TotalsLine> lines;
    TotalsLine cream;
    cream.group = kCosmetic;
    cream.total = 90000;
    lines.push_back(cream);  // never counted
    for (int i = 0; i < c.drugLines; ++i) lines.push_back(Drug(1000, i == 0 ? QStringLiteral("*") : QString()));
    TotalsInput in = Input(lines, c.saleType);
    in.pharmacyKind = c.kind;
    in.nightFlag = c.night;
    in.returnTakesOtcColumns = c.returnTakesOtcColumns;
    in.settings.set(S::kB39, "1");
    in.settings.set(S::kCAHGFN, "999999");  // neither the floor nor the OTC factor applies here
    const Totals t = Ok(in);
    EXPECT_EQ(t.fee, c.fee) << c.drugLines << " lines, " << c.saleType.toStdString() << ", night " << c.night;
    EXPECT_EQ(t.feeRule, FeeRule::kItemCount);
    EXPECT_EQ(t.drugLineCount, c.drugLines);
  }
}

TEST(TechnicalFee, ItemCountModeReadsOnlyTheCellItUses) {
  TotalsInput in = Input({Drug(1000), Drug(1000)});
  FeeSettings only;
  only.set(S::kB39, "1");
  only.set(S::kB6, "12000");
  in.settings = only;  // thresholds, floor and the other cells empty
  EXPECT_EQ(Ok(in).fee, 12000);

  in.lines.push_back(Drug(1000));
  const TotalsResult r = ComputeTotals(in);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, TotalsErrorKind::kMissingSetting);
  EXPECT_EQ(r.error().setting, "B9");
}

// ---- Amount payable by fee payer -----------------------------------------------------

TEST(Payable, ByFeePayer) {
  // One drug of 100000 rials: the organisation 70000, the insured person 30000, a price
  // difference of 5000; the rules give the middle fee 10000; discount 2000.
  TotalsLine line = Drug(100000);
  line.organisationShare = 70000;
  line.insuredShare = 30000;
  line.priceDifference = 5000;
  const struct {
    const char* what;
    QString payer;
    QString percent;
    Rials drugSum;
    Rials fee, insuredFeePart, payable;
  } cases[] = {
      {"insured pays the fee", payer::kInsured, "", 100000, 10000, 0, 43000},
      {"organisation below its threshold", payer::kOrganisation, "", 100000, 3000, 0, 33000},
      {"organisation from its threshold", payer::kOrganisation, "", 150000, 6000, 0, 33000},
      {"shared 30 %", payer::kShared, "30", 100000, 10000, 3000, 36000},
      {"shared 12.5 %", payer::kShared, "12.5", 100000, 10000, 1250, 34250},
      {"shared without a percent counts 1 %", payer::kShared, "", 100000, 10000, 100, 33100},
  };
  for (const auto& c : cases) {
    TotalsLine l = line;
    l.total = c.drugSum;
    l.organisationShare = c.drugSum - 30000;
    TotalsInput in = Input({l});
    in.feePayer = c.payer;
    in.insuredPercent = c.percent;
    in.discount = 2000;
    const Totals t = Ok(in);
    EXPECT_EQ(t.fee, c.fee) << c.what;
    EXPECT_EQ(t.ruleFee, 10000) << c.what;
    EXPECT_EQ(t.insuredFeePart, c.insuredFeePart) << c.what;
    EXPECT_EQ(t.payable, c.payable) << c.what;
    // The grand total keeps the fee of the rules, whoever pays it.
    EXPECT_EQ(t.grandTotal, c.drugSum + 5000 + 10000 - 2000) << c.what;
    EXPECT_EQ(t.sharesTotal, c.drugSum) << c.what;
    EXPECT_EQ(t.outsideShares, 0) << c.what;
    EXPECT_EQ(t.discount, 2000) << c.what;
  }
}

TEST(Payable, OrganisationFeeOrTheKeptItemCountFee) {
  // The organisation pays the fee: its own fee replaces the rules' one, except in the
  // item-count mode of the variant, which keeps the item-count fee.
  const struct {
    const char* mode;
    bool keep;
    Rials fee;
  } cases[] = {{"1", false, 3000}, {"1", true, 12}, {"0", false, 3000}, {"0", true, 3000}};
  for (const auto& c : cases) {
    TotalsLine l1 = Drug(40000), l2 = Drug(50000);
    l1.organisationShare = 40000;
    l2.organisationShare = 50000;
    TotalsInput in = Input({l1, l2});
    in.feePayer = payer::kOrganisation;
    in.organisationKeepsItemCountFee = c.keep;
    in.settings.set(S::kB39, QLatin1String(c.mode));
    const Totals t = Ok(in);
    EXPECT_EQ(t.fee, c.fee) << "mode " << c.mode << ", kept " << c.keep;
    EXPECT_EQ(t.payable, 0) << "mode " << c.mode << ", kept " << c.keep;
  }
}

TEST(Payable, PrescriptionOverrideIsAppliedWholeOrNotAtAll) {
  TotalsLine line = Drug(100000);
  line.organisationShare = 70000;
  line.insuredShare = 30000;
  const Totals computed = Ok(Input({line}));
  const auto over = OverrideTotals(computed, "7000", "150000");
  ASSERT_TRUE(std::holds_alternative<Totals>(over));
  EXPECT_EQ(std::get<Totals>(over).fee, 7000);
  EXPECT_EQ(std::get<Totals>(over).grandTotal, 150000);
  EXPECT_EQ(std::get<Totals>(over).payable, 37000);
  // Beyond 32 bits.
  EXPECT_EQ(std::get<Totals>(OverrideTotals(computed, "3000000000", "")).payable, 3000030000);
  EXPECT_EQ(std::get<Totals>(OverrideTotals(computed, "", "")).grandTotal, computed.grandTotal);
  EXPECT_EQ(std::get<Totals>(OverrideTotals(computed, "", "")).payable, 30000);
  for (const char* bad : {"7a", "-5", "1.5"})
    EXPECT_TRUE(std::holds_alternative<QString>(OverrideTotals(computed, QLatin1String(bad), "1"))) << bad;
}

TEST(Payable, SharedFeeOfZeroStaysZero) {
  TotalsLine line = Drug(40000);
  line.insuredShare = 40000;
  TotalsInput in = Input({line});
  in.feePayer = payer::kShared;
  in.insuredPercent = "30";
  in.settings.set(S::kCAHGFN, "50000");  // below the floor: no fee
  const Totals t = Ok(in);
  EXPECT_EQ(t.fee, 0);
  EXPECT_EQ(t.insuredFeePart, 0);
  EXPECT_EQ(t.payable, 40000);
}

TEST(Payable, SimilarDrugsAndAmountsOutsideTheShares) {
  // An insured sale: a drug of 100000 with shares 60000 / 20000 (20000 outside them) and a
  // similar drug of 25000 paid in full by the patient.
  TotalsLine drug = Drug(100000);
  drug.organisationShare = 60000;
  drug.insuredShare = 20000;
  TotalsLine similar = Drug(25000);
  similar.similarAmount = 25000;
  const Totals t = Ok(Input({drug, similar}));
  EXPECT_EQ(t.linesTotal, 125000);
  EXPECT_EQ(t.similarTotal, 25000);
  EXPECT_EQ(t.priceSum, 100000);
  EXPECT_EQ(t.drugSum, 125000);
  EXPECT_EQ(t.fee, 10000);
  EXPECT_EQ(t.outsideShares, 20000);
  EXPECT_EQ(t.payable, 20000 + 20000 + 10000);
  EXPECT_EQ(t.grandTotal, 125000 + 10000 - 25000);
  EXPECT_EQ(t.totalWithDifference, 125000);
}

TEST(Payable, AnInsuredSimilarLineKeepsBothSharesAndThePatientPaysTheInsuredShare) {
  // Two boxes of 582,500 marked "مشابه دارد" under an insurer: organisation 815,500,
  // insured 349,500, the whole line its similar amount; the fee 51,750.
  TotalsLine similar = Drug(1165000);
  similar.organisationShare = 815500;
  similar.insuredShare = 349500;
  similar.similarAmount = 1165000;
  TotalsInput in = Input({similar});
  in.settings.set(S::kBESHTA, "51750");
  const Totals t = Ok(in);
  EXPECT_EQ(t.organisationShare, 815500);
  EXPECT_EQ(t.insuredShare, 349500);
  EXPECT_EQ(t.fee, 51750);
  EXPECT_EQ(t.priceSum, 0);
  EXPECT_EQ(t.outsideShares, 0);
  EXPECT_EQ(t.payable, 401250);
  EXPECT_EQ(t.grandTotal, 51750);
}

TEST(Payable, FreeSalesPayTheGrandTotalWhateverTheFeePayer) {
  TotalsLine line = Drug(50000);
  line.priceDifference = 700;
  line.similarAmount = 50000;
  for (const QString& name : {sale::kOtc, sale::kCosmeticNoPrescription, sale::kFreePrescription,
                              sale::kCosmeticWithPrescription, sale::kFullReturn}) {
    TotalsInput in = Input({line}, name);
    in.feePayer = QStringLiteral("?");
    in.discount = 200;
    const Totals t = Ok(in);
    EXPECT_TRUE(PaysGrandTotal(name));
    EXPECT_EQ(t.grandTotal, 50000 + 700 + t.fee - 200) << name.toStdString();
    EXPECT_EQ(t.payable, t.grandTotal) << name.toStdString();
    EXPECT_EQ(t.priceSum, 50000) << name.toStdString();
  }
  EXPECT_FALSE(PaysGrandTotal(QStringLiteral("مرجوعي70")));
}

TEST(Payable, DiscountCanMakeItNegative) {
  TotalsLine line = Drug(3000);
  line.insuredShare = 3000;
  TotalsInput in = Input({line});
  in.settings.set(S::kKAMTAR, "0");  // 0 % of the drug sum
  in.discount = 3100;
  EXPECT_EQ(Ok(in).payable, -100);
}

// ---- Errors: all or nothing ----------------------------------------------------------

TEST(TotalsErrors, Cases) {
  const struct {
    const char* what;
    std::map<S, const char*> changes;
    QString payer;
    QString percent;
    Rials discount;
    TotalsErrorKind kind;
    const char* setting;
  } cases[] = {
      {"fee payer outside the three", {}, QStringLiteral("بيمه"), "", 0, TotalsErrorKind::kUnknownFeePayer, ""},
      {"no fee payer", {}, QString(), "", 0, TotalsErrorKind::kUnknownFeePayer, ""},
      {"lower threshold empty", {{S::kMEGHDA, ""}}, payer::kInsured, "", 0, TotalsErrorKind::kMissingSetting, "MEGHDA"},
      {"upper threshold not a number", {{S::kDR1, "3oo000"}}, payer::kInsured, "", 0, TotalsErrorKind::kBadSetting,
       "DR1"},
      {"switch not a number", {{S::kB39, "x"}}, payer::kInsured, "", 0, TotalsErrorKind::kBadSetting, "B39"},
      {"negative fee", {{S::kHAGHT, "-10"}}, payer::kInsured, "", 0, TotalsErrorKind::kBadSetting, "HAGHT"},
      {"floor empty", {{S::kCAHGFN, ""}}, payer::kInsured, "", 0, TotalsErrorKind::kMissingSetting, "CAHGFN"},
      {"organisation fee empty", {{S::kBESHTAKHAS, ""}}, payer::kOrganisation, "", 0,
       TotalsErrorKind::kMissingSetting, "BESHTAKHAS"},
      {"percent above 100", {}, payer::kShared, "120", 0, TotalsErrorKind::kBadInsuredPercent, ""},
      {"negative discount", {}, payer::kInsured, "", -1, TotalsErrorKind::kBadDiscount, ""},
      {"discount of ten digits", {}, payer::kInsured, "", 1'000'000'000, TotalsErrorKind::kBadDiscount, ""},
  };
  for (const auto& c : cases) {
    TotalsLine line = Drug(150000);
    line.insuredShare = 150000;
    TotalsInput in = Input({line});
    in.feePayer = c.payer;
    in.insuredPercent = c.percent;
    in.discount = c.discount;
    for (const auto& [k, v] : c.changes) in.settings.set(k, QString::fromLatin1(v));
    const TotalsResult r = ComputeTotals(in);
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.error().kind, c.kind) << c.what;
    EXPECT_EQ(r.error().setting, QString::fromLatin1(c.setting)) << c.what;
    EXPECT_FALSE(r.error().message.isEmpty()) << c.what;
    if (*c.setting) EXPECT_TRUE(r.error().message.contains(QString::fromLatin1(c.setting))) << c.what;
  }
  // The refusal of an unknown payer is the one the window shows.
  TotalsInput in = Input({Drug(1000)});
  in.feePayer = QStringLiteral("?");
  EXPECT_EQ(ComputeTotals(in).error().message, kUnknownFeePayerMessage);
}

TEST(TotalsErrors, AmountsBeyond64BitsAreAnErrorNotAWrap) {
  TotalsInput in = Input({Drug(std::numeric_limits<Rials>::max() - 10), Drug(100)});
  const TotalsResult r = ComputeTotals(in);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, TotalsErrorKind::kOverflow);
}

TEST(Totals, AnEmptyPrescriptionIsAllZero) {
  TotalsInput in = Input({});
  in.settings = FeeSettings();  // nothing is needed
  in.feePayer = QStringLiteral("?");
  in.discount = 5000;
  const Totals t = Ok(in);
  EXPECT_EQ(t.lineCount, 0);
  EXPECT_EQ(t.fee, 0);
  EXPECT_EQ(t.discount, 0);
  EXPECT_EQ(t.grandTotal, 0);
  EXPECT_EQ(t.payable, 0);
}

TEST(Totals, DiscountFromPercent) {
  EXPECT_EQ(DiscountFromPercent(12345, "10"), 1234);  // 1234.5 to the even neighbour
  EXPECT_EQ(DiscountFromPercent(12355, "10"), 1236);  // 1235.5
  EXPECT_EQ(DiscountFromPercent(12345, "0"), 0);
  EXPECT_EQ(DiscountFromPercent(12345, "100"), 12345);
  EXPECT_EQ(DiscountFromPercent(12345, "101"), std::nullopt);
  EXPECT_EQ(DiscountFromPercent(12345, "-1"), std::nullopt);
  EXPECT_EQ(DiscountFromPercent(12345, "5.5"), std::nullopt);
  EXPECT_EQ(DiscountFromPercent(12345, QStringLiteral("۱۰")), 1234);  // a Persian keyboard's digits
  EXPECT_EQ(DiscountFromPercent(12345, QStringLiteral("١٠٠")), 12345);  // an Arabic one's
  EXPECT_EQ(AmountFieldText(0), "");
  EXPECT_EQ(AmountFieldText(-250), "-250");
}

}  // namespace
