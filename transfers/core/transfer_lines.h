#pragma once
#include <QString>
#include <QVariantMap>
#include <vector>

#include "goods/core/stock.h"
#include "goods/core/stock_documents.h"

namespace db {
class Connection;
}

// The lines of the transfer sheet being entered: the operator's rows of the work table
// "M" ("OPRUID" = the operator's user id).  A line names a goods item, the count moved,
// its source ("ANTGAL") and its destination ("1ANTGA"), and keeps a preview of its move:
// the goods row's stock when the line was added (the plain columns) and after its move
// (the "1" columns).  Adding a line changes no stock; registration does.
namespace transfers {

using Operator = goods::WorkOwner;  // "OPRUID" and "OPRATO", the display name

// One line as the screen adds it.
struct LineDraft {
  qint64 cod1 = 0;       // the current goods item; 0 when none is current
  QString count;         // as typed
  QString source;        // the source picker
  QString destination;   // the destination picker
  qint64 correctedSheet = 0;  // the registered sheet being corrected ("NUMFA"); 0 for a new one
};

enum class AddLineStatus {
  kAdded,
  kIncomplete,      // no goods item, no source or no destination: nothing is said
  kSameLocation,    // source and destination are one location
  kUnknownLocation, // a name that is not one of the eleven locations
  kBadCount,        // empty, zero, negative or not a number
  kStore1Short,     // more than store 1 holds
  kDuplicate,       // the goods item is already on the sheet
  kNoGoods,         // the goods row is gone
};

struct AddLineResult {
  AddLineStatus status = AddLineStatus::kAdded;
  QString message;   // Persian, empty for kAdded and kIncomplete
  int lineNumber = 0;  // the new line's number ("RADEF")
  bool added() const { return status == AddLineStatus::kAdded; }
};

inline const QString kDuplicateMessage = QStringLiteral("نام اين کالا قبلا ثبت گرديده است.");
inline const QString kStore1ShortMessage = QStringLiteral("تعداد درخواست از موجودي انبار بيشتر است اصلاح نماييد");
inline const QString kBadCountMessage = QStringLiteral("تعداد را به صورت عددي بزرگتر از صفر وارد کنيد.");

// Checks a count typed for a line: a positive number ("3", "2.5").
std::optional<goods::Quantity> ParseTransferCount(const QString& text);

// Adds a line for the operator: checks the draft (every line from "انبار1" against what
// that store holds; for a sheet being corrected, with what its stored lines took from
// store 1 given back and what they brought there taken off, as its re-registration
// will), refuses an item already on the sheet, numbers the line the largest
// number plus one and numbers the operator's lines 1, 2, 3 ... in their order.
AddLineResult AddTransferLine(db::Connection& conn, const Operator& op, const LineDraft& draft);

// One line of the work table, as the lines grid shows it.
struct WorkLine : goods::WorkLineView {
  QString source, destination;
};
std::vector<WorkLine> OperatorLines(db::Connection& conn, qint64 ownerId);

// Deletes one of the operator's lines and numbers the rest 1, 2, 3 ...; false when the
// row is not the operator's.
bool DeleteTransferLine(db::Connection& conn, qint64 ownerId, qint64 rid);

// Empties the operator's rows of the work table and of the edit copy.
void ClearTransferWork(db::Connection& conn, qint64 ownerId);

}  // namespace transfers
