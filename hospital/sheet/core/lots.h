#pragma once
#include <QString>
#include <map>
#include <vector>

#include "db/schema.h"
#include "hospital/sheet/core/pricing.h"

namespace db {
class Connection;
}

// The units of a registered sheet's goods item as they were charged: "AA22L", lots of the
// sheet's lines of an item ("NUMFA", "COD1"), each a count with the amount ("SALTOT") and
// price difference ("AHKTELAF") its units were charged.  An item's lots add up to its
// lines.  A registration writes one lot per item, at the sheet's number ("ORDKEY" =
// "NUMFA", "EDITED" 0).  Units an edit adds to a line are a lot of their own, at today's
// price, placed after every sheet registered before the edit ("ORDKEY" the last sheet
// number handed out then, "EDITED" 1); a lowered count takes the line's newest lots first.
// The returns replay a holder's lots in that order ("ORDKEY", "EDITED", "PRIMAR"), so each
// returned unit is credited at what it was charged, whatever the line's average ("SALE").
// A return sheet's line is one lot at its sheet's number.
namespace hospital {

struct SheetLot {
  qint64 id = 0;        // "PRIMAR"; 0 for a lot not yet written
  qint64 key = 0;       // "ORDKEY"
  bool edited = false;  // "EDITED"
  Quantity count;       // "NAMBER"
  Rials amount = 0;     // "SALTOT"
  Rials difference = 0; // "AHKTELAF"
};

// The lots of one item of a registered sheet, oldest first (lines without lots: one lot).
std::vector<SheetLot> ReadLineLots(db::Connection& conn, qint64 number, qint64 cod1);

// The lots left when `count` units are taken off the newest ones: a lot taken in part keeps
// what its units left were charged (its amount less the share of those taken, a half to the
// even rial).
std::vector<SheetLot> TakeNewestLots(std::vector<SheetLot> lots, Quantity count);

// The sum of lots.
SheetLot LotsTotal(const std::vector<SheetLot>& lots);

// The lots of the registered sheet `number` written from its lines, one per item at the
// sheet's number (a registration; the lines already written in this transaction).
void WriteLotsOfLines(db::Connection& conn, qint64 number);

// The lots of the sheet `number` after an edit rewrote its lines (in this transaction):
// `stored` are the lots of each goods item as they were before the edit.  A return sheet's
// lines are one lot each again.  On an ordinary sheet each line keeps its stored lots, the
// newest taken off when its count went down; units above the stored count are a new lot
// of what the line charges beyond the stored lots, placed after every sheet registered so
// far.  Lots of items no longer on the sheet go.
void RewriteLots(db::Connection& conn, qint64 number, bool returnSheet,
                 const std::map<qint64, std::vector<SheetLot>>& stored);

// Every item's lots of the sheet, oldest first, for RewriteLots.
std::map<qint64, std::vector<SheetLot>> ReadSheetLots(db::Connection& conn, qint64 number);

// The table, with the lines registered before it as one lot per item at their stored amounts.
std::vector<db::Migration> SheetLotMigrations();

}  // namespace hospital
