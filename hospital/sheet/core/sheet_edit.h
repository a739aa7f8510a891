#pragma once
#include <QString>
#include <QVariantMap>
#include <optional>

#include "db/schema.h"
#include "goods/core/document_edit_hold.h"
#include "goods/core/stock_documents.h"
#include "hospital/sheet/core/registration.h"
#include "hospital/sheet/core/sheet_totals.h"

namespace db {
class Connection;
}

// A registered hospital sheet reviewed, edited and registered again under its number, or
// deleted with its stock given back and its header logged in "ZAA2".  Each change is one
// transaction that reads the header again under lock: the sheet must still exist, be
// open ("TT" "-" or "0000/00/00") and be the edition ("EDITNO") that was listed or
// loaded; otherwise a message and nothing changes.  Stock goes back only where the
// sheet's registration moved it ("STKMOV").
namespace hospital {

// A sheet may be edited or deleted while its "TT" is "-" (the patient not discharged) or
// "0000/00/00" (a consumables sheet).
bool SheetOpenForChange(const QString& tt);

// The hold that keeps a registered sheet to one editor at a time: the screen takes it at
// the edit's load and gives it back when the edit ends; a deletion takes it for its run.
const goods::EditHoldKind& SheetEditHoldKind();

// A registered sheet as stored.
struct StoredSheet {
  qint64 number = 0;     // "NUMFA"
  qint64 edition = 0;    // "EDITNO"
  QVariantMap header;    // every column of its "AA2" row, by name
  int lineCount = 0;
  QString lastLocation;  // "ANTGAL" of its last line; empty without lines
  QString lastInsurer;   // "NB" of its last line; empty without lines
};

enum class SheetChangeStatus {
  kDone,
  kGone,         // deleted elsewhere since it was listed or loaded
  kChanged,      // re-registered, discharged or otherwise written elsewhere since
  kClosed,       // its patient is discharged ("TT" holds a date)
  kNoLines,      // an edit with every line removed
  kBadDate,      // the corrected date is no Solar Hijri date "yyyy/mm/dd"
  kBadTime,      // the corrected time is no "hh:mm:ss"
  kNoOperator,   // the corrected operator is empty
  kBadCount,     // a line's count is no positive number
  kGoodsGone,    // a line's goods item was removed
  kPayableChanged,
  kBeyondReceived,  // the stay would hold more of a goods item returned than received
  kNoLocation,      // stock is kept and a line added in the edit names no location
  kReturnCreditChanged,  // a return line no longer credits what the units it gives back were charged
  kBeyondCharge,         // the stay's returns of an item would credit more than those units were charged
};

struct SheetChange {
  SheetChangeStatus status = SheetChangeStatus::kGone;
  QString message;  // Persian, for the message window; empty when done
  bool stockMoved = false;
  SheetTotals totals;
  bool done() const { return status == SheetChangeStatus::kDone; }
};

// Whether the lines being entered move stock when they are registered: a new sheet's by
// the stock-keeping option; `edited`, the registered sheet under edit, as its stored lines
// did.  Line entry asks it for the location a line must name and its stock snapshot.
bool LinesMoveStock(db::Connection& conn, const StoredSheet* edited = nullptr);

// The review (F8): the owner's work rows emptied and filled with the sheet's lines as the
// lines grid shows them (no snapshot, no stock); none when the sheet is gone.
std::optional<StoredSheet> ReviewSheet(db::Connection& conn, const goods::WorkOwner& owner, qint64 number);

// The edit's load (F7): the owner's work rows emptied and filled with the sheet's lines
// (the line columns and their snapshot), numbered 1, 2, 3 ... in their stored order;
// refused (kGone, kClosed) without touching anything.
struct SheetEditLoad {
  SheetChangeStatus status = SheetChangeStatus::kGone;
  QString message;
  StoredSheet sheet;
  bool loaded() const { return status == SheetChangeStatus::kDone; }
};
SheetEditLoad LoadSheetForEdit(db::Connection& conn, const goods::WorkOwner& owner, qint64 number);

// The edited sheet as the screen holds it at F1.
struct SheetEditInput {
  qint64 number = 0;
  qint64 edition = 0;       // as loaded
  QString date;             // "TARIKS", possibly corrected
  QString time;             // "SAATSA", possibly corrected
  QString operatorName;     // "NUMEOP", possibly corrected
  QString remarks;          // "TOZHAT"; the stored text kept when empty
  bool nightFlag = false;
  QString editor;           // "NUMEOV": the operator key
  QString editDate;         // "TARIKV": today
  QString editTime;         // "SAATSV": the clock
  std::optional<qint64> shownPayable;  // refused (kPayableChanged) when the lines now give another
};

// Re-registration (F1 of an edit): the stored lines read under lock give back what their
// registration moved and the owner's lines move stock as it did (the lowering set first),
// never by today's stock-keeping option, which "STKMOV" keeps as registered; the header
// is rewritten in place ("EDITNO" up, the edit stamp) and the lines replaced under the
// same number; the owner's work rows go.
SheetChange ReRegisterSheet(db::Connection& conn, const goods::WorkOwner& owner, const SheetEditInput& input,
                            const SheetRegistrationOptions& options = {});

// Who deleted a sheet, and when: "ZAA2"'s "OPRATO", "TARIKV", "SAATSV".
struct DeletionStamp {
  QString operatorName;
  QString date;
  QString time;
};
// Deletion (F3, "بله"): the header logged in "ZAA2", the stock given back, lines and header
// removed, the owner's work rows gone; edition is the one listed.
SheetChange DeleteSheet(db::Connection& conn, const goods::WorkOwner& owner, qint64 number, qint64 edition,
                        const DeletionStamp& stamp, const SheetRegistrationOptions& options = {});

// A review or an edit left (F9): the owner's work rows gone, nothing stored changed.
void LeaveStoredSheet(db::Connection& conn, const goods::WorkOwner& owner);

// The totals of the owner's lines as the edited sheet would store them at F1: its kind,
// document type and patient as stored, the date and time of the input (the fee's hours
// and its limit of sheets a day, this sheet not counted), the stored fee where the totals
// keep it (return and consumables sheets, and every sheet whose lines are as stored).
// What the screen shows during an edit; zero totals when the sheet is gone.
SheetTotals EditedSheetTotals(db::Connection& conn, const goods::WorkOwner& owner, const SheetEditInput& input);

// The deletion log "ZAA2": one row per deleted sheet, never changed afterwards, under a
// key "RID" of its own: the header's columns it shares ("SHOMAR", the date, time and
// operator, the target, the patient, "TT", the totals, the remarks, kind, row number and
// the three boxes; not "NUMFA", "T", "AHKTELAF" or the edit stamp) with who deleted it
// and when ("OPRATO", "TARIKV", "SAATSV").  And the index by which a patient's sheets of
// a day are counted.
std::vector<db::Migration> SheetEditMigrations();

}  // namespace hospital
