#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "returns/core/return_lines.h"

namespace db {
class Connection;
}

// Registered purchase returns: the header "BA2" and the lines "BA2-2", numbered from the
// counter "BBBBB" (1000 first), each with its unsettled debit in the supplier's ledger.
// Registering, re-registering and deleting a return each run whole in one transaction:
// stock through goods::ApplyStockMoves with the goods rows locked in code order, the
// header, the lines, the ledger entry and the operator's work rows, or nothing at all.
// Re-registration and deletion take back what the stored lines moved, read under the
// header's lock, so a return changed or deleted on another workstation since it was
// loaded is refused rather than undone twice.
namespace returns {

// The header fields of a return.
struct ReturnHeader {
  QString reference;      // "NUMFAM": the supplier's number of the purchase invoice
  QString referenceDate;  // "TARIKM": empty, or a real Solar Hijri date
  QString supplier;       // "NUMEFR"
  QString registeredBy;   // "NUMEOP"
  QString time;           // "SAAT" "hh:mm:ss"
  QString date;           // "TARIKH" "yyyy/mm/dd" ("TARIK1" its digits): a real Solar Hijri date
  Rials discount = 0;     // "TAKHFI"
  Rials levy = 0;         // "AVAREZ"
  Rials services = 0;     // "KHDAMA"
  QString remarks;        // "TOZIHT"
  // A percentage of the goods total typed for the discount and not yet turned into it (the
  // "%" field still being typed in): the discount is worked out from it here.
  std::optional<qint64> discountPercent;
  // The goods total the screen shows; when given, a different total worked out from the
  // stored lines (changed elsewhere meanwhile) is refused.  The grand total is always
  // worked out here from the lines and the amounts, never read from the screen.
  std::optional<Rials> shownGoods;
  // A supplier the supplier list does not hold is added with the return when this holds;
  // a screen that asks first sets it false, and the return is then refused with the
  // question to ask (kSupplierNotListed).
  bool addSupplier = true;
  // The supplier code typed beside the name: kept with a supplier added here when no other
  // supplier has it.
  QString supplierCode;
};

enum class ReturnStatus {
  kDone,
  kNoLines,          // nothing to register (a return is removed with its deletion)
  kBadDate,          // the return's date is no real Solar Hijri date
  kBadReferenceDate, // the reference invoice's date is no real Solar Hijri date
  kBadLine,          // a stored work line with an unknown location or a count that is no number
  kDiscountTooLarge, // the discount is above the goods total
  kTotalChanged,     // the lines changed since the screen showed their total
  kGone,             // the return was deleted elsewhere
  kChanged,          // the return was re-registered elsewhere since it was loaded
  kTooLong,          // a reference, supplier or remarks longer than is kept
  kNoSupplier,       // no supplier named
  kSupplierNotListed,  // the supplier is not in the supplier list, and adding it was not agreed
};

struct ReturnResult {
  ReturnStatus status = ReturnStatus::kDone;
  QString message;  // Persian; empty when done
  QString notice;   // Persian; what the operator should know of a done change (a settled ledger entry)
  qint64 key = 0;     // "NUMFA"
  qint64 number = 0;  // "SHOMAR"
  Rials total = 0;    // "JAMTOT"
  bool done() const { return status == ReturnStatus::kDone; }
};

inline const QString kNoLinesMessage =
    QStringLiteral("فاکتور برگشت رديفي ندارد؛ براي حذف فاکتور از جستجو (F3) استفاده کنيد.");
inline const QString kNoSupplierMessage = QStringLiteral("نام فروشنده را وارد کنيد.");
inline const QString kBadDateMessage = QStringLiteral("تاريخ فاکتور برگشت درست نيست.");
inline const QString kNoReferenceInvoiceMessage =
    QStringLiteral("فاکتور خريدي با شماره مرجع «%1» پيدا نشد؛ تاريخ و نام فروشنده را وارد کنيد.");
inline const QString kBadReferenceDateMessage = QStringLiteral("تاريخ فاکتور مرجع درست نيست.");
inline const QString kDiscountTooLargeMessage = QStringLiteral("تخفيف از جمع بهاي کالا بيشتر است.");
inline const QString kTotalChangedMessage =
    QStringLiteral("رديفهاي اين فاکتور در جاي ديگري تغيير کرده است؛ جمع را دوباره ببينيد.");
inline const QString kReturnGoneMessage = QStringLiteral("اين فاکتور برگشت در جاي ديگري حذف شده است.");
inline const QString kReturnChangedMessage =
    QStringLiteral("اين فاکتور برگشت پس از باز شدن در جاي ديگري ويرايش شده است؛ آن را دوباره باز کنيد.");
inline const QString kSettledKeptNotice =
    QStringLiteral("حساب اين فاکتور در دفتر فروشنده تسويه شده است و مبلغ آن در دفتر تغيير نکرد.");
inline const QString kSettledStaysNotice =
    QStringLiteral("حساب اين فاکتور در دفتر فروشنده تسويه شده است و رديف آن در دفتر باقي ماند.");

// Registers the operator's lines as a new return: each line's count leaves its location,
// the header, lines and an unsettled debit entry for the supplier are written, the
// operator's work rows go, and the number is taken with the commit.
ReturnResult RegisterReturn(db::Connection& conn, const Operator& op, const ReturnHeader& header);

// A registered return as the archive loaded it.
struct ReturnRef {
  qint64 key = 0;      // "NUMFA"
  qint64 edition = 0;  // "EDITNO", how many times it was re-registered
};

// Who re-registers or deletes a return, and when.
struct Stamp {
  Operator op;
  QString time;  // "hh:mm:ss"
  QString date;  // "yyyy/mm/dd"
};

// Re-registers the operator's lines as the return: the edited lines are taken off first,
// then the stored lines are put back; the header gets the fields given and the edit
// stamp, and the unsettled ledger entry the new total, supplier and reference (a settled
// one keeps its amount: see the result's notice).
ReturnResult ReRegisterReturn(db::Connection& conn, const ReturnRef& ret, const ReturnHeader& header,
                              const Stamp& editor);

// Deletes the return: its stored counts go back into stock, its header goes to the
// deletion log "ZBA2" with the deleting operator, time and date, its header and lines go,
// and so does its unsettled ledger entry (a settled one stays: see the result's notice).
ReturnResult DeleteReturn(db::Connection& conn, const ReturnRef& ret, const Stamp& deleter);

// Copies a return's stored lines into the operator's work rows (after emptying them), for
// a review; with editCopy also into the edit copy "BAA".  Returns the number of lines.
int CopyReturnToWork(db::Connection& conn, const Operator& op, qint64 key, bool editCopy);

// Who may change a registered return: with the option "only the manager's code" on, a
// return of an earlier day only job codes "1" and "25"; otherwise everyone.
bool MayChangeReturn(bool managerOnlyOption, const QString& jobCode, const QString& today, const QString& returnDate);

// For tests: runs inside the unit of work of a registration, re-registration or deletion
// after the stock moved and the rows were written, just before the commit; a throw there
// must leave everything as it was.
void SetAfterStockMovedHookForTesting(std::function<void(db::Connection&)> hook);

}  // namespace returns
