#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "dispensing/header/core/fee_settings.h"

namespace db {
class Connection;
}

// The totals of a hospital sheet over its lines, in whole rials: the goods total, the
// price-difference total, the drug total, the technical fee and the payable.
namespace hospital {

// What the totals need beyond the lines.
struct SheetContext {
  QString kind;              // "A" ward, "B" operating room, "C" consumables
  bool returnSheet = false;  // the return box reads "مرجوعي"
  QString recordNumber;      // the admission's "P" (the fee's limit of sheets a day)
  QString sheetDate;         // "yyyy/mm/dd"
  QString sheetTime;         // "hh:mm:ss": the clock, or an edited sheet's own time
  bool nightFlag = false;    // the main window's night-and-holiday flag
  // The fee as it stands where the totals do not compute it (return and consumables
  // sheets keep it).
  std::optional<qint64> keptFee;
  // The fee is keptFee whatever the sheet: a registered sheet whose edit changed no line
  // keeps the fee it was charged.
  bool feeKept = false;
};

// One line as the totals read it.
struct TotalsLine {
  qint64 amount = 0;      // "SALTOT"
  qint64 difference = 0;  // "AHKTELAF"
  QString group;          // "GROHKA"
};

struct SheetTotals {
  qint64 goods = 0;              // "JAMBAH"
  qint64 difference = 0;         // "AHKTELAF"
  qint64 drugs = 0;              // lines of the group "دارو"
  std::optional<qint64> fee;     // "HAGHFA"; none when the drug total is below the fee's floor
  qint64 payable = 0;            // "GHABEL": goods + fee + difference
};

// The totals of the given lines.  The fee is computed on ordinary sheets of kinds "A" and
// "B" only (a return or consumables sheet keeps `keptFee`):
//   - none is due ("0") once the patient has more sheets on the sheet date than "HAGHT";
//   - the night rate applies in a 24-hour pharmacy ("شبانه روزي") with the night flag, and
//     otherwise at any sheet time outside the day hours "ASSAAT" to "TASAAT" (both
//     included), each read as a time of day ("8" is 08:00:00); a time or day hours that
//     are no time of day fall outside;
//   - day: "KAMTAR" below the drug total "MEGHDA", else "BESHTA"; night: "1KAMTA" below
//     "1MEGHD", else "1BESHT".  The fees are amounts in rials.
// A drug total below "CAHGFN" leaves no fee at all, on every sheet.  Settings left empty
// count as 0; an empty "HAGHT" sets no limit.
SheetTotals ComputeSheetTotals(const std::vector<TotalsLine>& lines, const SheetContext& context,
                               const dispensing::header::FeeSettings& fees, qint64 patientSheetsThatDay);

// The owner's work lines as the totals read them.
std::vector<TotalsLine> ReadTotalsLines(db::Connection& conn, qint64 ownerId);
// The sheets registered on the date for the record number, matched exactly.
qint64 CountPatientSheets(db::Connection& conn, const QString& sheetDate, const QString& recordNumber);

// The totals of the given lines, with the fee settings and the patient's sheets of the day
// read from the database.
SheetTotals ComputeSheetTotals(db::Connection& conn, const std::vector<TotalsLine>& lines, const SheetContext& context);

// The totals of the owner's work lines ("AA" rows of "OPRUID"), with the fee settings and
// the patient's sheets of the day read from the database.
SheetTotals ComputeSheetTotals(db::Connection& conn, qint64 ownerId, const SheetContext& context);

}  // namespace hospital
