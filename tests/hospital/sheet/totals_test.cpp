// The sheet totals: goods, difference and drug totals in 64 bits, the technical fee (the
// patient's limit of sheets a day, day and night rates by the sheet's time of day, the
// 24-hour pharmacy's night flag, the thresholds), its floor and the payable.
#include <gtest/gtest.h>

#include "app/core/app_schema.h"
#include "db/connection.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_schema.h"
#include "hospital/sheet/core/schema.h"
#include "hospital/sheet/core/sheet_totals.h"
#include "tests/hospital/archive/archive_sheets.h"
#include "tests/support/test_db.h"

namespace {

using dispensing::header::FeeSetting;
using dispensing::header::FeeSettings;

// A line belongs to the drug total only if its group is this text; the fee's threshold and floor
// are measured on that total.
const QString kDrug = QStringLiteral("دارو");
const QString kAllDay = QStringLiteral("شبانه روزي");

// By day the fee is 5000 below a drug total of 100000 and 10000 from there on; at night it is 6000
// and 12000. The limit is 2 sheets a day, the floor is a drug total of 1000, and the day hours end
// at 20:00:00. Only their start varies between cases, to try both spellings.
FeeSettings Fees(const char* dayStart = "8") {
  FeeSettings s;
  const std::pair<FeeSetting, const char*> values[] = {
      {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kKAMTAR, "5000"},  {FeeSetting::kBESHTA, "10000"},
      {FeeSetting::k1MEGHD, "100000"}, {FeeSetting::k1KAMTA, "6000"},  {FeeSetting::k1BESHT, "12000"},
      {FeeSetting::kHAGHT, "2"},       {FeeSetting::kCAHGFN, "1000"},  {FeeSetting::kASSAAT, dayStart},
      {FeeSetting::kTASAAT, "20:00:00"}, {FeeSetting::kDRGSTO, "عادي"}};
  for (const auto& [k, v] : values) s.set(k, QString::fromUtf8(v));
  return s;
}

// The rows below fill these fields by position, so a field added or moved here shifts the values
// of the whole table.
struct FeeCase {
  const char* name;
  qint64 drugs;              // the drug line's amount; a 50,000 non-drug line and a 60,000 difference beside it
  const char* time = "10:00:00";
  bool allDay = false;       // the pharmacy kind "شبانه روزي"
  bool nightFlag = false;
  const char* kind = "A";
  bool returnSheet = false;
  // The fee the sheet already carries. Return sheets and kind "C" keep it instead of having one
  // worked out.
  std::optional<qint64> keptFee;
  qint64 sheetsThatDay = 0;
  const char* dayStart = "8";
  // Empty means no fee at all, as below the floor; 0 is a fee of nothing, as over the daily limit.
  std::optional<qint64> fee;
  qint64 payable = 0;
};

TEST(SheetTotals, FeeByRateThresholdLimitAndFloor) {
  // In the first row 240000 + 50000 goods, 60000 difference and 10000 fee make 360000. Both ends
  // of the day hours still count as day, and a sheet without a time pays the night rate. Two
  // sheets against the limit of 2 are still charged; the third brings the fee to 0. The floor is
  // applied last, so it removes even a kept fee.
  const FeeCase cases[] = {
      {"day, from the threshold", 240000, "10:00:00", false, false, "A", false, {}, 0, "8", 10000, 360000},
      {"day, below the threshold", 50000, "10:00:00", false, false, "B", false, {}, 0, "8", 5000, 165000},
      {"just before the day hours \"8\"", 240000, "07:59:59", false, false, "A", false, {}, 0, "8", 12000, 362000},
      {"the first second of the day hours \"8\"", 240000, "08:00:00", false, false, "A", false, {}, 0, "8", 10000, 360000},
      {"just before the day hours \"08:00:00\"", 240000, "07:59:59", false, false, "A", false, {}, 0, "08:00:00", 12000, 362000},
      {"the first second of \"08:00:00\"", 240000, "08:00:00", false, false, "A", false, {}, 0, "08:00:00", 10000, 360000},
      {"the last second of the day hours", 240000, "20:00:00", false, false, "A", false, {}, 0, "8", 10000, 360000},
      {"after the day hours, below the threshold", 50000, "20:00:01", false, false, "A", false, {}, 0, "8", 6000, 166000},
      {"no sheet time", 240000, "", false, false, "A", false, {}, 0, "8", 12000, 362000},
      {"24-hour pharmacy with the night flag at noon", 240000, "12:00:00", true, true, "A", false, {}, 0, "8", 12000, 362000},
      {"24-hour pharmacy without the flag at noon", 240000, "12:00:00", true, false, "A", false, {}, 0, "8", 10000, 360000},
      {"regular pharmacy with the flag at noon", 240000, "12:00:00", false, true, "A", false, {}, 0, "8", 10000, 360000},
      {"as many sheets that day as the limit", 240000, "10:00:00", false, false, "A", false, {}, 2, "8", 10000, 360000},
      {"more sheets that day than the limit", 240000, "10:00:00", false, false, "A", false, {}, 3, "8", 0, 350000},
      {"drug total below the floor", 500, "10:00:00", false, false, "A", false, {}, 0, "8", std::nullopt, 110500},
      {"return sheet keeps its fee", 240000, "10:00:00", false, false, "A", true, 7000, 0, "8", 7000, 357000},
      {"return sheet without a fee", 240000, "10:00:00", false, false, "A", true, std::nullopt, 0, "8", std::nullopt, 350000},
      {"consumables sheet keeps its fee", 240000, "10:00:00", false, false, "C", false, 4000, 0, "8", 4000, 354000},
      {"a kept fee goes below the floor", 500, "10:00:00", false, false, "C", true, 4000, 0, "8", std::nullopt, 110500},
      {"totals beyond 32 bits", 5'000'000'000LL, "10:00:00", false, false, "A", false, {}, 0, "8", 10000, 5'000'120'000LL},
  };
  for (const FeeCase& c : cases) {
    // Adds the case's name to a failure message, since the rows share the same checks.
    SCOPED_TRACE(c.name);
    // Built afresh for each row, so the pharmacy kind set for one case does not carry over to the
    // next.
    FeeSettings fees = Fees(c.dayStart);
    if (c.allDay) fees.set(FeeSetting::kDRGSTO, kAllDay);
    hospital::SheetContext ctx;
    ctx.kind = QString::fromLatin1(c.kind);
    ctx.returnSheet = c.returnSheet;
    ctx.sheetTime = QString::fromLatin1(c.time);
    ctx.nightFlag = c.nightFlag;
    ctx.keptFee = c.keptFee;
    // The difference sits on the drug line but must not enter the drug total, and the second line
    // must count as goods only.
    const std::vector<hospital::TotalsLine> lines = {{c.drugs, 60000, kDrug}, {50000, 0, QStringLiteral("لوازم")}};
    const hospital::SheetTotals t = hospital::ComputeSheetTotals(lines, ctx, fees, c.sheetsThatDay);
    EXPECT_EQ(t.goods, c.drugs + 50000);
    EXPECT_EQ(t.difference, 60000);
    EXPECT_EQ(t.drugs, c.drugs);
    // Compares optionals, so a missing fee and a fee of 0 do not pass for each other.
    EXPECT_EQ(t.fee, c.fee);
    EXPECT_EQ(t.payable, c.payable);
  }
}

TEST(SheetTotals, EmptySettingsChargeNothingAndSetNoLimit) {
  hospital::SheetContext ctx;
  ctx.kind = QStringLiteral("A");
  ctx.sheetTime = QStringLiteral("10:00:00");
  // With no limit set, 50 sheets on the same day do not matter. The fee is then 0 and not missing,
  // because an unset floor does not rule it out.
  const hospital::SheetTotals t = hospital::ComputeSheetTotals({{1000, 0, kDrug}}, ctx, FeeSettings(), 50);
  EXPECT_EQ(t.fee, 0);
  EXPECT_EQ(t.payable, 1000);
}

// Checks the overload that gathers its input itself: lines, settings and sheet count come from the
// database, not from the caller.
class SheetTotalsDb : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), dispensing::header::DispensingHeaderMigrations(),
                                 hospital::HospitalMigrations()});
  }

  void line(qint64 owner, qint64 amount, qint64 difference, const QString& group) {
    QVariantMap row = {{"OPRUID", owner}, {"OPRATO", QStringLiteral("رضايي")}, {"SALTOT", amount}, {"GROHKA", group}};
    if (difference) row.insert("AHKTELAF", difference);  // a line without a difference leaves it null
    db::InsertRow(conn(), "AA", row);
  }
  void sheet(qint64 number, const char* date, const char* record) {
    hospitaltest::InsertRegisteredSheet(conn(), {{"NUMFA", number}, {"SHOMAR", number}, {"BB", "A"},
                                  {"TARIKS", QString::fromLatin1(date)}, {"P", QString::fromLatin1(record)}});
  }
};

// The owner's lines by user id (another user of the same display name is not counted), the
// settings as the outpatient fee panel stores them, and the patient's sheets of the day by
// the exact record number: "120" is another patient than "12".
TEST_P(SheetTotalsDb, TheOwnersLinesTheStoredSettingsAndThePatientsSheetsThatDay) {
  FeeSettings fees = Fees();
  fees.set(FeeSetting::kHAGHT, QStringLiteral("1"));
  // The drug total of 40000 stays below the threshold of 100000 at 09:30, so this is the rate that
  // applies, and it must arrive as 50 and not as half of something.
  fees.set(FeeSetting::kKAMTAR, QStringLiteral("50"));  // an amount here, not a percentage
  ASSERT_EQ(dispensing::header::StoreFeeSettings(conn(), fees), QString());
  line(7, 40000, 15000, kDrug);
  line(7, 30000, 0, QStringLiteral("لوازم"));
  line(8, 900000, 0, kDrug);
  sheet(1, "1405/09/23", "12");
  sheet(2, "1405/09/23", "120");
  sheet(3, "1405/09/23", "120");
  // Same patient, day before: must not be counted.
  sheet(4, "1405/09/22", "12");

  hospital::SheetContext ctx;
  ctx.kind = QStringLiteral("A");
  ctx.recordNumber = QStringLiteral("12");
  ctx.sheetDate = QStringLiteral("1405/09/23");
  ctx.sheetTime = QStringLiteral("09:30:00");
  // Only sheet 1 matches both the date and the record number. One sheet against a limit of 1 is
  // not over it, so the fee is still charged.
  EXPECT_EQ(hospital::CountPatientSheets(conn(), ctx.sheetDate, ctx.recordNumber), 1);
  hospital::SheetTotals t = hospital::ComputeSheetTotals(conn(), 7, ctx);
  EXPECT_EQ(t.goods, 70000);
  EXPECT_EQ(t.difference, 15000);
  EXPECT_EQ(t.drugs, 40000);
  EXPECT_EQ(t.fee, 50);
  // 40000 + 30000 goods, 15000 difference and the fee of 50; the line with a null difference adds
  // nothing to it.
  EXPECT_EQ(t.payable, 85050);

  // The second sheet of the day exceeds the limit of 1, so the fee drops to 0 and the payable by
  // the same 50.
  sheet(5, "1405/09/23", "12");
  t = hospital::ComputeSheetTotals(conn(), 7, ctx);
  EXPECT_EQ(t.fee, 0);
  EXPECT_EQ(t.payable, 85000);

  // An owner without lines gets zero totals, not an error.
  const hospital::SheetTotals none = hospital::ComputeSheetTotals(conn(), 99, ctx);
  EXPECT_EQ(none.goods, 0);
  EXPECT_EQ(none.fee, std::nullopt);  // no drugs: below the floor
}

INSTANTIATE_TEST_SUITE_P(Backends, SheetTotalsDb, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
