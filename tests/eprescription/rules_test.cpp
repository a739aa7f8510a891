/*
 * Checks the social-security rules and records that work without a database: council numbers, pack
 * codes, decimal text, share rates, paper-item defaults, array limits, refusal texts and log
 * lines. The table-driven tests pass each input to one function and stream that input or its
 * label, so a failure names its row. The log tests fill answer records instead and compare lines
 * by their position in the returned list. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "eprescription/social_security/core/client.h"
#include "eprescription/social_security/core/records.h"
#include "eprescription/social_security/core/rules.h"

namespace {

namespace ss = eprescription::social_security;

// The result is ten characters wide or empty. Short numbers get zeros on the left and long ones
// keep their first ten characters. With the letter prefix, the prefix is dropped and a "*" takes
// the last place, so 4567 becomes nine digits and the star.
TEST(SocialSecurityRules, CouncilNumberForService) {
  const std::pair<QString, QString> cases[] = {
      {"", ""},
      {"4567", "0000004567"},
      {"123456789", "0123456789"},
      {"1234567890", "1234567890"},
      {"123456789012", "1234567890"},
      {QStringLiteral("م-4567"), "000004567*"},
      {QStringLiteral("م- 1234567"), "001234567*"},  // trimmed, then padded
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ss::CouncilNumberForService(in), out) << in.toStdString();
  EXPECT_EQ(ss::CouncilNumberForService(QStringLiteral("م-123456789")), "012345678*");
}

// Exactly 20 characters count as a typed code and are returned whole. From 35 on the text counts
// as a scan: 18 characters are skipped and up to 20 taken, so 35 leaves 35 - 18 = 17 and 40 gives
// a full 20. The lengths 21 and 34 sit just inside the gap between the two forms and give no code.
TEST(SocialSecurityRules, PackCodeFromScanOrTyping) {
  const QString scan = QStringLiteral("0106260000000000211200000000000000000001X");  // 41 characters
  struct Case {
    int length;
    std::optional<QString> code;
  };
  const Case cases[] = {
      {0, std::nullopt},
      {19, std::nullopt},
      {20, scan.left(20)},
      {21, std::nullopt},
      {34, std::nullopt},
      {35, scan.left(35).mid(18, 17)},  // characters 19 to 35: all the scan has
      {40, scan.left(40).mid(18, 20)},
  };
  for (const Case& c : cases) EXPECT_EQ(ss::PackCode(scan.left(c.length)), c.code) << c.length;
  EXPECT_EQ(ss::PackCode(scan.left(40))->size(), 20);
}

// Decimals come back trimmed and without needless zeros, and text that is no number, a comma
// decimal included, gives no value.
TEST(SocialSecurityRules, ServiceNumbersUseThePointWhateverTheLocale) {
  const std::pair<const char*, std::optional<QString>> decimals[] = {
      {"12", "12"}, {"98000.50", "98000.5"}, {" 007 ", "7"}, {"2.0", "2"}, {".5", "0.5"},
      {"-3", "-3"}, {"", std::nullopt},     {"1,5", std::nullopt}, {"abc", std::nullopt}, {"1.2.3", std::nullopt}};
  for (const auto& [in, out] : decimals) EXPECT_EQ(ss::ServiceDecimal(QLatin1String(in)), out) << in;
  // Halves round away from zero, so -2.5 gives -3. Unreadable text gives 0 here, where
  // ServiceDecimal gives no value.
  const std::pair<const char*, qint64> wholes[] = {{"98000.5", 98001}, {"98000.49", 98000}, {"-2.5", -3}, {"", 0}, {"x", 0}};
  for (const auto& [in, out] : wholes) EXPECT_EQ(ss::ServiceWhole(QLatin1String(in)), out) << in;
}

// The cases show which condition wins: a missing goods row gives 0 and a non-insured item 100,
// although both carry a rate of 50. An absent, empty or "-" rate falls back to 70, but other text
// that is no number gives 0.
TEST(SocialSecurityRules, ShareRate) {
  struct Case {
    const char* what;
    ss::SharesGoods goods;
    QString rate;
  };
  const Case cases[] = {
      {"no goods row", {false, QStringLiteral("-"), QStringLiteral("50")}, "0"},
      {"non-insured", {true, ss::kNonInsured, QStringLiteral("50")}, "100"},
      {"no coverage row", {true, QStringLiteral("-"), std::nullopt}, "70"},
      {"rate '-'", {true, QStringLiteral("-"), QStringLiteral(" - ")}, "70"},
      {"empty rate", {true, QStringLiteral("-"), QStringLiteral("")}, "70"},
      {"a rate", {true, QStringLiteral("-"), QStringLiteral(" 65 ")}, "65"},
      {"no number", {true, QStringLiteral("-"), QStringLiteral("abc")}, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(ss::ShareRate(c.goods), c.rate) << c.what;
}

TEST(SocialSecurityRules, PaperDefaultsAndBookletSerial) {
  const ss::TNonElectronicItem bare = ss::PaperItem({"10001", "2", "", "", "", ""});
  EXPECT_EQ(bare.DrugCode, "10001");
  EXPECT_EQ(bare.SrvQty, "2");
  EXPECT_EQ(bare.TimesAday, "170");
  EXPECT_EQ(bare.Repeat, "1");
  EXPECT_EQ(bare.DrugInstId, "77");
  EXPECT_EQ(bare.Dose, "");
  // The values go in as code, quantity, times a day, dose, repeat and instruction id. An empty
  // dose stays empty, while the other optional ones take the defaults checked above.
  const ss::TNonElectronicItem full = ss::PaperItem({"10001", "2", "171", QStringLiteral("صبح"), "3", "79"});
  EXPECT_EQ(full.TimesAday, "171");
  EXPECT_EQ(full.Dose, QStringLiteral("صبح"));
  EXPECT_EQ(full.Repeat, "3");
  EXPECT_EQ(full.DrugInstId, "79");
  // Only a serial of exactly 18 characters is sent; 17 and 19 come back empty, not padded or cut.
  for (int n : {0, 17, 18, 19})
    EXPECT_EQ(ss::BookletSerialToSend(QString(n, QLatin1Char('5'))), n == 18 ? QString(18, QLatin1Char('5')) : QString())
        << n;
}

TEST(SocialSecurityRecords, ArraysAreReadUpToTheirLimit) {
  ss::Bounded<ss::TCodeDesc, 3> list;
  // The fourth and fifth entries are dropped, since the array holds three. Count can also be set
  // directly, so loops over an answer need readable(), which caps it at the capacity.
  for (int i = 0; i < 5; ++i) list.append({QString::number(i), {}});
  EXPECT_EQ(list.Count, 3);
  EXPECT_EQ(list.readable(), 3);
  list.Count = 50;  // an answer claiming more entries than its array holds
  EXPECT_EQ(list.readable(), 3);
  list.Count = 0;
  EXPECT_EQ(list.readable(), 0);
  // 100 is still accepted and 101 refused. The second argument has a limit of its own: 3 passes,
  // but 101 there gives a message about barcodes.
  EXPECT_TRUE(ss::RequestLimitMessage(100).isEmpty());
  EXPECT_TRUE(ss::RequestLimitMessage(101).contains(QStringLiteral("100")));
  EXPECT_TRUE(ss::RequestLimitMessage(3, 101).contains(QStringLiteral("بارکد")));
}

TEST(SocialSecurityRecords, RefusalMessageHasBothTexts) {
  EXPECT_EQ(ss::RefusalMessage({0, QStringLiteral("خطا"), QStringLiteral("هشدار")}),
            QStringLiteral("ارور: خطا\n\nهشدار: هشدار"));
  // A pack code refused again comes back without a warning: no empty warning line.
  for (const QString& none : {QString(), QStringLiteral("  ")})
    EXPECT_EQ(ss::RefusalMessage({0, QStringLiteral("خطا"), none}), QStringLiteral("ارور: خطا"));
}

}  // namespace

#include "eprescription/social_security/core/service_log.h"

namespace {

TEST(SocialSecurityServiceLog, EntriesNumberedFromZeroThenStatusLines) {
  ss::TGetHeadPrescsOut heads;
  heads.Heads.append({QStringLiteral("H-1")});
  heads.Heads.append({QStringLiteral("H-2")});
  const QStringList lines = ss::LogHeads(heads) + ss::LogStatus({1, QString(), QStringLiteral("w")});
  // Each head takes 14 lines, 13 fields and a dashed rule, so the second starts at 14 and the
  // three status lines at 28. Empty fields still get their line, which keeps these positions
  // fixed.
  ASSERT_EQ(lines.size(), 2 * 14 + 3);
  EXPECT_EQ(lines[0], "0 : HeadEprscId:H-1");
  EXPECT_EQ(lines[12], "0 : RegStatus:");
  EXPECT_EQ(lines[13], "---------------------------------");
  EXPECT_EQ(lines[14], "1 : HeadEprscId:H-2");
  EXPECT_EQ(lines.mid(28), (QStringList{"Status:1", "Warning:w", "Error:"}));
  ss::TGetDetailsOfPrescOut details;
  details.Items.append({});
  const QStringList d = ss::LogDetails(details);
  EXPECT_EQ(d[1], "0 : DrugCode.DrugInfo:");
  EXPECT_EQ(d[15], "0 : GovsubsidyPrice.DrugInfo:");
  EXPECT_EQ(d[18], "0 : DrugInstruction:");
}

}  // namespace
