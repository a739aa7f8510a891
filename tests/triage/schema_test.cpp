// The triage's tables: the counters start with their row, the advice row exists, a call
// number is taken once.
#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/counters.h"
#include "db/tables.h"
#include "eprescription/healthrecord/core/schema.h"
#include "tests/support/test_db.h"
#include "triage/core/schema.h"

namespace {

class TriageSchema : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), eprescription::healthrecord::HealthRecordMigrations(),
                                 triage::TriageMigrations()});
  }
};

TEST_P(TriageSchema, CountersAndTheAdviceRowExistFromTheStart) {
  EXPECT_EQ(db::LastDocumentNumber(conn(), "ANFOLANZA6", "SHOMARH"), 0);
  EXPECT_EQ(db::LastDocumentNumber(conn(), "ANFOLANZA7", "SHOMARHDOVOM"), 0);
  EXPECT_EQ(db::NextDocumentNumber(conn(), "ANFOLANZA6", "SHOMARH"), 1);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ANFOLANZA8\" WHERE \"RID\" = 1").toInt(), 1);
  // One call per number.
  db::InsertRow(conn(), "ANFOLANZA4", {{"SHOMARH", 7}, {"TRYAJ", "A"}});
  EXPECT_THROW(db::InsertRow(conn(), "ANFOLANZA4", {{"SHOMARH", 7}, {"TRYAJ", "B"}}), db::DbError);
}

INSTANTIATE_TEST_SUITE_P(Backends, TriageSchema, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
