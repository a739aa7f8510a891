/*
 * Runs the storing, loading and preparing of the fee settings against a real database and checks
 * the texts that come back. Most tests store typed texts, load the whole set again and compare, so
 * both the normalizing on the way in and the reading on the way out are covered. A refusal is a
 * non-empty message and an empty one means stored, which is why successful stores are compared
 * with an empty QString. The last test carries loaded settings on into ComputeTotals, where the
 * thresholds choose the fee.
 */
#include <gtest/gtest.h>

#include "db/settings.h"
#include "db/tables.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/totals.h"
#include "tests/dispensing/header/header_fixture.h"

namespace {

using namespace dispensing::header;
using S = FeeSetting;

class FeeSettingsTest : public headertest::HeaderDb {};

TEST_P(FeeSettingsTest, EmptyDatabaseHasNoSettings) {
  EXPECT_EQ(LoadFeeSettings(conn()), FeeSettings());
}

// A typed text is normalized before it is kept: " 100,000 " loses its blanks and separators,
// Persian digits become "7000", and "0.10" loses its last zero. Times stay as typed.
TEST_P(FeeSettingsTest, EachKindIsStoredAsItIsKept) {
  const struct {
    S setting;
    const char* typed;
    QString stored;
  } cases[] = {
      {S::kMEGHDA, " 100,000 ", "100000"}, {S::kKAMTAR, "5", "5"},          {S::k1KAMTA, "۷۰۰۰", "7000"},
      {S::kCAFOTC, "0.10", "0.1"},         {S::kOTC, "50000", "50000"},     {S::kDRGSTO, "", ""},
      {S::kASSAAT, "08:00", "08:00"},      {S::kTASAAT, "22:30", "22:30"},  {S::kDR1, "300000", "300000"},
      {S::kDR2, "400,000", "400000"},      {S::kB3, "30000", "30000"},      {S::kB36, "0", "0"},
      {S::kB39, "1", "1"},                 {S::k1BESHTKHAS, "9000", "9000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StoreFeeSetting(conn(), c.setting, QString::fromUtf8(c.typed)), QString()) << c.typed;
  }
  // The table stored an empty text for this setting, so a real choice is stored here and the loop
  // below leaves it out.
  ASSERT_EQ(StoreFeeSetting(conn(), S::kDRGSTO, kPharmacyAllDay), QString());
  const FeeSettings loaded = LoadFeeSettings(conn());
  for (const auto& c : cases)
    if (c.setting != S::kDRGSTO)
      EXPECT_EQ(loaded.value(c.setting), c.stored) << FeeSettingName(c.setting).toStdString();
  EXPECT_EQ(loaded.value(S::kDRGSTO), kPharmacyAllDay);
  EXPECT_EQ(count("CHAGHF"), 1) << "one settings row, created by the first store";
}

TEST_P(FeeSettingsTest, TextsThatAreNoValueOfTheirKindAreRefusedAndNothingIsStored) {
  const struct {
    S setting;
    const char* typed;
  } cases[] = {
      {S::kMEGHDA, "abc"}, {S::kMEGHDA, "12.5"}, {S::kDR1, "-5"},     {S::kB9, "1e3"},   {S::kKAMTAR, "-1"},
      {S::kCAFOTC, "-0.1"}, {S::kCAFOTC, "x"},   {S::kDRGSTO, "24h"}, {S::kASSAAT, "25:00"}, {S::kTASAAT, "8:75"},
      {S::kB39, "one"},
  };
  for (const auto& c : cases) {
    // Each refusal has to name its setting, so that the user can tell which entry was wrong.
    const QString refusal = StoreFeeSetting(conn(), c.setting, QString::fromLatin1(c.typed));
    EXPECT_FALSE(refusal.isEmpty()) << FeeSettingName(c.setting).toStdString() << " " << c.typed;
    EXPECT_TRUE(refusal.contains(FeeSettingName(c.setting)));
  }
  EXPECT_EQ(LoadFeeSettings(conn()), FeeSettings());
  // A refused text must not even create the settings row that a first successful store would
  // create.
  EXPECT_EQ(count("CHAGHF"), 0);
  EXPECT_EQ(CheckFeeSetting(S::kB39, "-1"), QString()) << "any whole number switches the mode";
}

TEST_P(FeeSettingsTest, AnEmptyTextClearsTheSetting) {
  ASSERT_EQ(StoreFeeSetting(conn(), S::kHAGHT, "45000"), QString());
  ASSERT_EQ(StoreFeeSetting(conn(), S::kB3, "30000"), QString());
  ASSERT_EQ(StoreFeeSetting(conn(), S::kHAGHT, ""), QString());
  // A lone blank clears a setting just as an empty text does.
  ASSERT_EQ(StoreFeeSetting(conn(), S::kB3, " "), QString());
  const FeeSettings loaded = LoadFeeSettings(conn());
  EXPECT_EQ(loaded.value(S::kHAGHT), "");
  EXPECT_EQ(loaded.value(S::kB3), "");
}

TEST_P(FeeSettingsTest, TheFirstSettingsRowIsTheOneReadAndWritten) {
  db::InsertRow(conn(), "CHAGHF", {{"MEGHDA", 111}});
  db::InsertRow(conn(), "CHAGHF", {{"MEGHDA", 222}});
  EXPECT_EQ(LoadFeeSettings(conn()).value(S::kMEGHDA), "111");
  ASSERT_EQ(StoreFeeSetting(conn(), S::kMEGHDA, "333"), QString());
  EXPECT_EQ(LoadFeeSettings(conn()).value(S::kMEGHDA), "333");
  // The second row must keep its 222: a store that updated the table without choosing a row would
  // turn both into 333.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"CHAGHF\" WHERE \"MEGHDA\" = 222").toInt(), 1);
}

TEST_P(FeeSettingsTest, StoringAllAtOnceStoresNothingWhenOneIsRefused) {
  FeeSettings s;
  s.set(S::kMEGHDA, "100000");
  s.set(S::kDR1, "300000");
  // set() takes any text, so the bad value comes to light only in StoreFeeSettings. The two good
  // values set before it must stay unstored as well.
  s.set(S::kB9, "nine");
  const QString refusal = StoreFeeSettings(conn(), s);
  EXPECT_TRUE(refusal.contains("B9"));
  EXPECT_EQ(LoadFeeSettings(conn()), FeeSettings());

  s.set(S::kB9, "50000");
  EXPECT_EQ(StoreFeeSettings(conn(), s), QString());
  // The whole sets can be compared because these texts are already in the form in which they are
  // kept.
  EXPECT_EQ(LoadFeeSettings(conn()), s);
}

// The thresholds and the item-count table share no row with the customer register or the
// label sheet: deleting customers or printing labels leaves them alone.
TEST_P(FeeSettingsTest, CustomerDeletionAndLabelPrintingLeaveTheSettingsAlone) {
  // "AAA" is the customer register.
  conn().exec("CREATE TABLE \"BARCOD1\" (\"RID\" INTEGER PRIMARY KEY, \"B3\" VARCHAR(60), \"B39\" VARCHAR(60))");
  conn().exec("INSERT INTO \"AAA\" (\"FORM1\", \"NB\", \"KHAREJ\") VALUES ('0012345679', '0012345679', 'customer')");
  // The label table has columns named B3 and B39 like two of the settings; blanking them below
  // must not reach the settings.
  conn().exec("INSERT INTO \"BARCOD1\" (\"RID\", \"B3\", \"B39\") VALUES (1, 'label', 'label')");
  ASSERT_EQ(StoreFeeSetting(conn(), S::kDR1, "300000"), QString());
  ASSERT_EQ(StoreFeeSetting(conn(), S::kB3, "30000"), QString());
  ASSERT_EQ(StoreFeeSetting(conn(), S::kB39, "1"), QString());

  conn().exec("DELETE FROM \"AAA\"");
  conn().exec("UPDATE \"BARCOD1\" SET \"B3\" = '', \"B39\" = ''");
  const FeeSettings loaded = LoadFeeSettings(conn());
  EXPECT_EQ(loaded.value(S::kDR1), "300000");
  EXPECT_EQ(loaded.value(S::kB3), "30000");
  EXPECT_EQ(loaded.value(S::kB39), "1");
}

TEST_P(FeeSettingsTest, FreshInstallationStartsWithoutAMiddleBand) {
  ASSERT_EQ(StoreFeeSetting(conn(), S::kMEGHDA, "100000"), QString());
  ASSERT_EQ(StoreFeeSetting(conn(), S::k1MEGHD, "200000"), QString());
  // Fills the two empty upper thresholds from the lower ones: DR1 takes the 100000 of MEGHDA and
  // DR2 the 200000 of 1MEGHD.
  PrepareFeeSettings(conn());
  FeeSettings s = LoadFeeSettings(conn());
  EXPECT_EQ(s.value(S::kDR1), "100000");
  EXPECT_EQ(s.value(S::kDR2), "200000");

  // Set thresholds stay, even when the lower ones change afterwards.
  ASSERT_EQ(StoreFeeSetting(conn(), S::kDR1, "300000"), QString());
  ASSERT_EQ(StoreFeeSetting(conn(), S::kMEGHDA, "150000"), QString());
  PrepareFeeSettings(conn());
  s = LoadFeeSettings(conn());
  EXPECT_EQ(s.value(S::kDR1), "300000");
  EXPECT_EQ(s.value(S::kDR2), "200000");
}

TEST_P(FeeSettingsTest, StoredSettingsDriveTheTotals) {
  const std::pair<S, const char*> values[] = {
      {S::kMEGHDA, "100000"}, {S::kKAMTAR, "5000"}, {S::kBESHTA, "20000"}, {S::kHAGHT, "10000"},
      {S::kCAHGFN, "0"},      {S::kB39, "0"}};
  for (const auto& [k, v] : values) ASSERT_EQ(StoreFeeSetting(conn(), k, v), QString());
  // The line of 150000 is above DR1, now 100000, so the fee is the 20000 stored for BESHTA.
  PrepareFeeSettings(conn());  // two bands: DR1 = MEGHDA

  TotalsInput in;
  TotalsLine line;
  line.group = QStringLiteral("دارو");
  line.total = 150000;
  line.insuredShare = 150000;
  in.lines = {line};
  in.saleType = QStringLiteral("خدمات درماني -كاركنان دولت");
  in.feePayer = payer::kInsured;
  in.pharmacyKind = kPharmacyRegular;
  in.settings = LoadFeeSettings(conn());
  TotalsResult r = ComputeTotals(in);
  ASSERT_TRUE(r.ok()) << r.error().message.toStdString();
  EXPECT_EQ(r.totals().fee, 20000);

  ASSERT_EQ(StoreFeeSetting(conn(), S::kDR1, "300000"), QString());  // now a middle band
  // ComputeTotals sees only its input, so the settings must be loaded again after the store. With
  // DR1 at 300000, the 150000 lies between MEGHDA and DR1 and the fee becomes the 10000 of HAGHT.
  in.settings = LoadFeeSettings(conn());
  r = ComputeTotals(in);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.totals().fee, 10000);
}

// TEST_P bodies run only through an instantiation; this one repeats them for each backend.
INSTANTIATE_TEST_SUITE_P(Backends, FeeSettingsTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
