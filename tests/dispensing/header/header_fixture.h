#pragma once
// A database with the header's tables and the shell's fee-settings table, on SQLite and
// PostgreSQL.
#include <gtest/gtest.h>

#include <memory>

#include "app/core/app_schema.h"
#include "db/connection.h"
#include "db/schema.h"
#include "dispensing/header/core/header_schema.h"
#include "tests/support/test_db.h"

namespace headertest {

class HeaderDb : public testsupport::DatabaseTest {
 protected:
  // The shell's tables carry the fee-settings row "CHAGHF".
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules(
        {db::CoreMigrations(), app::AppMigrations(), dispensing::header::DispensingHeaderMigrations()});
  }

  int count(const QString& table) {
    return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt();
  }
};

}  // namespace headertest
