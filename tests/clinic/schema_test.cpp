// The clinic's tables: the defaults new rows rely on and the keys that keep one row
// per queue number, booklet record and user's work group.
#include <gtest/gtest.h>

#include "clinic/core/schema.h"
#include "db/connection.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "tests/support/test_db.h"

namespace {

// Inserts rows straight into the migrated clinic tables and reads them back, to pin the column
// defaults, the width of the amounts and the unique keys. A duplicate has to surface as
// db::DbError, and the counts afterwards show that the refused row was not kept. The demonstration
// data is seeded twice to show that a second run adds nothing.
class ClinicSchema : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), dispensing::DispensingMigrations(), clinic::ClinicMigrations()});
  }
  int count(const char* table) { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt(); }
};

TEST_P(ClinicSchema, NewRowsTakeTheDefaultsTheDeskAndTheDeliveryMarkRelyOn) {
  const QVariant key = db::InsertRow(conn(), "PPDARMANGAH", {{"NUMBERPZ", 1}, {"TRIKHP", "1405/09/22"}}, "PRIMAR");
  // The fee row carries the admission's key in its own PRIMAR column. TAVIL and SAATS are left out
  // so that their defaults show.
  db::InsertRow(conn(), "PDARMANGAH", {{"PRIMAR", key}, {"KIND", "G"}, {"MABLAG", 5000}});
  EXPECT_EQ(conn().scalar("SELECT \"VISITSHOD1\" FROM \"PPDARMANGAH\"").toString(), "-");
  EXPECT_EQ(conn().scalar("SELECT \"TAVIL\" FROM \"PDARMANGAH\"").toString(), "-");
  EXPECT_EQ(conn().scalar("SELECT \"SAATS\" FROM \"PDARMANGAH\"").toString(), "00.00.00");
  // Amounts beyond 32 bits.
  db::InsertRow(conn(), "PDARMANGAH", {{"PRIMAR", key}, {"KIND", "G"}, {"MABLAG", qint64(5000000000)}});
  // The first row holds 5000, so MAX picks the large amount; a 32-bit column could not hold
  // 5000000000.
  EXPECT_EQ(conn().scalar("SELECT MAX(\"MABLAG\") FROM \"PDARMANGAH\"").toLongLong(), 5000000000);
}

TEST_P(ClinicSchema, OneQueueNumberPerPhysicianAndDayOneRecordPerPersonOneGroupPerUser) {
  const QVariantMap admission{{"NUMBERPZ", 1}, {"TRIKHP", "1405/09/22"}, {"NAMEPZ", "علي"}, {"NAMEPZB", "رضايي"}};
  db::InsertRow(conn(), "PPDARMANGAH", admission);
  EXPECT_THROW(db::InsertRow(conn(), "PPDARMANGAH", admission), db::DbError);
  // Only the day differs from the refused row, so the same number is free again on another date.
  QVariantMap otherDay = admission;
  otherDay["TRIKHP"] = "1405/09/23";
  db::InsertRow(conn(), "PPDARMANGAH", otherDay);

  const QVariantMap record{{"NUMBERDAFTACHH", "1001"}, {"NAME", "سارا"}, {"NAMEB", "کريمي"}};
  db::InsertRow(conn(), "PMHALI", record);
  EXPECT_THROW(db::InsertRow(conn(), "PMHALI", record), db::DbError);

  const QVariantMap group{{"name", "مريم"}, {"nameb", "احمدي"}, {"grohkari", "اورژانس"}};
  db::InsertRow(conn(), "pgroh", group);
  EXPECT_THROW(db::InsertRow(conn(), "pgroh", group), db::DbError);
  // Two admissions on different days remain, and one row in each of the other tables.
  EXPECT_EQ(count("PPDARMANGAH"), 2);
  EXPECT_EQ(count("PMHALI"), 1);
  EXPECT_EQ(count("pgroh"), 1);
}

TEST_P(ClinicSchema, TheDemonstrationClinicIsSeededOnce) {
  // Both calls are the same, so the counts below are those of a single seeding.
  clinic::SeedClinicDemo(conn(), "1405/09/22");
  clinic::SeedClinicDemo(conn(), "1405/09/22");
  EXPECT_EQ(count("ppezeshk"), 4);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"CNOEFR\" WHERE \"CODAKH\" = 24").toInt(), 1);
  // The demonstration physician has no admission yet, so the first gets number 1.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"PPDARMANGAH\" WHERE \"pasword\" = ?", {clinic::kDemoPhysicianCode}).toInt(), 0);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"NPersonTbl\" WHERE \"PersonnelNo\" = 1001").toInt(), 3);
}

INSTANTIATE_TEST_SUITE_P(Backends, ClinicSchema, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
