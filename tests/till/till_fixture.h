#pragma once
// A database with the registered prescriptions and the till's tables, and prescriptions
// of the numbers, payables and till statuses the tests need, registered through the
// program's own services.
#include <QString>

#include "app/core/app_schema.h"
#include "db/tables.h"
#include "dispensing/archive/core/archive_schema.h"
#include "dispensing/archive/core/prescription_edit.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_schema.h"
#include "tests/support/registered_prescription.h"
#include "tests/support/test_db.h"
#include "till/core/till_schema.h"

namespace tilltest {

inline const QString kToday = QStringLiteral("1403/08/20");

class TillDb : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules(
        {db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(), dispensing::DispensingMigrations(),
         dispensing::header::DispensingHeaderMigrations(), till::TillMigrations(),
         dispensing::archive::ArchiveMigrations()});
  }
  void SetUp() override {
    testsupport::DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    testsupport::StoreNoFeeSettings(conn());
  }
  // Registers a prescription (waiting unless told) and returns its key "NUMFA".
  qint64 prescription(qint64 number, qint64 payable, const QString& saleType = QStringLiteral("آزاد"),
                      const QString& status = QStringLiteral("-"), const QString& date = kToday,
                      const QString& time = QStringLiteral("10:00:00")) {
    testsupport::PrescriptionAs p;
    p.number = number;
    p.payable = payable;
    p.saleType = saleType;
    p.status = status;
    p.date = date;
    p.time = time;
    return testsupport::RegisterPrescriptionAs(conn(), p);
  }
  // Deletes the prescription as the archive does at another workstation.
  void deleteElsewhere(qint64 key) {
    const dispensing::archive::LoadedPrescription p = dispensing::archive::ReadPrescription(conn(), key);
    ASSERT_TRUE(dispensing::archive::DeletePrescription(
                    conn(), {p.number, p.editNo, QStringLiteral("مدير"), kToday, QStringLiteral("12:00:00")})
                    .done());
  }
  QString column(qint64 key, const char* name) {
    return conn()
        .scalar(QStringLiteral("SELECT \"%1\" FROM \"C2\" WHERE \"NUMFA\" = ?").arg(QLatin1String(name)), {key})
        .toString();
  }
};

}  // namespace tilltest
