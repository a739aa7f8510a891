#pragma once
#include <QString>
#include <QVariantList>
#include <optional>

#include "goods/core/stock_documents.h"
#include "hospital/admission/core/stays.h"
#include "hospital/sheet/core/pricing.h"

namespace db {
class Connection;
}

// The lines of the hospital sheet being entered: the owner's rows of the work table "AA"
// (found by the owner's user id "OPRUID", the display name "OPRATO" written beside it).
// A line is written from the goods row as it stands in the database and the count typed:
// priced by the insurer's list or the approved price, marked in or out of coverage,
// checked against what the patient received (return sheets) and against the sheet's
// other lines, with a provisional snapshot of the stock at the sheet's location.  Each
// write is one transaction; after it the owner's lines are numbered 1 to n.
namespace hospital {

// The sheet a line is written to, as the screen holds it.
struct SheetLineContext {
  goods::WorkOwner owner;       // "OPRUID", "OPRATO"
  QString kind;                 // "BB": "A", "B", "C"
  QString target;               // "NBKHSH": the ward, operating room or consumables list
  QString location;             // "ANTGAL": "داروخانه", "داروخانه فرعي1" .. "داروخانه فرعي7"
  bool returnSheet = false;     // the return box reads "مرجوعي"
  QString group;                // the prescription-group box ("تک نسخه اي" or empty)
  std::optional<Stay> stay;     // the admission of an "A" or "B" sheet
  bool freeBox = false;         // the box "آزاد": the line is out of coverage
  bool stockKept = true;        // the stock-keeping option does not read "خير"
  bool deletionMode = false;    // the screen's line-deletion mode: nothing is written
  // The registered sheet under edit ("NUMFA"; 0 for a new sheet): its stored lines are the
  // ones the edit replaces, so the return check leaves them out.
  qint64 editedSheet = 0;
};

enum class LineStatus {
  kWritten,
  kRewritten,
  kIncomplete,       // no goods item, count, approved price, amount or target, or deletion mode
  kBadCount,         // the count is no count
  kGoodsGone,        // the goods row no longer exists
  kNeverReceived,    // a return of an item the admission never received
  kBeyondReceived,   // a return of more than the admission holds
  kDuplicate,        // the item is on the sheet already
  kLineGone,         // the line to rewrite is not one of the owner's
  kNoLocation,       // stock is kept and the location box names no dispensing location
};

struct LineResult {
  LineStatus status = LineStatus::kIncomplete;
  qint64 key = 0;          // the written row's "primar"
  int lineNumber = 0;      // its "RADEF" after the renumbering
  std::optional<LinePrice> price;
  QString mark;            // "KHAREJ"
  // A return refused: what is returned, and what the admission holds (dispensed less
  // returned).
  Quantity returned, received;
  // A count above the goods' prescribing ceiling: written all the same, with this warning.
  std::optional<CeilingWarning> ceiling;
  bool written() const { return status == LineStatus::kWritten || status == LineStatus::kRewritten; }
};

// The message window's sentences of a refusal (empty for kIncomplete, which shows none,
// and for a written line); kBeyondReceived adds the two counts below its sentences.
QString LineMessage(LineStatus status);
inline const QString kReturnedCaption = QStringLiteral(":مقدارمرجوعي");
inline const QString kReceivedCaption = QStringLiteral(":مقداردريافتي بيمار");

// Who holds what sheets dispensed and may give it back: a patient's stay (the lines of its
// sheets, "COD"), or a consumables list (the lines of the "C" sheets whose "NBKHSH" names
// it).
struct Holder {
  qint64 stay = 0;
  QString consumablesList;
  static Holder Stay(qint64 cod) { return {cod, {}}; }
  static Holder ConsumablesList(const QString& name) { return {0, name}; }
  // The condition on a line (alias `line`) and its sheet (alias `sheet`), with its values.
  QString condition(const QString& line, const QString& sheet) const;
  QVariantList values() const;
};
// The holder a sheet's return lines give back to: its stay ("A", "B"), its consumables
// list ("C"); none for a patient's sheet without a stay.
std::optional<Holder> HolderOf(const QString& kind, const std::optional<Stay>& stay, const QString& target);

// The count of the goods item the holder holds: its lines on the holder's registered
// sheets, those of return sheets taken off; none when no ordinary sheet ever dispensed it.
// The registered sheet `leaving` (one under edit) is not counted.
std::optional<Quantity> ReceivedCount(db::Connection& conn, const Holder& holder, qint64 cod1, qint64 leaving = 0);
inline std::optional<Quantity> ReceivedCount(db::Connection& conn, qint64 stayKey, qint64 cod1, qint64 leaving = 0) {
  return ReceivedCount(conn, Holder::Stay(stayKey), cod1, leaving);
}

// What a return of `count` units of the goods item credits: the price each unit was
// charged.  The holder's lots of the item (hospital/sheet/core/lots.h), in the order they
// were charged, are units at their lot's price; a return takes off the newest units left.  The amount is the sum of the
// returned units' charged amounts, the difference the sum of theirs, the unit price the
// one price charged or, when the units were charged at two prices or more, the amount ÷
// count (a half to the even rial); the mark is the newest returned unit's.  None when the
// holder holds none of the item (the return check refuses it).  `leaving` as above: the
// return sheet under edit takes its units at its own place among the holder's sheets
// (what it finds short of them, the units dispensed next), and each return registered
// after it adds what it would take now less what it credited (never below nothing), so
// all the returns together credit the units they give back once.
// `moved` counts the units it gives back that left the shelf: those of sheets registered
// with stock kept ("STKMOV" 1).  A return puts back on the shelf those units and no other,
// whatever the stock-keeping option says at the return.
struct ReturnPrice {
  LinePrice price;
  QString mark;  // "KHAREJ"
  Quantity moved;
};
std::optional<ReturnPrice> PriceReturn(db::Connection& conn, const Holder& holder, qint64 cod1, Quantity count,
                                       qint64 leaving = 0);

// What the holder's returns of the goods item credit beyond the charge of the units they
// give back, in amount and in price difference, and what they credit short of it: every
// return, in the order the sheets were registered, gives back the newest units held then,
// at what they were charged, and what it finds short of them the units dispensed next.
// Nothing when the returns credit exactly that.  A change of a registered sheet (an edit,
// a deletion) is refused when it raises any of them: the stay would be billed other than
// the units it keeps.
// With them, the units the returns put back on the shelf other than those of the units
// they give back that left it (each return's "STKNUM" against what the sheets of its units
// moved, the differences added whatever their sign).
struct CreditBeyondCharge {
  Rials amount = 0;      // "SALTOT"
  Rials difference = 0;  // "AHKTELAF"
  // What they credit short of it: the stay would be billed for units it gave back.
  Rials amountShort = 0;      // "SALTOT"
  Rials differenceShort = 0;  // "AHKTELAF"
  Quantity shelf;
};
CreditBeyondCharge ReturnsCreditedBeyondCharge(db::Connection& conn, const Holder& holder, qint64 cod1);
inline const QString kReturnsBeyondChargeMessage = QStringLiteral(
    "با اين تغيير، مرجوعي هاي «%1» %2 ريال بيش از بهاي واحدهاي برگشتي برمي گردانند؛ تغيير ثبت نشد.");
inline const QString kReturnsDifferenceBeyondChargeMessage = QStringLiteral(
    "با اين تغيير، مرجوعي هاي «%1» %2 ريال اختلاف قيمت بيش از اختلاف قيمت واحدهاي برگشتي برمي گردانند؛ تغيير ثبت نشد.");
// Short of the charge: the returns whose units the change would move were credited for
// other units; the way out is to change or delete them first (the newest return of an
// item can always go).
inline const QString kReturnsBelowChargeMessage = QStringLiteral(
    "با اين تغيير، مرجوعي هاي «%1» %2 ريال کمتر از بهاي واحدهاي برگشتي برمي گردانند؛ "
    "ابتدا آن مرجوعي ها را اصلاح يا حذف کنيد. تغيير ثبت نشد.");
inline const QString kReturnsDifferenceBelowChargeMessage = QStringLiteral(
    "با اين تغيير، مرجوعي هاي «%1» %2 ريال اختلاف قيمت کمتر از اختلاف قيمت واحدهاي برگشتي برمي گردانند؛ "
    "ابتدا آن مرجوعي ها را اصلاح يا حذف کنيد. تغيير ثبت نشد.");
inline const QString kReturnsShelfMessage = QStringLiteral(
    "با اين تغيير، آنچه مرجوعي هاي «%1» به انبار برگردانده اند با واحدهايي که از انبار برداشته شده بود "
    "نمي خواند (%2 واحد)؛ ابتدا آن مرجوعي ها را اصلاح يا حذف کنيد. تغيير ثبت نشد.");

// A return line of the owner's work rows ("AA" key `key`) credited again from what the
// holder holds now, as line entry credits it: when that differs from what the row holds
// (another return or sheet of the item registered or deleted since the line was entered),
// the row takes the new credit and true is returned.
bool CreditReturnLineAgain(db::Connection& conn, const Holder& holder, qint64 key, qint64 cod1, Quantity count,
                           qint64 leaving = 0);

// The line's price as the count field shows it when left (nothing is written).
std::optional<LinePrice> PreviewLine(db::Connection& conn, const SheetLineContext& sheet, qint64 cod1, Quantity count);

// Writes a new line of the goods item with the count typed.  Checks, in order: the count,
// the location (with stock kept, a line that names none would be charged and move
// nothing), the goods row, the required values, the return (return sheets of kinds "A"
// and "B"), the duplicate.  Nothing is written on a refusal.  In the edit of a registered
// sheet that held the item (its line deleted in the edit and entered again), the units
// it held keep what they were charged, their price difference and mark, as the quantity
// edit keeps them; only units beyond them are priced today.
LineResult AddSheetLine(db::Connection& conn, const SheetLineContext& sheet, qint64 cod1, const QString& count);

// The quantity edit: rewrites one of the owner's lines with a new count, priced again
// from the goods row and the insurer's list, its stock before-values taken afresh (the
// after-values are left to registration).  A return line is checked as a new one.
LineResult RewriteSheetLine(db::Connection& conn, const SheetLineContext& sheet, qint64 key, const QString& count);

// The dispensing location of a line's "ANTGAL", compared whole: "داروخانه" is the main
// pharmacy, "داروخانه فرعي1" .. "داروخانه فرعي7" the sub-pharmacies; none for another text.
std::optional<goods::Location> SheetLocation(const QString& antgal);

// Numbers the owner's lines 1 to n in their order.
void RenumberSheetLines(db::Connection& conn, qint64 ownerId);

}  // namespace hospital
