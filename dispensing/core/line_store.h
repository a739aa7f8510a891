#pragma once
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "common/core/money.h"

namespace db {
class Connection;
}

// The operator's lines in the sale work table "C".  The table is shared by every
// workstation; an operator's rows are those whose owner id "OPRUID" equals the logged-in
// user's id (compared by equality, never as a prefix), with the display name beside it in
// "OPRATO".  Two users with the same display name therefore never see, number or change
// each other's lines.  Every change here runs in one transaction and leaves the
// operator's lines numbered 1 to n in their order.
//
// Adding a line writes no stock: the line keeps a snapshot of the goods item's stock
// before and after the sale; the stock itself moves when the prescription is registered.
namespace dispensing {

struct LineOwner {
  qint64 userId = -1;  // "OPRUID"
  QString name;        // "OPRATO", the operator's display name
};

// The item of a fetched electronic prescription that the line is entered for.
struct PrescribedLine {
  bool itemOpen = false;  // an item is selected
  QString adres3;         // generic code
  QString adres4;         // requested count
  QString adres5;         // the insurer's unit price
  QString adres7;         // coverage status, "0" covered
  QString adres8;         // dosage instruction
  QString trackingId;     // the fetched prescription's tracking id
};

// The line as the line panel holds it when the add button is pressed (the screen's
// names in brackets).
struct LineDraft {
  // The goods row.
  QString cod1;            // [DBEdit1]
  QString name1;           // [DBEdit2]
  QString name3;           // [DBEdit13]
  QString form;            // [DBEdit3]
  QString doz;             // [DBEdit4]
  QString grohka;          // [DBEdit50]
  QString sale1;           // [DBEdit51] the approved price written to "SALE1"
  QString shownApproved;   // [DBEdit64] the approved price shown on the line
  QString goodsCondition;  // [DBEdit52] the goods row's "ARTICL" as shown
  QString cod5;            // generic code
  QString barcod9;         // "*" marks a compounded item
  // The line.
  QString saleType;        // [Edit47]
  QString count;           // [MaskEdit3]
  QString unitPrice;       // [Edit70]
  QString lineTotal;       // [Edit19]
  QString similarAmount;   // [Edit10]
  QString approvedTotal;   // [Edit27]
  QString mark;            // [Edit66] coverage mark
  QString orgShare;        // [Edit46]
  QString insuredShare;    // [Edit57]
  QString priceDifference; // [Edit26]
  QString requestedCount;  // [Edit218]
  QString k3;              // [Edit217] "T" lets the same goods item be added again
  bool similarKey = false; // [Edit339] added by the similar-drug key
  QString trackingCode;    // the prescription's tracking code once typed; it wins over any other
  std::optional<PrescribedLine> prescribed;  // while an electronic prescription is on the screen
};

// A line that would sell its goods for nothing: the goods item has no price, neither an
// approved price ("SALE1") nor a sale price ("SALE", the line's unit price), each 0 or
// empty, and no insurer's price of a prescribed item stands for them.  The screen asks
// before such a line goes in (kSellForNothingQuestion, "خير" the default).
bool SellsForNothing(const LineDraft& draft);
// The draft's prices as the goods row stores them ("SALE1", "SALE"), unless the dispenser
// typed a price for the line: the checks show "1" in place of a missing approved price,
// which is no price the pharmacy set.  A goods item no longer stored keeps the draft's.
LineDraft WithStoredPrices(db::Connection& conn, LineDraft draft, bool priceTyped);
inline const QString kSellForNothingQuestion =
    QStringLiteral("«%1» قيمت ندارد (قيمت مصوبه و قيمت فروش صفر يا خالي است) و بدون مبلغ فروخته مي شود. ادامه مي دهيد؟");

struct AddLineOptions {
  bool warnStockBelowZero = false;  // global option "پيغام موجودي کمتر ازصفر"
  bool stockKept = true;            // "CANBAR.ANBAR" is not "خير"
  bool deletionMode = false;        // the row-deletion mode is on: nothing is added
  // A line of the operator that the new line replaces (a merge): it is removed in the same
  // transaction in which the new line goes in, and only then.
  std::optional<qint64> replaces;
};

enum class AddLineStatus {
  Added,         // a new row
  Rewritten,     // the edited row
  StockRefused,  // the main pharmacy has less than the count
  Duplicate,     // the operator already has a line of this goods item
  Incomplete,    // a required field is empty (or the deletion mode is on)
  BadCount,      // the count is no count
  Gone,          // the row to rewrite or replace is not one of the operator's
};

struct AddLineResult {
  AddLineStatus status = AddLineStatus::Incomplete;
  qint64 rid = 0;     // the written row's key
  int lineNumber = 0; // its "RADEF" after the renumbering
  bool written() const { return status == AddLineStatus::Added || status == AddLineStatus::Rewritten; }
};

// Appends the line.  Checks in this order: the stock (skipped for a customer return not
// added by the similar-drug key), the count, the duplicate (the same goods code among the
// operator's lines, unless "K3" is "T" or the trade name is "-"), the required fields.
// Throws ConversionError for an amount that is no whole number of rials and
// db::DbError for the database; nothing is written then.
AddLineResult AddLine(db::Connection& conn, const LineOwner& owner, const LineDraft& draft,
                      const AddLineOptions& options);

// Rewrites one of the operator's rows with the draft (the count edit and the goods swap):
// the line number, sale type, group, compounded mark, similar-drug mark and owner stay as
// stored.  A similar drug's amount "SATOTM" becomes the new line total and its after-sale
// stock stays the stock before it.
AddLineResult RewriteLine(db::Connection& conn, const LineOwner& owner, qint64 rid, const LineDraft& draft,
                          const AddLineOptions& options);

// One stored line.
struct StoredLine {
  qint64 rid = 0;
  int lineNumber = 0;
  qint64 cod1 = 0;
  QString name1;
  QString count;   // "NAMBER" in its shortest decimal text
  QString articl;  // the coverage mark
  QString sale1;   // the approved unit price
  common::Rials lineTotal = 0, orgShare = 0, insuredShare = 0;
};

std::vector<StoredLine> OperatorLines(db::Connection& conn, qint64 ownerId);
std::optional<StoredLine> ReadLine(db::Connection& conn, qint64 ownerId, qint64 rid);
// The operator's last line (by line number) of a goods item.
std::optional<StoredLine> LastLineOfGoods(db::Connection& conn, qint64 ownerId, qint64 cod1);

// Deletes one of the operator's lines and renumbers the rest; false when the row is not
// the operator's (nothing happens then).
bool RemoveLine(db::Connection& conn, qint64 ownerId, qint64 rid);

// Numbers the operator's lines 1 to n in their order.
void RenumberLines(db::Connection& conn, qint64 ownerId);

// The prescription's insurance total: the organisation's and the insured person's
// shares of the operator's lines together.
common::Rials InsuranceTotal(db::Connection& conn, qint64 ownerId);

// The column values a draft writes (for an appended line, or the edit path's columns).
// Exposed for the tests of the column rules.
QVariantMap LineColumns(const LineDraft& draft, bool append);

}  // namespace dispensing
