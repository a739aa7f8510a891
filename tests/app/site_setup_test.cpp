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
#include "db/settings.h"
#include "tests/support/test_db.h"
#include "till/core/terminal_settings.h"

namespace {

class SiteSetupTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override { return app::AllMigrations(); }
  qint64 count(const char* table) {
    return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))).toLongLong();
  }
  static app::SiteSetup realSite() {
    app::SiteSetup s;
    s.realSite = app::SiteSetup::RealSite{QStringLiteral("داروخانه دکتر سعيدي"), QStringLiteral("77"),
                                          QStringLiteral("s3cret-9"), QStringLiteral("2468")};
    s.workstation = QStringLiteral("COUNTER-1");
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
  EXPECT_TRUE(till::ActiveTerminal(conn(), QStringLiteral("COUNTER-1")).has_value());
}

TEST_P(SiteSetupTest, WithoutDetailsTheDemonstrationIsMadeAndEachWorkstationGetsTheTerminal) {
  app::SiteSetup demo;
  demo.workstation = QStringLiteral("COUNTER-1");
  EXPECT_EQ(app::SetUpSite(conn(), demo).outcome, app::SiteSetupResult::kDemonstrationCreated);
  EXPECT_GT(count("D"), 100);
  EXPECT_GE(count("u"), 3);
  EXPECT_TRUE(common::UsesSimulator(conn(), common::OutsideService::kCardTerminal));
  EXPECT_TRUE(till::ActiveCompany(conn(), QStringLiteral("COUNTER-1")).has_value());

  // The second workstation runs the set-up too: its till reaches the simulator as well, and
  // the first keeps its own.
  app::SiteSetup second;
  second.workstation = QStringLiteral("COUNTER-2");
  const app::SiteSetupResult r = app::SetUpSite(conn(), second);
  EXPECT_EQ(r.outcome, app::SiteSetupResult::kUpgraded);
  EXPECT_TRUE(r.terminalRegistered);
  EXPECT_TRUE(till::ActiveTerminal(conn(), QStringLiteral("COUNTER-2")).has_value());
  EXPECT_TRUE(till::ActiveTerminal(conn(), QStringLiteral("COUNTER-1")).has_value());
  EXPECT_FALSE(app::SetUpSite(conn(), second).terminalRegistered);
}

TEST_P(SiteSetupTest, IncompleteDetailsAreRefusedInPersianAndWriteNothing) {
  struct Case {
    const char* what;
    app::SiteSetup::RealSite site;
  };
  const Case cases[] = {
      {"no name", {QStringLiteral("  "), QStringLiteral("77"), QStringLiteral("p"), QStringLiteral("2468")}},
      {"no manager", {QStringLiteral("داروخانه"), QString(), QStringLiteral("p"), QStringLiteral("2468")}},
      {"no password", {QStringLiteral("داروخانه"), QStringLiteral("77"), QString(), QStringLiteral("2468")}},
      {"no access code", {QStringLiteral("داروخانه"), QStringLiteral("77"), QStringLiteral("p"), QString()}},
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

INSTANTIATE_TEST_SUITE_P(Backends, SiteSetupTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
