// The workstation's name: set in the site file (PHARMACY_WORKSTATION), it is the name every
// per-workstation row and every journal claim uses, as the environment's is; what was
// kept under the host name before is listed once at the first start under the new name.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/core/former_workstation_name.h"
#include "app/core/site_checks.h"
#include "common/core/text_direction.h"
#include "db/connection.h"
#include "db/schema.h"
#include "db/settings.h"
#include "db/tables.h"
#include "dispensing/header/core/header_schema.h"
#include "eprescription/core/service_journal.h"
#include "platform/computer_name.h"
#include "platform/site_file.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_db.h"
#include "tests/support/long_names.h"
#include "till/core/till_schema.h"

namespace {

using testsupport::ScopedEnv;

TEST(WorkstationName, TheSiteFilesNameIsTheOneEveryClaimUses) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString site = dir.filePath(QStringLiteral("site.conf"));
  QFile f(site);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // A short host name with a domain, in lower case: how the name is folded is what is tested.
  f.write("# counter two\nPHARMACY_SERVER=\nPHARMACY_WORKSTATION = counter-2.pharmacy.local\n");
  f.close();
  const QByteArray sitePath = site.toUtf8();
  ScopedEnv useSite("PHARMACY_SITE", &sitePath);
  {
    ScopedEnv noName("PHARMACY_WORKSTATION", nullptr);
    EXPECT_EQ(platform::ComputerName(), QStringLiteral("COUNTER-2"));
    EXPECT_EQ(db::SiteSetting(QStringLiteral("PHARMACY_WORKSTATION")), QStringLiteral("counter-2.pharmacy.local"));
    // The journal's rows name it.
    testsupport::TestDatabase tdb(db::Dialect::SQLite, {});
    auto conn = tdb.connect();
    db::UpgradeSchema(*conn, testsupport::Modules({db::CoreMigrations(), eprescription::journal::JournalMigrations()}));
    const qint64 id = eprescription::journal::Begin(*conn, "hix", "report", "1", 0);
    EXPECT_EQ(eprescription::journal::Find(*conn, id)->workstation, QStringLiteral("COUNTER-2"));
    eprescription::journal::Refuse(*conn, id);
  }
  // The environment's name still wins over the file's.
  const QByteArray env = "counter-9";
  ScopedEnv named("PHARMACY_WORKSTATION", &env);
  EXPECT_EQ(platform::ComputerName(), QStringLiteral("COUNTER-9"));
  // Without either, the host name.
  ScopedEnv noName("PHARMACY_WORKSTATION", nullptr);
  ScopedEnv noSite("PHARMACY_SITE", nullptr);
  if (!QFile::exists(QStringLiteral("site.conf"))) EXPECT_EQ(platform::ComputerName(), platform::HostComputerName());
}

// A site file naming the workstation, in a folder of its own.
struct SiteFile {
  QTemporaryDir dir;
  QString path;
  explicit SiteFile(const QByteArray& lines) : path(dir.filePath(QStringLiteral("site.conf"))) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(lines);
  }
};

// A name is taken only where its rows are kept under it whole (15 characters, no dot;
// letter case does not count): the refusal names the name, where it was set and the key
// it would have been kept under.
struct NameCase {
  const char* name;
  bool fromSiteFile;
  const char* key;
  bool refused;
};
const NameCase kNameCases[] = {
    {"PHARMACY-COUNTER-1", true, "PHARMACY-COUNTE", true},
    {"PHARMACY-COUNTER-2", false, "PHARMACY-COUNTE", true},
    {"counter.a", true, "COUNTER", true},
    {"counter.b", false, "COUNTER", true},
    {"PHARMACY-DESK-1", true, "PHARMACY-DESK-1", false},  // exactly 15 characters
    {"pharmacy-desk-1", false, "PHARMACY-DESK-1", false},  // the same key, differing in case only
    {"COUNTER-2", true, "COUNTER-2", false},
};

class WorkstationNameRule : public ::testing::TestWithParam<NameCase> {};

TEST_P(WorkstationNameRule, ANameIsTakenOnlyWhereItsKeyIsTheNameItself) {
  const NameCase& c = GetParam();
  SiteFile site(QByteArray("PHARMACY_WORKSTATION=") + c.name + "\n");
  const QByteArray sitePath = site.path.toUtf8(), name = c.name;
  ScopedEnv useSite("PHARMACY_SITE", &sitePath);
  ScopedEnv env("PHARMACY_WORKSTATION", c.fromSiteFile ? nullptr : &name);
  const platform::WorkstationName n = platform::CurrentWorkstationName();
  EXPECT_EQ(n.given, QLatin1String(c.name));
  EXPECT_EQ(n.key, QLatin1String(c.key));
  EXPECT_EQ(platform::ComputerName(), QLatin1String(c.key));
  EXPECT_EQ(n.source, c.fromSiteFile ? platform::WorkstationName::Source::kSiteFile
                                      : platform::WorkstationName::Source::kEnvironment);
  // As it reads: the names and the path each sit in a left-to-right run.
  const QString refusal = common::WithoutDirectionMarks(app::WorkstationNameRefusal(n));
  ASSERT_EQ(!refusal.isEmpty(), c.refused) << refusal.toStdString();
  if (!c.refused) return;
  EXPECT_TRUE(refusal.contains(QStringLiteral("«%1»").arg(QLatin1String(c.name)))) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains(QStringLiteral("«%1»").arg(QLatin1String(c.key)))) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains(c.fromSiteFile ? QFileInfo(site.path).absoluteFilePath()
                                              : QStringLiteral("متغير محيطي PHARMACY_WORKSTATION")))
      << refusal.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Names, WorkstationNameRule, ::testing::ValuesIn(kNameCases));

// Without a name of its own the workstation is its host name, held to the same rule: a
// host name with a dot is refused, saying that no name was set.
TEST(WorkstationName, AHostNameIsHeldToTheSameRule) {
  platform::WorkstationName host;
  host.source = platform::WorkstationName::Source::kHostName;
  host.given = QStringLiteral("front-desk.pharmacy.local");
  host.key = platform::WorkstationKey(host.given);
  EXPECT_EQ(host.key, QStringLiteral("FRONT-DESK"));
  const QString refusal = common::WithoutDirectionMarks(app::WorkstationNameRefusal(host));
  EXPECT_TRUE(refusal.contains(QStringLiteral("نام اين کامپيوتر"))) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains(QStringLiteral("«FRONT-DESK»")));
  host.given = QStringLiteral("desk7");
  host.key = platform::WorkstationKey(host.given);
  EXPECT_EQ(app::WorkstationNameRefusal(host), QString());
}

class FormerWorkstationName : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), dispensing::header::DispensingHeaderMigrations(),
                                 till::TillMigrations(), eprescription::journal::JournalMigrations()});
  }
};

// A workstation now named by its site file finds what it kept under its host name listed
// once: its card terminal, its clinic switches, its calls still open; another workstation's
// rows are not its own, and a workstation called by its host name has nothing to list.
TEST_P(FormerWorkstationName, WhatWasKeptUnderTheHostNameIsListedOnce) {
  const QString former = QStringLiteral("PHARMACY_PC"), current = testsupport::kLongWorkstation;
  db::InsertRow(conn(), "POSCOMPANY", {{"NAMEPZB", former}, {"NAMEPZ", QStringLiteral("به پرداخت")}, {"TARIFH", 1}});
  db::InsertRow(conn(), "POSTERMINAL",
                {{"NAME", former}, {"b1", 1}, {"a2", QStringLiteral("ملت")}, {"a3", "192.168.1.20"}, {"b2", 1}});
  db::InsertRow(conn(), "POSCOMPANY", {{"NAMEPZB", "OTHER-PC"}, {"NAMEPZ", QStringLiteral("سامان")}, {"TARIFH", 1}});
  db::WriteSetting(conn(), QStringLiteral("workstation/%1/clinicOption").arg(former), "true");
  db::WriteSetting(conn(), QStringLiteral("workstation/PHARMACYXPC/clinicOption"), "true");  // "_" is no wildcard
  {
    const QByteArray name = former.toUtf8();
    ScopedEnv asFormer("PHARMACY_WORKSTATION", &name);
    eprescription::journal::Begin(conn(), "healthrecord", "save", "0012345678|1", 7);
  }

  EXPECT_FALSE(app::RowsUnderFormerName(conn(), former, former));
  const std::optional<app::FormerNameRows> r = app::RowsUnderFormerName(conn(), current, former);
  ASSERT_TRUE(r);
  const QString all = r->rows.join('\n');
  EXPECT_EQ(r->rows.size(), 4) << all.toStdString();
  for (const QString& part : {QStringLiteral("به پرداخت"), QStringLiteral("192.168.1.20"),
                              QStringLiteral("گزينه درمانگاه"), QStringLiteral("0012345678|1")})
    EXPECT_TRUE(all.contains(part)) << part.toStdString();
  EXPECT_FALSE(all.contains(QStringLiteral("سامان")));
  const QString message = app::FormerNameMessage(*r);
  EXPECT_TRUE(message.contains(former) && message.contains(current));
  // Listed once; nothing is moved or removed.
  app::MarkFormerNameListed(conn(), *r);
  EXPECT_FALSE(app::RowsUnderFormerName(conn(), current, former));
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"POSCOMPANY\" WHERE \"NAMEPZB\" = ?", {former}).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, FormerWorkstationName, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
