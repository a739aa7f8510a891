// The hospital's tables: a new sheet header carries the archive's defaults, one admitted
// stay per record number, one pool row per file number, one coverage row per item and
// insurer, and the demonstration hospital.
#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/counters.h"
#include "db/query.h"
#include "db/tables.h"
#include "goods/core/goods_schema.h"
#include "hospital/sheet/core/schema.h"
#include "tests/support/test_db.h"

namespace {

// Fixture for the table rules: every test works through conn() on a database built from the
// migrations below, and checks either the stored values or a db::DbError from a refused insert.
class HospitalSchema : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), goods::GoodsMigrations(), hospital::HospitalMigrations()});
  }
};

TEST_P(HospitalSchema, ANewSheetHeaderIsOpenAndNeverEdited) {
  // Only these columns are given, so the values read back below must come from the table's
  // defaults.
  db::InsertRow(conn(), "AA2", {{"NUMFA", 1}, {"SHOMAR", 1}, {"BB", "A"}});
  // Nothing reads this row back; the insert only has to succeed beside the AA2 row with the same
  // NUMFA.
  db::InsertRow(conn(), "AA22", {{"NUMFA", 1}, {"RADEF", 1}, {"ANTGAL", QStringLiteral("داروخانه")}});
  db::Query q(conn(), QStringLiteral("SELECT \"TT\", \"VRAISH\", \"GHABEL\", \"EDITNO\", \"TOZHAT\" FROM \"AA2\""));
  q.exec();
  // The value checks need a current row, so an empty result ends the test here.
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("-"));
  EXPECT_EQ(q.value(1).toString(), QStringLiteral("عدم ويرايش"));
  EXPECT_EQ(q.value(2).toLongLong(), 0);
  EXPECT_EQ(q.value(3).toInt(), 0);
  EXPECT_EQ(q.value(4).toString(), QStringLiteral("-"));
  EXPECT_THROW(db::InsertRow(conn(), "AA2", {{"NUMFA", 1}, {"SHOMAR", 1}}), db::DbError);
  // The AA2 row numbered 1 has no effect on this counter, which still starts at 1.
  EXPECT_EQ(db::NextDocumentNumber(conn(), "AAAAA", "PRIMAR"), 1);
}

TEST_P(HospitalSchema, OneAdmittedStayPerRecordNumber) {
  // P stays 1001 on each call, so STAR alone decides whether a further row is accepted.
  const auto stay = [this](const char* star) {
    db::InsertRow(conn(), "A", {{"P", "1001"}, {"NK", "احمدي"}, {"N", "علي"}, {"STAR", star}});
  };
  stay("-");
  // A repeated "-" must pass; only a second "*" is refused.
  stay("-");
  stay("*");
  EXPECT_THROW(stay("*"), db::DbError);
  // Two "-" rows and one "*" row make 3, so the refused insert left nothing behind. The filter
  // also proves that TT and ST, which the lambda never sets, default to "-".
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"A\" WHERE \"TT\" = '-' AND \"ST\" = '-'").toInt(), 3);
}

TEST_P(HospitalSchema, PoolAndCoverageRowsAreUnique) {
  db::InsertRow(conn(), "ATAKHT", {{"A1", "7"}});
  EXPECT_THROW(db::InsertRow(conn(), "ATAKHT", {{"A1", "7"}}), db::DbError);
  db::InsertRow(conn(), "AKHARG", {{"COD1", 5}, {"NUMEBE", "تامين اجتماعي"}, {"KHAREJ", "KH"}});
  db::InsertRow(conn(), "AKHARG", {{"COD1", 5}, {"NUMEBE", "خدمات درماني"}, {"KHAREJ", "-"}});
  // This repeats item 5 with the first insurer and leaves KHAREJ out; the row above shows that
  // item 5 alone may recur.
  EXPECT_THROW(db::InsertRow(conn(), "AKHARG", {{"COD1", 5}, {"NUMEBE", "تامين اجتماعي"}}), db::DbError);
}

TEST_P(HospitalSchema, TheDemonstrationHospitalIsSeededOnce) {
  hospital::SeedHospitalDemo(conn());
  hospital::SeedHospitalDemo(conn());
  // The second seeding must add nothing: the count stays at 200 rather than doubling to 400.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ATAKHT\" WHERE \"A2\" = '-'").toInt(), 200);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ABEMEH\"").toInt(), 3);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ABKHSH\" WHERE \"NBKHSH\" = ?", {QStringLiteral("بخش بيهوشي")}).toInt(), 1);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"AAMAL\" WHERE \"AMAL\" LIKE ?", {QStringLiteral("اتاق عمل%")}).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, HospitalSchema, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
