#pragma once
// A second working day, 1404/02/11, registered after the first (registered_day.h) through
// the program's own services, for the report tests that read returns of every kind: a
// partial customer return, a return sheet of the «تک نسخه اي» group credited at the
// price charged although the approved price changed in between, a sheet's quantity
// edit, a consumables sheet, and two refusals that leave nothing behind.  No document row
// is written by hand: the third goods item and the file-number pool row are catalogue
// rows, everything else goes through the service the screen calls.
//
// Goods: CEFIXIME, a catalogue row of "D" like the first day's, approved price "SALE1"
// 100,000, no stock before the day.  The fee settings are the first day's.
//
// 1. Purchase, invoice "F-1405", 09:00: CEFIXIME 20 × 80,000 = 1,600,000.
// 2. Cash sale «نسخه آزاد», 10:00, workstation 1 (operator 7): CEFIXIME 4 × 100,000 =
//    400,000, fee 10,000, total and payable 410,000.
// 3. Partial customer return «مرجوعي100», 11:00, workstation 2 (operator 8): 1 of the 4,
//    1 × 100,000, fee 10 % = 10,000, total and payable (paid back) 110,000.
// 4. The till, cashier 9: the cash sale received in cash (12:00), the return paid back in
//    cash (12:02): cash taken in 410,000 − 110,000 = 300,000.
// 5. Hospital: patient «رضا محمدي», record 7002, insurer «تامين اجتماعي», admitted to
//    «بخش داخلي» bed 14 on 1404/02/11, 08:00.  From the main pharmacy:
//      ward sheet, 13:00: CEFIXIME 3 × 100,000 = 300,000, fee 12,000, payable 312,000;
//      the approved price changed with the line entry's «V» to 120,000 (13:30);
//      return sheet of the «تک نسخه اي» group, 14:00: CEFIXIME 1, credited at the price
//        charged, 1 × 100,000 = 100,000, no fee, payable 100,000;
//      a ward sheet's line with the location box emptied (14:30): refused, nothing written;
//      the ward sheet's quantity edit, 14:45: 3 → 4; the three units charged keep 100,000,
//        the fourth is priced today at 120,000: goods 420,000 (unit 105,000), fee 12,000,
//        payable 432,000;
//      consumables sheet of the list «کالاي مصرفي اتاق عمل», 15:00: CEFIXIME 2 × 120,000 =
//        240,000, no fee, payable 240,000;
//      a consumables return of 3 to that list (15:10): refused, the list was issued 2;
//      discharge, 16:00: "TOTAL" 432,000 − 100,000 = 332,000 (the return sheet taken off
//        once, though of the single-prescription group).
// Every document is written by operator kLongOperatorName, as on the first day.
//
// Stock of CEFIXIME in the pharmacy at the end of the day:
//   20 − 4 + 1 − 4 + 1 − 2 = 12.
// Net of the counter: 4 − 1 = 3 (300,000), fees 10,000 − 10,000 = 0; the stock control's
// profit at the running cost 80,000: 4 × 20,000 − 1 × 20,000 = 60,000.
// Net of the patient's sheets: CEFIXIME 4 − 1 = 3 (320,000), fees 12,000, payable 332,000.
#include <QString>
#include <QStringList>

#include "printing/report_request.h"

#include "goods/core/stock_card.h"
#include "hospital/admission/core/stays.h"
#include "hospital/sheet/core/line_entry.h"
#include "hospital/sheet/core/registration.h"
#include "hospital/sheet/core/sheet_edit.h"
#include "tests/support/registered_day.h"

namespace testsupport {

struct SecondDay {
  QString date;                    // "1404/02/11"
  qint64 cefixime = 0;             // "COD1"
  qint64 cashSale = 0;             // "NUMFA" of the prescriptions
  qint64 partialReturn = 0;
  qint64 stay = 0;                 // the second patient's stay "COD"
  hospital::SheetRegistration wardSheet;         // as first registered (3 units)
  hospital::SheetRegistration returnSheet;       // «تک نسخه اي», «مرجوعي»
  hospital::SheetChange correction;              // the ward sheet's quantity edit
  hospital::SheetRegistration consumablesSheet;
  hospital::LineResult noLocation;               // the refused line without a location
  hospital::LineResult consumablesReturn;        // the refused return beyond the issue
  hospital::DischargeResult discharge;
};

inline const QString kSecondDayRecord = QStringLiteral("7002");
inline const QString kSecondDayConsumables = QStringLiteral("کالاي مصرفي اتاق عمل");
inline const QString kSingleGroup = QStringLiteral("تک نسخه اي");

// Registers the second day described above, after the first; `second` is the second
// workstation's connection.  Failures are recorded with gtest.
SecondDay RegisterSecondDay(db::Connection& first, db::Connection& second);

// A report printed as PrintedReport prints it, its layout chosen by the table of the
// viewer named ("Form67") as the window that shows it chooses: the hospital's viewers
// read the same screen's boxes, and a box absent from the request reads unticked, so the
// first table that matches may be another window's.
QStringList PrintedReportOf(db::Connection& conn, const QString& viewer, const printing::ReportRequest& request,
                            db::Dataset* dataset, const QStringList& rowColumns, const QStringList& headerFields = {});

// The stock card of one goods item as its panel's F-key prints it, in Persian
// (PrintedReport's lines: the time, label, count, prices and the stock before and after).
QStringList PrintedStockCard(db::Connection& conn, qint64 cod1, const goods::Period& period,
                             const goods::ReportStamp& stamp);

// A test over both databases that starts with both days registered.
class SecondDayTest : public RegisteredDayTest {
 protected:
  void SetUp() override {
    RegisteredDayTest::SetUp();
    if (HasFailure() || IsSkipped()) return;
    next = RegisterSecondDay(conn(), *second_);
  }

  SecondDay next;
};

}  // namespace testsupport
