/*
 * Builds a known billing state before each test and gives the tests short ways to drive it. SetUp
 * seeds the demo, adds sale types and services, and keeps the keys that line(), add() and
 * request() are then called with. A test makes a line with line(), stores it with add(), and calls
 * request() last, because that reads the operator's totals at the moment of the call. The
 * remaining helpers read the tables directly to check what was stored.
 */
#pragma once
// The clinic's services billing on a fresh database: the demonstration dentist's
// department with its two admissions of today, three sale types of their own services
// percent, and three services whose tariffs the tests' amounts come from.
#include <gtest/gtest.h>

#include "clinic/core/admissions.h"
#include "clinic/core/schema.h"
#include "clinic/core/service_documents.h"
#include "clinic/core/services.h"
#include "clinic/core/services_schema.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "tests/clinic/services_header.h"
#include "tests/support/test_db.h"

namespace clinictest {

// The seeded demo and every request use this fixed day, so results do not depend on the date of
// the run.
inline const QString kServicesDay = QStringLiteral("1405/09/22");
inline const QString kNinety = QStringLiteral("شرکت نفت");         // S = 90
inline const QString kFifty = QStringLiteral("بيمه کارکنان");      // S = 50
inline const QString kHundred = QStringLiteral("بيمه تکميلي");     // S = 100
inline const QString kDentist = QStringLiteral("دندانپزشک");

class ServicesTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), dispensing::DispensingMigrations(), clinic::ClinicMigrations(),
                                 clinic::ServicesMigrations()});
  }

  void SetUp() override {
    testsupport::DatabaseTest::SetUp();
    // A return inside the base SetUp does not stop this one, so without this check the seeding
    // would go on without a usable database.
    if (IsSkipped() || HasFatalFailure()) return;
    clinic::SeedServicesDemo(conn(), kServicesDay, QStringLiteral("نوري"), QStringLiteral("زهرا"));
    saleType(kNinety, QStringLiteral("90"));
    saleType(kFifty, QStringLiteral("50"));
    saleType(kHundred, QStringLiteral("100"));
    filling = service(QStringLiteral("ترميم کامپوزيت"), 45000, 80000);
    whitening = service(QStringLiteral("سفيد کردن"), 30000, 40000);
    // No free tariff: b1 stays null. Half of 25 is 12.5, so a share of 50 percent is not a whole
    // number.
    plain = service(QStringLiteral("پانسمان"), 25, std::nullopt);
    const QVariantList admissions = column("SELECT \"PRIMAR\" FROM \"PPDARMANGAH\" ORDER BY \"PRIMAR\"");
    // Guards the indexing below. If it fails, SetUp ends here and the test body does not run.
    ASSERT_EQ(admissions.size(), 2);
    first = admissions[0].toLongLong();
    second = admissions[1].toLongLong();
    // Only the second admission is moved to the 50 percent sale type; the first keeps the one the
    // demo gave it.
    conn().exec(QStringLiteral("UPDATE \"PPDARMANGAH\" SET \"NOF\" = ? WHERE \"PRIMAR\" = ?"), {kFifty, second});
  }

  qint64 saleType(const QString& name, const QVariant& percent) {
    return db::InsertRow(conn(), QStringLiteral("CNOEFR"), {{"NOF", name}, {"S", percent}}, QStringLiteral("COD"))
        .toLongLong();
  }
  // An absent free tariff is stored as null, not 0. The two codes are built from the name with
  // different prefixes, so a test can tell which one was copied.
  qint64 service(const QString& name, qint64 insured, std::optional<qint64> free) {
    return db::InsertRow(conn(), QStringLiteral("PPSAYRKALA"),
                         {{"NAME", name}, {"BAHAUONIT", insured}, {"b1", free ? QVariant(*free) : QVariant()},
                          {"COD1", QStringLiteral("C-") + name}, {"COD4", QStringLiteral("I-") + name},
                          {"GROHKAREI", kDentist}},
                         QStringLiteral("primar"))
        .toLongLong();
  }

  QVariant field(const char* sql, const QVariantList& values = {}) {
    return conn().scalar(QString::fromUtf8(sql), values);
  }
  // Values are bound to the placeholders in order. The result follows the query's own order, so
  // add ORDER BY where the position matters.
  QVariantList column(const char* sql, const QVariantList& values = {}) {
    db::Query q(conn(), QString::fromUtf8(sql));
    for (const QVariant& v : values) q.add(v);
    q.exec();
    QVariantList out;
    while (q.next()) out << q.value(0);
    return out;
  }
  int count(const char* table) {
    return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))).toInt();
  }

  // The billing screen's header after picking an admission.
  clinic::ServicesHeader header(qint64 admission) { return HeaderOf(*clinic::ReadAdmission(conn(), admission)); }

  // Static because it serves as a default argument below, where a member function that needs an
  // object cannot be called.
  static clinic::ServicesOperator dentist() { return {3, QStringLiteral("زهرا نوري")}; }

  // A line as the screen asks for it: the service's tariff typed, or one typed over it.
  clinic::LineRequest line(qint64 service, const QString& count, const QString& insuredUnit, bool free = false) {
    clinic::LineRequest l;
    l.count = count;
    l.service = service;
    l.insuredUnit = insuredUnit;
    l.free = free;
    l.workGroup = kDentist;
    l.today = kServicesDay;
    l.clock = QStringLiteral("10:15:00");
    return l;
  }
  // Reads the header anew on each call, so a change to the admission between two lines is seen.
  // The admission must exist, since header() dereferences what it reads.
  clinic::AddLineResult add(qint64 admission, const clinic::LineRequest& l,
                            const clinic::ServicesOperator& op = dentist()) {
    return clinic::AddServiceLine(conn(), op, header(admission), l);
  }

  // Registration as F1 asks for it, with the totals the screen shows.
  clinic::RegisterServicesRequest request(qint64 admission, const clinic::ServicesOperator& op = dentist(),
                                          db::Connection* on = nullptr) {
    // Only the totals are read through the other connection; the header still comes from conn().
    db::Connection& c = on ? *on : conn();
    clinic::RegisterServicesRequest r;
    r.op = op;
    r.operatorFamily = QStringLiteral("نوري");
    r.operatorName = QStringLiteral("زهرا");
    r.header = header(admission);
    r.workGroup = kDentist;
    r.notes = QStringLiteral("دندان ۶ بالا");
    r.today = kServicesDay;
    r.clock = QStringLiteral("10:20:00");
    r.clinicMode = true;
    // Add the lines before calling request(), and with the same operator: a line added afterwards
    // is not in these totals.
    r.shown = clinic::WorkTotals(c, op.id);
    return r;
  }

  qint64 filling = 0, whitening = 0, plain = 0;
  qint64 first = 0, second = 0;
};

}  // namespace clinictest
