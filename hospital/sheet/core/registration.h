#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "goods/core/stock_documents.h"
#include "hospital/sheet/core/pricing.h"
#include "hospital/sheet/core/sheet_totals.h"

namespace db {
class Connection;
}

// The registration of the hospital sheet being entered: the operator's lines of the work
// table "AA" become one header row of "AA2" and one row of "AA22" per line, each line's
// count leaves (or, on a return sheet, re-enters) the stock of its dispensing location,
// the number comes from the counter "AAAAA", and the operator's work rows go.  All of it
// happens in one database transaction or not at all: a refusal or an error leaves stock,
// counter, sheets and the operator's lines as they were.
namespace hospital {

// The sheet kinds ("BB").
inline const QString kWardSheet = QStringLiteral("A");
inline const QString kTheatreSheet = QStringLiteral("B");
inline const QString kConsumablesSheet = QStringLiteral("C");

// The side list's default ("LEISTJ"); the return and group boxes' are in pricing.h.
inline const QString kNotOnSideList = QStringLiteral("غيرجانبي");

// The dispensing locations ("ANTGAL").
inline const QString kMainPharmacy = QStringLiteral("داروخانه");
inline const QString kSubPharmacyPrefix = QStringLiteral("داروخانه فرعي");

// The header of the sheet as the screen holds it when F1 is pressed.
struct SheetHeaderInput {
  QString kind;           // "A", "B" or "C"
  QString target;         // the ward, operating room or consumables list ("NBKHSH")
  qint64 stay = 0;        // the stay's "COD" on "A" and "B" sheets
  QString date;           // sheet date "yyyy/mm/dd" ("TARIKS")
  QString dateDigits;     // its eight digits ("TARIK1")
  QString time;           // "hh:mm:ss" ("SAATSA")
  QString operatorName;   // "NUMEOP"
  QString sideList;       // "1" to "15"; empty for none ("غيرجانبي")
  QString returnBox;      // "مرجوعي" or empty ("عادي")
  QString groupBox;       // "تک نسخه اي" or empty ("عادي")
  QString remarks;        // "TOZHAT"; "-" when empty
  bool nightFlag = false; // the main window's night-and-holiday flag
  // The fee as the screen holds it where the totals keep it (return and consumables
  // sheets).
  std::optional<qint64> keptFee;
  // The payable the screen shows; when given and the lines now give another, the sheet is
  // refused so that the patient is never billed an amount other than the one registered.
  std::optional<qint64> shownPayable;
};

enum class SheetRegistrationStatus {
  kRegistered,
  kNoLines,          // the operator has no line (also F1 again after a registration)
  kNoTarget,         // no kind, no target, or no stay on a patient's sheet
  kNotAdmitted,      // the stay was discharged or deleted meanwhile
  kGoodsGone,        // a line's goods item was removed since the line was entered
  kBadCount,         // a line's count is no positive number
  kPayableChanged,   // the lines or settings give another payable than the one shown
  kBeyondReceived,   // a return gives back what the stay (or consumables list) never got or no longer holds
  kNoLocation,       // stock is kept and a line names no dispensing location
  kReturnCreditChanged,  // a return line no longer credits what the units it gives back were charged
};

struct SheetRegistration {
  SheetRegistrationStatus status = SheetRegistrationStatus::kNoLines;
  QString message;        // Persian, for the message window; empty when registered
  qint64 number = 0;      // "NUMFA"
  int rowNumber = 0;      // "RNOSHK"
  int lineCount = 0;
  SheetTotals totals;     // as stored, or as recomputed when refused for the payable
  bool stockMoved = false;
  bool registered() const { return status == SheetRegistrationStatus::kRegistered; }
};

struct SheetRegistrationOptions {
  // Runs inside the transaction after the stock moved and the rows were written, just
  // before the number is taken and the commit: a throw there must leave everything as it
  // was (for tests that stand in for a failure half way).
  std::function<void(db::Connection&)> beforeCommit;
};

// Registers the owner's lines as a sheet.  A database error (a lost connection, a stock
// figure that is no number) throws db::DbError after everything has been rolled back.
SheetRegistration RegisterSheet(db::Connection& conn, const goods::WorkOwner& owner, const SheetHeaderInput& header,
                                const SheetRegistrationOptions& options = {});

// The row number "RNOSHK" of the next sheet: the largest stored of the same stay and kind
// ("A", "B"), or of the same consumables list ("C"), plus one; 1 for the first.  The
// sheet-kind strip shows it and registration stores it.
int NextSheetRowNumber(db::Connection& conn, const QString& kind, qint64 stay, const QString& target);

}  // namespace hospital
