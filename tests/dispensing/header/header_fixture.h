#pragma once
// A database with the header's tables and the shell's fee-settings row, on SQLite and
// PostgreSQL.
#include <gtest/gtest.h>

#include <memory>

#include "db/connection.h"
#include "db/schema.h"
#include "dispensing/header/core/header_schema.h"
#include "tests/support/test_db.h"

namespace headertest {

class HeaderDb : public ::testing::TestWithParam<db::Dialect::Kind> {
 protected:
  void SetUp() override {
    testdb_ = std::make_unique<testsupport::TestDatabase>(GetParam());
    PHARMACY_REQUIRE_DB(*testdb_);
    conn_ = testdb_->connect();
    db::UpgradeSchema(*conn_, db::CoreMigrations());
    // The shell owns "CHAGHF"; the same table as its schema makes it.
    db::UpgradeSchema(*conn_,
                      {{"app", 1,
                        {"CREATE TABLE \"CHAGHF\" (\"RID\" {ID}, \"MEGHDA\" BIGINT, \"KAMTAR\" VARCHAR(20), "
                         "\"BESHTA\" BIGINT, \"KAMTARKHAS\" BIGINT, \"BESHTAKHAS\" BIGINT, \"1MEGHD\" BIGINT, "
                         "\"1KAMTA\" VARCHAR(20), \"1BESHT\" BIGINT, \"1KAMTAKHAS\" BIGINT, \"1BESHTKHAS\" BIGINT, "
                         "\"HAGHT\" BIGINT, \"CAFOTC\" VARCHAR(20), \"OTC\" BIGINT, \"CAHGFN\" BIGINT, "
                         "\"DRGSTO\" VARCHAR(20), \"ASSAAT\" VARCHAR(8), \"TASAAT\" VARCHAR(8))"},
                        {}}});
    db::UpgradeSchema(*conn_, dispensing::header::DispensingHeaderMigrations());
  }

  db::Connection& conn() { return *conn_; }
  int count(const QString& table) {
    return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt();
  }

  std::unique_ptr<testsupport::TestDatabase> testdb_;
  std::unique_ptr<db::Connection> conn_;
};

}  // namespace headertest
