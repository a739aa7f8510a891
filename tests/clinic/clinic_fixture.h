#pragma once
// The clinic's tables on a fresh database, and an admission draft as the reception
// hands it over for the first demonstration physician.
#include <gtest/gtest.h>

#include "clinic/core/admissions.h"
#include "clinic/core/schema.h"
#include "db/connection.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "tests/support/clinic_draft.h"
#include "tests/support/long_names.h"
#include "tests/support/test_db.h"

namespace clinictest {

inline const QString kToday = QStringLiteral("1405/09/22");

// A patient admitted to "مريم احمدي" today, as the entry panel holds it.
inline clinic::AdmissionDraft TodaysDraft() {
  clinic::AdmissionDraft d = testsupport::ClinicPatientDraft();
  d.fileNumber = QStringLiteral("-");
  d.tariff = QStringLiteral("250000");
  d.amount = QStringLiteral("20000");
  d.technicalFee = QString();
  d.date = kToday;
  d.time = QStringLiteral("09:15:30");
  d.admittedBy = testsupport::kLongOperatorName;
  d.operatorFirst = testsupport::kLongOperatorGiven;
  d.operatorFamily = testsupport::kLongOperatorFamily;
  return d;
}

class ClinicTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), dispensing::DispensingMigrations(), clinic::ClinicMigrations()});
  }
  int count(const char* table) { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt(); }

  static clinic::AdmissionDraft draft() { return TodaysDraft(); }

  // Registers the draft and insists that it went through.
  clinic::RegistrationResult admit(const clinic::AdmissionDraft& d) {
    const clinic::RegistrationResult r = clinic::RegisterAdmission(conn(), d);
    EXPECT_TRUE(r.ok()) << r.field.toStdString() << " " << r.message.toStdString();
    return r;
  }
  clinic::RegistrationResult admit() { return admit(draft()); }
};

}  // namespace clinictest
