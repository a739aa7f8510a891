#pragma once
#include <QString>
#include <optional>
#include <vector>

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

// The totals of the owner's work lines ("AA" rows of "OPRUID"), with the fee settings and
// the patient's sheets of the day read from the database.
SheetTotals ComputeSheetTotals(db::Connection& conn, qint64 ownerId, const SheetContext& context);

}  // namespace hospital
