// The database a workstation is given must be a pharmacy's: an SQLite file that does not
// exist (a misspelt name) is refused before it would be created, and a database without
// users is refused before anything is written to it.  Each refusal names the setting, its
// value and where it was set, and how to make the pharmacy.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/core/site_checks.h"
#include "app/core/users.h"
#include "app/modules.h"
#include "db/schema.h"
#include "tests/support/long_names.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_db.h"

namespace {

using testsupport::ScopedEnv;

const QString kMakeThePharmacy = QStringLiteral("pharmacy-setup --site");

// A misspelt file in site.conf ("rea1.db" for "real.db"), or in the environment: refused,
// naming the file, the setting and where it was set; the file is not made.  The file that
// exists passes.
TEST(SiteDatabase, AnSqliteFileThatDoesNotExistIsRefusedNamingWhereItWasSet) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString real = dir.filePath(QStringLiteral("real.db")), misspelt = dir.filePath(QStringLiteral("rea1.db"));
  {
    QFile f(real);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QString sitePath = dir.filePath(QStringLiteral("site.conf"));
  {
    QFile f(sitePath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("PHARMACY_DATABASE=" + misspelt + "\n").toUtf8());
  }
  const QByteArray site = sitePath.toUtf8();
  ScopedEnv useSite("PHARMACY_SITE", &site);
  ScopedEnv noServer("PHARMACY_SERVER", nullptr);
  {
    ScopedEnv noDatabase("PHARMACY_DATABASE", nullptr);
    const app::SiteDatabase named = app::CurrentSiteDatabase();
    const QString refusal = app::MissingDatabaseRefusal(named);
    for (const QString& part : {QStringLiteral("«%1»").arg(misspelt), QStringLiteral("PHARMACY_DATABASE = %1").arg(misspelt),
                                QStringLiteral("فايل تنظيمات %1").arg(QFileInfo(sitePath).absoluteFilePath()), kMakeThePharmacy})
      EXPECT_TRUE(refusal.contains(part)) << part.toStdString() << "\n" << refusal.toStdString();
    EXPECT_FALSE(QFile::exists(misspelt));
  }
  {
    const QByteArray env = misspelt.toUtf8();
    ScopedEnv named("PHARMACY_DATABASE", &env);
    const QString refusal = app::MissingDatabaseRefusal(app::CurrentSiteDatabase());
    EXPECT_TRUE(refusal.contains(QStringLiteral("متغير محيطي PHARMACY_DATABASE"))) << refusal.toStdString();
  }
  const QByteArray env = real.toUtf8();
  ScopedEnv named("PHARMACY_DATABASE", &env);
  EXPECT_EQ(app::MissingDatabaseRefusal(app::CurrentSiteDatabase()), QString());
}

class SiteDatabaseTest : public ::testing::TestWithParam<db::Dialect::Kind> {};

// An empty database (README step 1 done, step 2 not) and one whose tables exist without a
// user are refused, and the check writes nothing; a database with a user passes.
TEST_P(SiteDatabaseTest, ADatabaseWithoutUsersIsRefusedAndLeftAsItIs) {
  testsupport::TestDatabase tdb(GetParam());
  PHARMACY_REQUIRE_DB(tdb);
  auto conn = tdb.connect();
  app::SiteDatabase site;
  site.settings = tdb.settings();
  site.database = {QStringLiteral("PHARMACY_DATABASE"), tdb.settings().describe(), true, QString()};
  const QString refusal = app::EmptyDatabaseRefusal(*conn, site);
  for (const QString& part : {QStringLiteral("«%1»").arg(tdb.settings().describe()),
                              QStringLiteral("PHARMACY_DATABASE = %1").arg(tdb.settings().describe()),
                              QStringLiteral("متغير محيطي PHARMACY_DATABASE"), kMakeThePharmacy})
    EXPECT_TRUE(refusal.contains(part)) << part.toStdString() << "\n" << refusal.toStdString();
  EXPECT_EQ(db::TableNames(*conn).size(), 0) << "nothing was created";

  db::UpgradeSchema(*conn, app::AllMigrations());
  EXPECT_FALSE(app::EmptyDatabaseRefusal(*conn, site).isEmpty()) << "tables without a user";
  app::CreateUser(*conn, {-1, testsupport::kLongOperatorGiven, testsupport::kLongOperatorFamily, QStringLiteral("1"),
                          QStringLiteral("1")},
                  QStringLiteral("1234"));
  EXPECT_EQ(app::EmptyDatabaseRefusal(*conn, site), QString());
}

INSTANTIATE_TEST_SUITE_P(Backends, SiteDatabaseTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
