#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "common/core/money.h"
#include "goods/core/price_log.h"
#include "till/accounts/core/ledger.h"

namespace db {
class Connection;
}

// The registration of the purchase invoice being entered: the operator's lines of the
// work table "FA" and the header fields become one header row of "FA2" and one row of
// "FA2-2" per line; each line's count comes into its destination's stock (its snapshot
// kept on the line), the goods row takes the line's expiry, purchase price and approved
// sale price (each change of the approved price logged), the supplier's ledger gets an
// unsettled purchase entry, the number comes from the counter "FFFFF" and the operator's
// work rows go.  All of it in one database transaction or not at all.
namespace purchases {

// The longest reference number (the ledger keeps it too) and notes; a supplier's name is as
// long as the supplier list takes one, and every document and the ledger keep it whole.
inline constexpr int kMaxHeaderText = 100;
inline constexpr int kMaxSupplierText = accounts::kSupplierNameLength;
inline constexpr int kMaxNotes = 2000;

// Whether a purchase's or a supplier return's reference, supplier and notes are within
// the lengths above.
bool HeaderTextsFit(const QString& reference, const QString& supplier, const QString& notes);

struct PurchaseHeader {
  qint64 operatorId = -1;   // the owner of the work rows ("OPRUID")
  QString operatorName;     // "NUMEOP"
  QString reference;        // "NUMFAM", the supplier's own invoice number
  QString supplier;         // "NUMEFR"
  QString date;             // "TARIKH" "yyyy/mm/dd" ("TARIK1" its digits)
  QString time;             // "SAAT" "hh:mm:ss"
  common::Rials discount = 0;  // "TAKHFI"
  common::Rials levies = 0;    // "AVAREZ"
  common::Rials services = 0;  // "KHDAMA"
  QString notes;            // "TOZIHT"
  // The lines as the screen showed them; when given and the stored lines now differ, the
  // registration is refused (another workstation of the operator changed them).
  std::optional<common::Rials> shownGoodsSum;
  std::optional<int> shownLineCount;
  // A supplier name the supplier list does not hold is added to it with the invoice, so
  // that every ledger entry belongs to a supplier of the list.  A screen that asks first
  // sets this false: the registration is then refused with the question to ask.
  bool addSupplier = true;
  // The supplier code typed beside the name: kept with a supplier added here when no other
  // supplier has it.
  QString supplierCode;
};

enum class PurchaseStatus {
  kRegistered,
  kNoLines,           // nothing to register; nothing written
  kNoHeader,          // reference number or supplier missing
  kBadDate,           // the invoice date is no real date
  kLinesChanged,      // the lines differ from those shown
  kDiscountTooLarge,  // the discount is above the goods sum
  kBadLine,           // a stored line without a positive count or a known destination
  kTooLong,           // a header text longer than its column (or the ledger's) holds
  kSupplierNotListed, // the supplier is not in the supplier list, and adding it was not agreed
};

struct PurchaseResult {
  PurchaseStatus status = PurchaseStatus::kRegistered;
  QString message;  // Persian, for a refusal
  qint64 number = 0;
  int lineCount = 0;
  common::Rials goodsSum = 0;    // "JAMBAH", from the stored lines
  common::Rials grandTotal = 0;  // "JAMTOT"
  int pricesChanged = 0;         // approved prices changed (log rows written)
  bool registered() const { return status == PurchaseStatus::kRegistered; }
};

// Registers the operator's invoice.  Refusals change nothing.  A database error (a goods
// row gone, a stock figure that is no number, a lost connection) throws db::DbError after
// everything has been rolled back.
PurchaseResult RegisterPurchase(db::Connection& conn, const PurchaseHeader& header,
                                const goods::PriceLogStamp& stamp = goods::PriceLogStamp::now());

// For tests: runs inside the registration after each line's stock move with the number of
// lines moved so far.  An empty function removes it.
void SetStockMovedHookForTesting(std::function<void(int moved)> hook);


}  // namespace purchases
