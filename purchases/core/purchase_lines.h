#pragma once
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "purchases/core/entry_rules.h"

namespace db {
class Connection;
}

// The lines of the purchase invoice being entered: the operator's rows of the work table
// "FA", found by the owner's user id.  Lines are numbered 1..n in their order after every
// change.  Adding a line reads the goods row for its names and the stock snapshot; no
// stock and no price of "D" changes before the registration.
namespace purchases {

struct LineOwner {
  qint64 id = -1;   // "OPRUID"
  QString name;     // "OPRATO", the display name
};

// A line as the entry row gives it, parsed.
struct LineEntry {
  qint64 cod1 = 0;
  Quantity count;
  Rials unitPrice = 0;            // "BUYUNI"; 0 for a bonus line
  Rials lineTotal = 0;            // "BUYTOT"
  std::optional<Rials> salePrice; // "SALEUNI" as typed; an insured item takes its "SALE1"
  QString expiry;                 // "yyyymmdd" or empty
  Destination destination = Destination::kPharmacy;
  // Free goods received with the line ("جايزه خريد"): a second line of the same goods and
  // destination at price 0, without expiry, right after it.  The two are written together
  // or neither is.
  std::optional<Quantity> bonus;
};

// "ARTICL" of goods not covered by insurance (three spellings are in use).
bool IsNonInsured(const QString& articl);

// The sale price a line of insured goods takes: the goods item's approved price ("SALE1")
// replaces the one typed.  Where that price is 0 or empty the goods would be sold for
// nothing: the screen asks first ("خير" the default).  Where it replaces another typed
// figure, the screen shows a note saying so.
struct ApprovedSale {
  QString question;  // asked before the line is added; empty when nothing is asked
  QString note;      // shown once the line is in; empty when the typed price stands
};
ApprovedSale ApprovedSaleOnLine(const QString& articl, const QString& goodsSale1, std::optional<Rials> typedSale);

enum class LineStatus {
  kAdded,
  kDuplicate,   // a priced line for goods already on the invoice
  kGoodsGone,   // the goods row no longer exists
  kLineGone,    // the line to replace is no longer the operator's
  kBadEntry,    // a count not above 0, or an amount outside 0..kMaxLineAmount
};
struct LineResult {
  LineStatus status = LineStatus::kAdded;
  QString message;  // Persian, for a refusal
  qint64 rid = 0;   // the new row's key
  int radef = 0;    // its line number
  bool added() const { return status == LineStatus::kAdded; }
};

// What of a line is refused before anything is written: a count not above 0, a negative
// amount, or one beyond kMaxLineAmount; the field named by its caption.
enum class LineField { kCount, kUnitPrice, kLineTotal, kSalePrice };
struct LineRefusal {
  LineField field;
  QString message;  // Persian, naming the field
};
std::optional<LineRefusal> CheckLineEntry(const LineEntry& entry);

// Adds a line at the end, with its bonus line after it when entry.bonus is set, in one
// transaction.  A line with a unit price other than 0 for goods already on the operator's
// invoice is refused (a bonus line, price 0, never is).  The result is the bought line's.
LineResult AddLine(db::Connection& conn, const LineOwner& owner, const LineEntry& entry);
// Replaces the line rid (a count edit, or another line in its place) in one transaction:
// the new line takes its number, its bonus line the next; when the new line is refused
// the old one stays as it was.
LineResult ReplaceLine(db::Connection& conn, const LineOwner& owner, qint64 rid, const LineEntry& entry);
// For tests: runs inside the transaction after the bought line is written and before its
// bonus line is.
void SetBeforeBonusLineHookForTesting(std::function<void(db::Connection&)> hook);
// Removes one of the operator's lines and numbers the rest 1..n; false when the row is
// not the operator's.
bool DeleteLine(db::Connection& conn, qint64 ownerId, qint64 rid);
// Removes every line of the operator; returns how many.
int ClearLines(db::Connection& conn, qint64 ownerId);

// One stored work row, as the lines grid and the count edit read it.
struct WorkLine {
  qint64 rid = 0;
  int radef = 0;
  qint64 cod1 = 0;
  QString name1, form, doz;
  Quantity count;
  Rials unitPrice = 0, lineTotal = 0;
  std::optional<Rials> salePrice;
  QString expiry;       // as stored
  QString destination;  // as stored
};
std::vector<WorkLine> OperatorLines(db::Connection& conn, qint64 ownerId);
std::optional<WorkLine> OperatorLine(db::Connection& conn, qint64 ownerId, qint64 rid);

// The figures the totals panel shows.
struct LinesSummary {
  int count = 0;
  Rials goodsSum = 0;  // sum of "BUYTOT"
};
LinesSummary Summarize(db::Connection& conn, qint64 ownerId);

// The pack panel's count per pack, kept in the goods row's own column "TBASTE"; only a
// changed figure is written.  False when the goods row no longer exists.
bool SavePackSize(db::Connection& conn, qint64 cod1, qint64 perPack);

}  // namespace purchases
