// The database a workstation is given must be a pharmacy's: an SQLite file that does not
// exist (a misspelt name) is refused before it would be created, and a database without
// users is refused before anything is written to it.  A server that does not answer, a
// login it refuses and a database it does not have are told apart by what the server
// answered, each in its own Persian sentence.  Each refusal names the setting, its value
// and where it was set, and how to make the pharmacy; paths, values and the command sit in
// left-to-right runs, so that a right-to-left window shows them as typed.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>

#include "app/core/site_checks.h"
#include "app/core/users.h"
#include "app/modules.h"
#include "app/start.h"
#include "common/core/text_direction.h"
#include "common/message_window.h"
#include "db/schema.h"
#include "tests/support/long_names.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_db.h"

#include <iostream>

namespace {

using testsupport::ScopedEnv;

const QString kMakeThePharmacy = QStringLiteral("pharmacy-setup --site");

// A refusal as it reads once laid out: without the marks that keep its runs left to right.
QString Read(const QString& refusal) { return common::WithoutDirectionMarks(refusal); }
// The text as the refusal carries it: one left-to-right run.
QString LtrRun(const QString& text) { return common::LeftToRightRun(text); }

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
                                QStringLiteral("فايل تنظيمات «%1»").arg(QFileInfo(sitePath).absoluteFilePath()), kMakeThePharmacy})
      EXPECT_TRUE(Read(refusal).contains(part)) << part.toStdString() << "\n" << refusal.toStdString();
    // The path and the command each one left-to-right run: "/srv/..." keeps its first slash
    // in front, "--manager" its dashes.
    EXPECT_TRUE(refusal.contains(LtrRun(misspelt))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(LtrRun(QFileInfo(sitePath).absoluteFilePath()))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QChar(0x2066) + kMakeThePharmacy)) << refusal.toStdString();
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
    EXPECT_TRUE(Read(refusal).contains(part)) << part.toStdString() << "\n" << refusal.toStdString();
  EXPECT_EQ(db::TableNames(*conn).size(), 0) << "nothing was created";

  db::UpgradeSchema(*conn, app::AllMigrations());
  EXPECT_FALSE(app::EmptyDatabaseRefusal(*conn, site).isEmpty()) << "tables without a user";
  app::CreateUser(*conn, {-1, testsupport::kLongOperatorGiven, testsupport::kLongOperatorFamily, QStringLiteral("1"),
                          QStringLiteral("1")},
                  QStringLiteral("1234"));
  EXPECT_EQ(app::EmptyDatabaseRefusal(*conn, site), QString());
}

// The settings of one case, set as the environment sets them, and put back after it.
struct NamedSettings {
  explicit NamedSettings(const db::ConnectionSettings& s)
      : server(s.kind == db::Dialect::PostgreSQL ? s.host.toUtf8() : QByteArray()),
        port(QByteArray::number(s.port)),
        database(s.kind == db::Dialect::PostgreSQL ? s.database.toUtf8() : s.sqlitePath.toUtf8()),
        user(s.user.toUtf8()),
        password(s.password.toUtf8()) {}
  QByteArray server, port, database, user, password;
};

// Four ways a workstation's database is not there to work on, each with a sentence of its
// own that says which it is, by the server's own answer: the server does not answer, it
// refuses the login (a wrong password, a login it does not know), it has no database of
// that name, or the database has no pharmacy in it.  Only a server that did not answer is
// worth trying again; the others end the start with their sentence, asking nothing.
TEST_P(SiteDatabaseTest, AnUnreachableServerARefusedLoginAMissingAndAnEmptyDatabaseAreEachToldApart) {
  testsupport::TestDatabase tdb(GetParam());
  PHARMACY_REQUIRE_DB(tdb);
  const bool server = GetParam() == db::Dialect::PostgreSQL;
  const db::ConnectionSettings given = tdb.settings();
  // Each case's own words, and none of another's.
  const QString unreachable = QStringLiteral("پاسخ نداد"), refused = QStringLiteral("نپذيرفت"),
                missing = QStringLiteral("وجود ندارد"), empty = QStringLiteral("هيچ کاربري");
  struct Case {
    const char* what;
    db::ConnectionSettings settings;
    QString says;
    QStringList names;  // the settings it names with their values
    bool mayRetry;
  };
  std::vector<Case> cases;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  if (server) {
    // A port nothing listens on: taken for a moment, then let go.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int freePort = probe.serverPort();
    probe.close();
    db::ConnectionSettings down = given;
    down.host = QStringLiteral("127.0.0.1");
    down.port = freePort;
    down.connectTimeoutSeconds = 5;
    cases.push_back({"the server does not answer", down, unreachable,
                     {QStringLiteral("PHARMACY_SERVER = 127.0.0.1"), QStringLiteral("PHARMACY_PORT = %1").arg(freePort)},
                     true});
    // The one login the test server asks a password of.
    auto admin = tdb.connect();
    try {
      admin->exec(QStringLiteral("CREATE ROLE pharmacy_password_check LOGIN PASSWORD 'right-one'"));
    } catch (const db::DbError&) {
      // made by an earlier run
    }
    db::ConnectionSettings wrong = given;
    wrong.user = QStringLiteral("pharmacy_password_check");
    wrong.password = QStringLiteral("Xq7-not-it");
    cases.push_back({"a wrong password", wrong, refused,
                     {QStringLiteral("PHARMACY_USER = pharmacy_password_check"), QStringLiteral("PHARMACY_PASSWORD = (تعيين شده)")},
                     false});
    db::ConnectionSettings stranger = given;
    stranger.user = QStringLiteral("pharmacy_no_such_login");
    cases.push_back({"a login the server does not know", stranger, refused,
                     {QStringLiteral("PHARMACY_USER = pharmacy_no_such_login")}, false});
    db::ConnectionSettings misspelt = given;
    misspelt.database = given.database + QStringLiteral("_rea1");
    cases.push_back({"a database the server does not have", misspelt, missing,
                     {QStringLiteral("PHARMACY_DATABASE = %1").arg(misspelt.database)}, false});
  } else {
    cases.push_back({"an SQLite file that does not exist", db::ConnectionSettings::sqlite(dir.filePath("rea1.db")), missing,
                     {QStringLiteral("PHARMACY_DATABASE = %1").arg(dir.filePath("rea1.db"))}, false});
  }
  const auto made = tdb.connect();  // the database is there, with nothing in it
  cases.push_back({"a database without a pharmacy", given, empty,
                   {QStringLiteral("PHARMACY_DATABASE = %1").arg(server ? given.database : given.sqlitePath)}, false});

  QStringList sentences;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const NamedSettings named(c.settings);
    testsupport::ScopedEnv useServer("PHARMACY_SERVER", server ? &named.server : nullptr);
    testsupport::ScopedEnv usePort("PHARMACY_PORT", server ? &named.port : nullptr);
    testsupport::ScopedEnv useDatabase("PHARMACY_DATABASE", &named.database);
    testsupport::ScopedEnv useUser("PHARMACY_USER", server ? &named.user : nullptr);
    testsupport::ScopedEnv usePassword("PHARMACY_PASSWORD", server && !named.password.isEmpty() ? &named.password : nullptr);
    testsupport::ScopedEnv noSite("PHARMACY_SITE", nullptr);
    app::SiteDatabase site = app::CurrentSiteDatabase();
    site.settings.connectTimeoutSeconds = c.settings.connectTimeoutSeconds;
    QString sentence = app::MissingDatabaseRefusal(site);
    bool mayRetry = false;
    db::OpenError error;
    if (sentence.isEmpty()) {
      db::Connection conn(site.settings);
      if (db::OpenTellingWhy(conn, &error)) {
        if (c.says == refused && QString::fromLatin1(c.what).contains(QLatin1String("password"))) {
          // A test server started before it asked this login for its password trusts it.
          std::cout << "note: the test server does not ask pharmacy_password_check for its password; "
                       "restart it (scripts/pg-test-server.sh stop, then start) to try a wrong one\n";
          continue;
        }
        sentence = app::EmptyDatabaseRefusal(conn, site);
      } else {
        const app::OpenRefusal r = app::RefusalOfOpen(site, error);
        sentence = r.sentence;
        mayRetry = r.mayRetry;
      }
    }
    const QString read = Read(sentence);
    for (const QString& words : {unreachable, refused, missing, empty})
      EXPECT_EQ(read.contains(words), words == c.says) << words.toStdString() << "\n" << read.toStdString();
    for (const QString& name : c.names) EXPECT_TRUE(read.contains(name)) << name.toStdString() << "\n" << read.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("متغير محيطي"))) << "where it was set\n" << read.toStdString();
    EXPECT_EQ(mayRetry, c.mayRetry);
    // Persian, with the server's English left to the log and the box's details.
    EXPECT_FALSE(!error.text.isEmpty() && read.contains(error.text.trimmed())) << read.toStdString();
    EXPECT_FALSE(read.contains(QLatin1String("Xq7-not-it"))) << "the password is never shown";
    sentences << read;
  }
  const int told = int(sentences.size());
  sentences.removeDuplicates();
  EXPECT_EQ(sentences.size(), told) << "a sentence of its own each";
}

// The start tries a server that did not answer again while the user asks it to, and ends
// at once, saying why, for a login or a database the server refuses: trying again would
// fail the same way for ever.
TEST_P(SiteDatabaseTest, TheStartAsksToTryAgainOnlyWhenTheServerDidNotAnswer) {
  testsupport::TestDatabase tdb(GetParam());
  PHARMACY_REQUIRE_DB(tdb);
  if (GetParam() != db::Dialect::PostgreSQL) GTEST_SKIP() << "a server's answers";
  QStringList asked;
  app::LostConnectionPrompt() = [&](const QString& sentence) {
    asked << sentence;
    return false;  // "خروج"
  };
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const int freePort = probe.serverPort();
  probe.close();
  app::SiteDatabase down;
  down.settings = tdb.settings();
  down.settings.port = freePort;
  down.settings.connectTimeoutSeconds = 5;
  EXPECT_EQ(app::ConnectWithRetry(down), nullptr);
  ASSERT_EQ(asked.size(), 1) << "try again or leave";
  EXPECT_TRUE(Read(asked.front()).contains(QStringLiteral("پاسخ نداد"))) << asked.front().toStdString();

  asked.clear();
  const int boxes = common::ErrorBoxesShown();
  app::SiteDatabase misspelt;
  misspelt.settings = tdb.settings();
  misspelt.settings.database += QStringLiteral("_rea1");
  EXPECT_EQ(app::ConnectWithRetry(misspelt), nullptr);
  EXPECT_TRUE(asked.isEmpty()) << "nothing to try again";
  EXPECT_EQ(common::ErrorBoxesShown(), boxes + 1);
  EXPECT_TRUE(Read(common::LastErrorBox().sentence).contains(QStringLiteral("وجود ندارد")))
      << common::LastErrorBox().sentence.toStdString();
  app::LostConnectionPrompt() = {};
}

// A site file that PHARMACY_SITE names but that is not there is refused, naming it and the
// setting, rather than read as no file (which would start the workstation on the database
// of the working folder).
TEST(SiteDatabase, ASiteFileNamedButMissingIsRefusedNamingIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray missing = dir.filePath(QStringLiteral("site.cnof")).toUtf8();
  {
    testsupport::ScopedEnv named("PHARMACY_SITE", &missing);
    const QString refusal = app::SiteFileRefusal();
    EXPECT_TRUE(Read(refusal).contains(QStringLiteral("«%1»").arg(QString::fromUtf8(missing)))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QLatin1String("PHARMACY_SITE"))) << refusal.toStdString();
  }
  const QByteArray there = dir.filePath(QStringLiteral("site.conf")).toUtf8();
  QFile f(QString::fromUtf8(there));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  testsupport::ScopedEnv named("PHARMACY_SITE", &there);
  EXPECT_EQ(app::SiteFileRefusal(), QString());
  testsupport::ScopedEnv none("PHARMACY_SITE", nullptr);
  EXPECT_EQ(app::SiteFileRefusal(), QString());
}

INSTANTIATE_TEST_SUITE_P(Backends, SiteDatabaseTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
