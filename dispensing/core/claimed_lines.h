#pragma once
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "common/core/money.h"
#include "dispensing/core/sale_claims.h"

namespace db {
class Connection;
}

// A correction of a registered sale that claims an insurer's prescription prices its lines
// from what the insurer confirmed, as the counter prices the prescription handed back: the
// sale keeps the confirmed lines ("SALE_CLAIM_LINE"), and the lines of the correction
// share them as the counter's lines share a hand-back's items (confirmed_items.h), in line
// order (never by line number, which a correction renumbers).  Together the lines of one
// confirmed line carry at most its count and shares, and exactly them once its count is
// taken; a line for which no confirmed line of its goods has room is refused.  A line left
// as it was registered keeps its amounts, so that a correction that changes nothing
// rewrites nothing.  A line of goods the insurer did not confirm that the sale did not have
// is added non-insured, with no code; one the sale had without the prescription's code
// keeps its amounts.
namespace dispensing {

// A correction of a claimed sale under a sale type of another insurer, or a free one (%1
// the sale type, %2 the identifier).
inline const QString kClaimedSaleTypeRefused = QStringLiteral(
    "اين فروش نسخه %2 بيمه را با سهم تاييد شده بيمه ادعا مي کند و با نوع فروش «%1» ثبت نمي شود؛ "
    "نوع فروش بايد از همان بيمه باشد.");

// A correction while an insurer's prescription is handed back to the operator's counter
// (%1 its identifier).
inline const QString kCorrectionWithPrescriptionInHand = QStringLiteral(
    "نسخه %1 بيمه به صفحه فروش منتقل شده و هنوز ثبت نشده است؛ اصلاح اين نسخه فروش ثبت نمي شود.\n"
    "ابتدا نسخه منتقل شده را ثبت کنيد يا با F9 از آن صرف نظر کنيد.");

// A line of the sale as it was registered ("C22").
struct RegisteredLine {
  qint64 goodsCode = 0;          // "COD1"
  common::Quantity count;        // "NAMBER"
  QString mark;                  // "ARTICL"
  QString code;                  // "DOZ1"
  common::Rials total = 0, organisation = 0, insured = 0, difference = 0;  // "SALTOT", "SAHMSA", "SAHMBE", "AKHTEL"
  common::Rials unitPrice = 0;   // "SALE"
};
std::vector<RegisteredLine> RegisteredLinesOf(db::Connection& conn, qint64 number);

// Prices the owner's work lines ("C") of the correction from the sale's claim, in the
// caller's transaction; registered: the sale's lines as registered.  Returns the refusal
// ("«goods»: ..." for a line no confirmed line of its goods has room for,
// kClaimedSaleTypeRefused) with nothing written, or empty.  `beyond` (when given) says
// whether it refused for such a line; `changed`, the work line just written, is the one a
// refusal names when the others leave no room for it.
QString PriceLinesFromClaim(db::Connection& conn, qint64 owner, const ClaimOfSale& claim, const QString& saleType,
                            const std::vector<RegisteredLine>& registered, bool* beyond = nullptr,
                            std::optional<qint64> changed = std::nullopt);

// What a change of the correction's lines did: whether it changed any, and the work line it
// wrote (0 for none: a line deleted).
struct CorrectionChange {
  bool made = false;
  qint64 written = 0;
};
// A change of the owner's work lines in the correction of sale `number` (a line entered or
// rewritten, a count or share changed, a line deleted), made by `change` and priced at once
// as the correction's F1 prices the lines, in one transaction, so that the screen shows
// what F1 will store.  When the sale claims a prescription and the line written leaves no
// confirmed line of its goods room for it (or for another), the change is undone and the
// refusal returned, naming the line written.  Lines that cannot be priced for another
// reason (the sale type, a prescription in hand) stay as the change left them: F1 says why.
QString ChangeClaimedCorrection(db::Connection& conn, qint64 owner, qint64 number, const QString& saleType,
                                const std::function<CorrectionChange()>& change);

}  // namespace dispensing
