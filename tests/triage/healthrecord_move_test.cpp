// A database from before the health record's dispensed lines had a table of their own:
// its lines, kept in "ANFOLANZA4", move to "EHRLINES" on upgrade, and the triage's call
// table is made beside them.
#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/counters.h"
#include "db/tables.h"
#include "eprescription/healthrecord/core/schema.h"
#include "tests/support/test_db.h"
#include "triage/core/calls.h"
#include "triage/core/schema.h"

namespace {

class HealthRecordLinesMove : public testsupport::DatabaseTest {
 protected:
  // The health record's first step as it was: its lines in "ANFOLANZA4".
  std::vector<db::Migration> migrations() const override {
    db::Migration old = eprescription::healthrecord::HealthRecordMigrations().front();
    for (QString& s : old.statements) s.replace(QStringLiteral("EHRLINES"), QStringLiteral("ANFOLANZA4"));
    return testsupport::Modules({db::CoreMigrations(), {old}});
  }
};

TEST_P(HealthRecordLinesMove, OldLinesKeepTheirRowsAndTheCallTableIsNew) {
  for (int i = 1; i <= 3; ++i)
    db::InsertRow(conn(), "ANFOLANZA4",
                  {{"OPRATOR", "رضايي احمد"}, {"OPRUID", 7}, {"NAMEBEMAR", QStringLiteral("بيمار %1").arg(i)}, {"B", i}});
  ASSERT_TRUE(db::TableColumns(conn(), "ANFOLANZA4").contains("OPRUID"));

  db::UpgradeSchema(conn(), testsupport::Modules({db::CoreMigrations(),
                                                  eprescription::healthrecord::HealthRecordMigrations(),
                                                  triage::TriageMigrations()}));

  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"EHRLINES\" WHERE \"OPRUID\" = 7").toInt(), 3);
  EXPECT_EQ(conn().scalar("SELECT SUM(\"B\") FROM \"EHRLINES\"").toInt(), 6);
  EXPECT_EQ(conn().scalar("SELECT \"NAMEBEMAR\" FROM \"EHRLINES\" ORDER BY \"PRIMAR\" LIMIT 1").toString(), "بيمار 1");
  // The moved table still numbers its new rows.
  const qint64 key = db::InsertRow(conn(), "EHRLINES", {{"OPRUID", 7}}, "PRIMAR").toLongLong();
  EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT \"PRIMAR\") FROM \"EHRLINES\"").toInt(), 4);
  EXPECT_GT(key, 0);

  const QStringList calls = db::TableColumns(conn(), "ANFOLANZA4");
  EXPECT_FALSE(calls.contains("OPRUID"));
  EXPECT_TRUE(calls.contains("SHOMARH"));
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ANFOLANZA4\"").toInt(), 0);

  triage::CallHeader h;
  h.name = "مريم";
  h.family = "کريمي";
  h.sex = "زن";
  h.operatorText = "رضايي احمد";
  h.date = "1405/09/22";
  h.time = "08:00:00";
  EXPECT_EQ(triage::SaveCall(conn(), h, "D1", {{"تب", "R50", "YES"}}).number, 1);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ANFOLANZA4\"").toInt(), 1);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"EHRLINES\"").toInt(), 4) << "the call is not a dispensed line";

  // A second start finds the work done.
  EXPECT_NO_THROW(db::UpgradeSchema(conn(), testsupport::Modules({db::CoreMigrations(),
                                                                  eprescription::healthrecord::HealthRecordMigrations(),
                                                                  triage::TriageMigrations()})));
}

INSTANTIATE_TEST_SUITE_P(Backends, HealthRecordLinesMove, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
