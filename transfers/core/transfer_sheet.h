#pragma once
#include <QString>
#include <functional>

#include "transfers/core/transfer_lines.h"

namespace db {
class Connection;
}

// Registered transfer sheets: the header "M2" and the lines "M22", numbered from the
// counter "MMMMM".  Registering, re-registering and deleting a sheet each run whole in one
// transaction: stock through goods::ApplyStockMoves with the goods rows locked in code
// order, the header, the lines and the operator's work rows, or nothing at all.
// Re-registration and deletion take back what the stored lines moved, read under the
// header's lock, so a sheet changed or deleted on another workstation since it was loaded
// is refused rather than undone twice.
namespace transfers {

// The header fields of a sheet.
struct SheetHeader {
  QString manualNumber;  // "NUMFAM", as typed ("-" for none)
  QString registeredBy;  // "NUMEOP"
  QString time;          // "SAAT" "hh:mm:ss"
  QString date;          // "TARIKH" "yyyy/mm/dd" ("TARIK1" its digits): a real Solar Hijri date
  QString remarks;       // "TOZIHT"
};

enum class SheetStatus {
  kDone,
  kNoLines,   // nothing to register
  kBadDate,   // the date is no real Solar Hijri date
  kTooLong,   // a header text longer than its column holds
  kBadLine,   // a line with an unknown or repeated location or a count that is no number
  kGone,      // the sheet was deleted elsewhere
  kChanged,   // the sheet was re-registered elsewhere since it was loaded
};

struct SheetResult {
  SheetStatus status = SheetStatus::kDone;
  QString message;  // Persian; empty when done
  qint64 number = 0;
  bool done() const { return status == SheetStatus::kDone; }
};

inline const QString kNoLinesMessage = QStringLiteral("برگه انتقال رديفي ندارد.");
inline const QString kBadDateMessage = QStringLiteral("تاريخ برگه انتقال درست نيست.");
// The longest header text a sheet keeps (manual number, operator, time, remarks).
inline constexpr int kHeaderTextLimit = 500;
inline const QString kSheetGoneMessage = QStringLiteral("اين برگه انتقال در جاي ديگري حذف شده است.");
inline const QString kSheetChangedMessage =
    QStringLiteral("اين برگه انتقال پس از باز شدن در جاي ديگري ويرايش شده است؛ آن را دوباره باز کنيد.");

// Registers the operator's lines as a new sheet; each line's count leaves its source and
// then reaches its destination.  The number is set in the result.
SheetResult RegisterTransfer(db::Connection& conn, const Operator& op, const SheetHeader& header);

// A registered sheet as the archive loaded it.
struct SheetRef {
  qint64 number = 0;   // "NUMFA"
  qint64 edition = 0;  // "EDITNO", how many times it was re-registered
};

// Who re-registers or deletes a sheet, and when.
struct Stamp {
  Operator op;
  QString time;  // "hh:mm:ss"
  QString date;  // "yyyy/mm/dd"
};

// Re-registers the operator's lines as the sheet: the stored lines are taken back (their
// counts leave the destination and return to the source), then every line moves again,
// destination first; the header gets the fields given and the edit stamp.
SheetResult ReRegisterTransfer(db::Connection& conn, const SheetRef& sheet, const SheetHeader& header,
                               const Stamp& editor);

// Deletes the sheet: its stored moves are taken back, its header goes to the deletion log
// "ZM2" with the deleting operator, time and date, and its header and lines go.
SheetResult DeleteTransfer(db::Connection& conn, const SheetRef& sheet, const Stamp& deleter);

// Copies a sheet's stored lines into the operator's work rows (after emptying them), for
// a review; with editCopy also into the edit copy "MM".  Returns the number of lines.
int CopySheetToWork(db::Connection& conn, const Operator& op, qint64 number, bool editCopy);

// Who may change a registered sheet: editing only on the sheet's own day; deletion, when
// the option "only the manager's code" is on, of an earlier day's sheet only job code "1".
bool MayEditSheet(const QString& today, const QString& sheetDate);
bool MayDeleteSheet(bool managerOnlyOption, const QString& jobCode, const QString& today, const QString& sheetDate);

// For tests: runs inside the unit of work of a registration, re-registration or deletion
// after the stock moved and the rows were written, just before the number is taken and the
// commit; a throw there must leave everything as it was.
void SetAfterStockMovedHookForTesting(std::function<void(db::Connection&)> hook);

}  // namespace transfers
