// The set-up of a site's database: a real pharmacy gets its name, its manager, the access
// code and the starting values, and nothing of the demonstration; an empty database
// without a site's details becomes the demonstration pharmacy; a database with users gets
// no further manager.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "app/core/login.h"
#include "app/modules.h"
#include "common/core/outside_services.h"
#include "db/db_error.h"
#include "db/dataset.h"
#include "dispensing/claims/core/submission_file.h"
#include "dispensing/core/dispensing_demo.h"
#include "db/settings.h"
#include "tests/support/test_db.h"
#include "tests/support/long_names.h"
#include "till/core/terminal_settings.h"

namespace {

class SiteSetupTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override { return app::AllMigrations(); }
  qint64 count(const char* table) {
    return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))).toLongLong();
  }
  static app::SiteSetup::RealSite details(const QString& name, const QString& manager, const QString& password,
                                          const QString& access, const QString& given = testsupport::kLongOperatorGiven,
                                          const QString& family = testsupport::kLongOperatorFamily) {
    app::SiteSetup::RealSite site{name, manager, password, access};
    site.managerName = given;
    site.managerFamily = family;
    return site;
  }
  static app::SiteSetup realSite() {
    app::SiteSetup s;
    s.realSite = details(QStringLiteral("داروخانه دکتر سعيدي"), QStringLiteral("77"), QStringLiteral("s3cret-9"),
                         QStringLiteral("2468"));
    s.workstation = testsupport::kLongWorkstation;
    return s;
  }
};

TEST_P(SiteSetupTest, ARealSiteHasItsManagerAndStartingValuesAndNothingOfTheDemonstration) {
  const app::SiteSetupResult r = app::SetUpSite(conn(), realSite());
  EXPECT_EQ(r.outcome, app::SiteSetupResult::kSiteCreated);

  EXPECT_EQ(count("D"), 0);  // no goods
  EXPECT_EQ(count("u"), 1);  // the manager alone
  for (const char* demo : {"FROSHA", "CNEZAM", "FA2", "ppezeshk", "PPDARMANGAH", "ABKHSH", "POSCOMPANY", "tamintoken"})
    EXPECT_EQ(count(demo), 0) << demo;
  EXPECT_FALSE(db::HasSetting(conn(), common::kSimulatorsSettingKey));
  EXPECT_FALSE(common::UsesSimulator(conn(), common::OutsideService::kCardTerminal));
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"NAME\" FROM \"N\"")).toString(), QStringLiteral("داروخانه دکتر سعيدي"));
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"DASTRE\" FROM \"ADASTR\"")).toString(), QStringLiteral("2468"));
  // The starting values a pharmacy works from.
  EXPECT_EQ(count("CHAGHF"), 1);
  EXPECT_GE(count("CNOEFR"), 7);
  EXPECT_GE(count("CNEZAT"), 1);

  app::LoginService login(conn());
  EXPECT_EQ(login.attempt(QStringLiteral("77"), QStringLiteral("1234")).status, app::LoginService::WrongCredentials);
  EXPECT_EQ(login.attempt(QStringLiteral("1"), QStringLiteral("1234")).status, app::LoginService::WrongCredentials);
  const app::LoginService::Result ok = login.attempt(QStringLiteral("77"), QStringLiteral("s3cret-9"));
  ASSERT_EQ(ok.status, app::LoginService::Ok);
  EXPECT_EQ(ok.user.userType, QStringLiteral("1"));
  // The manager is named as he was given: his display name, the operator key of his work
  // rows, is his own and not the pharmacy's.
  EXPECT_EQ(ok.user.displayName(), testsupport::kLongOperatorName);
  login.logout();
}

TEST_P(SiteSetupTest, ADatabaseWithUsersGetsNoManagerButItsSettings) {
  app::SetUpSite(conn(), realSite());
  app::SiteSetup again = realSite();
  again.realSite->managerCode = QStringLiteral("78");
  again.settings = {{common::kSimulatorsSettingKey, QStringLiteral("true")}};
  const app::SiteSetupResult r = app::SetUpSite(conn(), again);
  EXPECT_EQ(r.outcome, app::SiteSetupResult::kUpgraded);
  EXPECT_TRUE(r.realSiteIgnored);
  EXPECT_EQ(count("u"), 1);
  EXPECT_EQ(count("N"), 1);
  EXPECT_TRUE(common::UsesSimulator(conn(), common::OutsideService::kCardTerminal));
  // Once the simulators are chosen, the workstation setting up reaches the terminal simulator.
  EXPECT_TRUE(r.terminalRegistered);
  EXPECT_TRUE(till::ActiveTerminal(conn(), testsupport::kLongWorkstation).has_value());
}

TEST_P(SiteSetupTest, WithoutDetailsTheDemonstrationIsMadeAndEachWorkstationGetsTheTerminal) {
  app::SiteSetup demo;
  demo.workstation = testsupport::kLongWorkstation;
  EXPECT_EQ(app::SetUpSite(conn(), demo).outcome, app::SiteSetupResult::kDemonstrationCreated);
  EXPECT_GT(count("D"), 100);
  EXPECT_GE(count("u"), 3);
  EXPECT_TRUE(common::UsesSimulator(conn(), common::OutsideService::kCardTerminal));
  EXPECT_TRUE(till::ActiveCompany(conn(), testsupport::kLongWorkstation).has_value());
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"CNOEFR\" WHERE \"CODB\" = ?"),
                          {dispensing::kDemoPharmacyCode}).toLongLong(),
            count("CNOEFR"));

  // The second workstation runs the set-up too: its till reaches the simulator as well, and
  // the first keeps its own.
  app::SiteSetup second;
  second.workstation = testsupport::kLongSecondWorkstation;
  const app::SiteSetupResult r = app::SetUpSite(conn(), second);
  EXPECT_EQ(r.outcome, app::SiteSetupResult::kUpgraded);
  EXPECT_TRUE(r.terminalRegistered);
  EXPECT_TRUE(till::ActiveTerminal(conn(), testsupport::kLongSecondWorkstation).has_value());
  EXPECT_TRUE(till::ActiveTerminal(conn(), testsupport::kLongWorkstation).has_value());
  EXPECT_FALSE(app::SetUpSite(conn(), second).terminalRegistered);
}

TEST_P(SiteSetupTest, IncompleteDetailsAreRefusedInPersianAndWriteNothing) {
  struct Case {
    const char* what;
    app::SiteSetup::RealSite site;
  };
  const QString pharmacy = QStringLiteral("داروخانه");
  const Case cases[] = {
      {"no name", details(QStringLiteral("  "), QStringLiteral("77"), QStringLiteral("p"), QStringLiteral("2468"))},
      {"no manager", details(pharmacy, QString(), QStringLiteral("p"), QStringLiteral("2468"))},
      {"no password", details(pharmacy, QStringLiteral("77"), QString(), QStringLiteral("2468"))},
      {"no access code", details(pharmacy, QStringLiteral("77"), QStringLiteral("p"), QString())},
      {"no given name of the manager",
       details(pharmacy, QStringLiteral("77"), QStringLiteral("p"), QStringLiteral("2468"), QStringLiteral(" "))},
      {"no family name of the manager",
       details(pharmacy, QStringLiteral("77"), QStringLiteral("p"), QStringLiteral("2468"), QStringLiteral("مريم"), QString())},
      // One letter past what each column keeps: refused naming the detail, never the column.
      {"a pharmacy's name past its column",
       details(QString(121, QChar(0x0646)), QStringLiteral("77"), QStringLiteral("p"), QStringLiteral("2468"))},
      {"a manager's code past its column",
       details(pharmacy, QString(41, QChar(0x0645)), QStringLiteral("p"), QStringLiteral("2468"))},
      {"a manager's given name past its column",
       details(pharmacy, QStringLiteral("77"), QStringLiteral("p"), QStringLiteral("2468"), QString(61, QChar(0x0646)))},
      {"a manager's family name past its column",
       details(pharmacy, QStringLiteral("77"), QStringLiteral("p"), QStringLiteral("2468"), QStringLiteral("مريم"),
               QString(61, QChar(0x0646)))},
      {"an access code past its column",
       details(pharmacy, QStringLiteral("77"), QStringLiteral("p"), QString(61, QChar(0x0662)))},
  };
  for (const Case& c : cases) {
    const QString refusal = app::CheckRealSite(c.site);
    EXPECT_FALSE(refusal.isEmpty()) << c.what;
    EXPECT_FALSE(refusal.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << c.what;
    app::SiteSetup s;
    s.realSite = c.site;
    EXPECT_THROW(app::SetUpSite(conn(), s), db::DbError) << c.what;
    EXPECT_EQ(count("u"), 0) << c.what;
    EXPECT_EQ(count("N"), 0) << c.what;
  }
}

// A real site's sale types do not carry the demonstration's identification code with the
// insurers: they start without one, and an insurer's claim file is refused, saying where
// the manager enters it, until he does.
TEST_P(SiteSetupTest, ARealSitesSaleTypesStartWithoutThePharmacyCodeAndItsClaimWaitsForIt) {
  app::SetUpSite(conn(), realSite());
  ASSERT_GE(count("CNOEFR"), 7);
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"CNOEFR\" WHERE \"CODB\" <> ''")).toLongLong(), 0);

  db::Dataset row(&conn());
  row.setSql(QStringLiteral("SELECT * FROM \"CNOEFR\" WHERE \"CODBET\" = '103'"));
  row.open();
  ASSERT_GE(row.recNo(), 0);
  const dispensing::claims::SubmissionContract contract{
      row.text("NOF"),   row.text("CODB"),   row.text("CODBAR"), row.text("CODBET"),
      row.text("NUMEB"), row.text("PRDAHK"), row.text("S"),      row.text("S1")};
  dispensing::claims::ClaimChoice month;
  month.contract = contract.name;
  month.from = "14030101";
  month.to = "14030131";
  const dispensing::claims::SubmissionOutcome out = dispensing::claims::BuildSubmissionFile(conn(), contract, month, {});
  EXPECT_FALSE(out.ok());
  EXPECT_TRUE(out.bytes.isEmpty());
  EXPECT_TRUE(out.message.contains(QStringLiteral("«#»"))) << out.message.toStdString();
}

// The pharmacy's name is kept whole up to the width of its table (120); the manager keeps
// his own names whatever its length.
TEST_P(SiteSetupTest, APharmacyNameUpToItsTablesWidthIsKeptWholeAndTheManagerKeepsHisNames) {
  struct Case {
    int length;
    bool accepted;
  };
  const Case cases[] = {{60, true}, {61, true}, {120, true}, {121, false}};
  for (const Case& c : cases) {
    for (const char* table : {"u", "N", "ADASTR"}) conn().exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(table)));
    QString name = QStringLiteral("داروخانه ");
    while (name.size() < c.length) name += QChar(char16_t(0x0628 + name.size() % 20));
    name.truncate(c.length);
    app::SiteSetup s = realSite();
    s.realSite->pharmacyName = name;
    if (!c.accepted) {
      EXPECT_THROW(app::SetUpSite(conn(), s), db::DbError) << c.length;
      EXPECT_EQ(count("u"), 0) << c.length;
      EXPECT_EQ(count("N"), 0) << c.length;
      continue;
    }
    ASSERT_EQ(app::SetUpSite(conn(), s).outcome, app::SiteSetupResult::kSiteCreated) << c.length;
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"NAME\" FROM \"N\"")).toString(), name) << c.length;
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"name\" FROM \"u\"")).toString(), testsupport::kLongOperatorFamily)
        << c.length;
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"family\" FROM \"u\"")).toString(), testsupport::kLongOperatorGiven)
        << c.length;
    app::LoginService login(conn());
    EXPECT_EQ(login.attempt(QStringLiteral("77"), QStringLiteral("s3cret-9")).status, app::LoginService::Ok) << c.length;
    login.logout();
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, SiteSetupTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
