#pragma once
// One working day of the pharmacy registered through the program's own services, for the
// tests of every report that reads sales, purchases, sheets, the till or the clinic.  No
// document row is written by hand: the goods and a bed are catalogue rows, everything
// else goes through the service the screen calls.  The counter's sale and its customer
// return are made on two connections (two workstations).
//
// The day is 1404/02/10.  The fee settings are testsupport::StoreUsualFeeSettings (a
// prescription's fee: 10,000 for a drug sum of 100,000 or more, 5,000 below it; a
// customer return's fee: 10 % of its drug sum, at most 50,000).
//
// Goods (catalogue rows of "D", approved price "SALE1", no stock before the day):
//   ACETAMINOPHEN  200,000        AMOXICILLIN  50,000
//
// 1. Purchase, invoice "F-1404", 09:00 (the purchase screen's lines and F1):
//      ACETAMINOPHEN  10 × 150,000 = 1,500,000, and 2 more as a bonus line at 0
//      AMOXICILLIN    10 ×  40,000 =   400,000
//    invoice total 1,900,000.
// 2. Cash sale «نسخه آزاد», 10:00, workstation 1 (operator 7):
//      ACETAMINOPHEN 2 × 200,000 = 400,000;  AMOXICILLIN 1 × 50,000 = 50,000
//    lines ("JAMBAH") 450,000, fee 10,000, total ("JAMTOT") and payable 460,000.
// 3. Insured sale «خدمات درماني -كاركنان دولت», 10:30, workstation 1:
//      ACETAMINOPHEN 1 × 200,000 = 200,000, organisation 70 % = 140,000, insured 60,000
//    fee 10,000 (paid by the insured), total 210,000, payable 60,000 + 10,000 = 70,000.
// 4. Customer return «مرجوعي100», 11:00, workstation 2 (operator 8):
//      ACETAMINOPHEN 1 × 200,000 = 200,000
//    fee 10 % = 20,000, total and payable (paid back) 220,000.
// 5. The till, cashier 9 (kLongOperatorGiven kLongOperatorFamily): the cash sale received in cash (12:00), the insured sale paid
//    by card (12:01), the return paid back in cash (12:02).  Cash taken in:
//    460,000 − 220,000 = 240,000; by card 70,000.
// 6. Hospital: patient kLongPatientGiven kLongPatientFamily, record 7001, insurer «تامين اجتماعي», admitted to
//    «بخش داخلي» bed 12 on 1404/02/08.  From the main pharmacy, at the approved prices:
//      ward sheet, 13:00:   ACETAMINOPHEN 3 × 200,000 = 600,000; AMOXICILLIN 2 × 50,000
//                           = 100,000; goods 700,000, fee 12,000 (the settings hold no
//                           day hours, so the night fee "1BESHT"), payable 712,000;
//      return sheet, 14:00: ACETAMINOPHEN 1 × 200,000 = 200,000, no fee, payable 200,000.
// 7. Clinic: one admission of the day, 15:00, patient «سارا کريمي» (insurer «شرکت نفت»)
//    to the physician «مريم احمدي», amount and tariff 100,000, admitted by kLongOperatorName.
// The three prescriptions' patient is kLongPatientGiven kLongPatientFamily, physician
// «دکتر علي رضايي»; every document is written by operator kLongOperatorName, the purchase
// bought from kLongSupplierName (long_names.h: the longest names the program accepts).
//
// Stock of the pharmacy at the end of the day:
//   ACETAMINOPHEN 12 − 2 − 1 + 1 − 3 + 1 = 8;  AMOXICILLIN 10 − 1 − 2 = 7.
// Net sales of the counter: ACETAMINOPHEN 2 + 1 − 1 = 2 (400,000), AMOXICILLIN 1
// (50,000); fees 10,000 + 10,000 − 20,000 = 0.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "db/connection.h"
#include "db/schema.h"
#include "hospital/sheet/core/registration.h"
#include "tests/support/long_names.h"
#include "tests/support/test_db.h"

namespace db {
class Dataset;
}
namespace printing {
class ReportRequest;
}

namespace testsupport {

struct RegisteredDay {
  QString date;                 // "1404/02/10"
  qint64 acetaminophen = 0;     // "COD1" of the goods
  qint64 amoxicillin = 0;
  qint64 cashSale = 0;          // "NUMFA" of the prescriptions ("C2")
  qint64 insuredSale = 0;
  qint64 customerReturn = 0;
  qint64 stay = 0;              // the hospital stay's "COD"
  hospital::SheetRegistration wardSheet;    // as registered (number, totals)
  hospital::SheetRegistration returnSheet;
  qint64 clinicAdmission = 0;   // the clinic admission's "PRIMAR"
};

// The operators and the cashier of the day (user ids and the name written on documents).
inline constexpr qint64 kDayOperator = 7;        // workstation 1
inline constexpr qint64 kDaySecondOperator = 8;  // workstation 2
inline constexpr qint64 kDayCashier = 9;
inline const QString kDayOperatorName = kLongOperatorName;
// The pharmacy's name the reports of the day print in their headers.
inline const QString kDayPharmacyName = kLongPharmacyName;
inline const QString kDayWard = QStringLiteral("بخش داخلي");

// The tables of every module the day touches: goods and their reports, dispensing,
// purchases, the till and its accounts, the archive, claims, hospital and clinic.
std::vector<db::Migration> RegisteredDayMigrations();

// Registers the day described above; `second` is another connection to the same
// database (the second workstation).  Failures are recorded with gtest.
RegisteredDay RegisterDay(db::Connection& first, db::Connection& second);

// A report as it prints: the layout the report viewers' request tables open for the
// request, then "row:" lines with the given columns of its rows as printing::LoadReportData
// gives them (rows given back already negated) in the layout's own formats, "total COLUMN
// value" for each total the layout prints, and "header COLUMN value" for the given header
// fields.  "no layout" when nothing in the table answers the request.
QStringList PrintedReport(db::Connection& conn, const printing::ReportRequest& request, db::Dataset* dataset,
                          const QStringList& rowColumns, const QStringList& headerFields = {});

// A test over both databases that starts with the day registered.  A test needing more
// tables overrides migrations() and adds them to RegisteredDayMigrations().
class RegisteredDayTest : public DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override { return RegisteredDayMigrations(); }
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFailure() || IsSkipped()) return;
    second_ = testdb_->connect();
    day = RegisterDay(conn(), *second_);
  }

  RegisteredDay day;
  std::unique_ptr<db::Connection> second_;
};

}  // namespace testsupport
