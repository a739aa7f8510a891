#pragma once
#include <QString>
#include <set>

#include "dispensing/core/sale_claims.h"

namespace db {
class Connection;
}

// A correction of a registered sale that claims an insurer's prescription prices its lines
// from what the insurer confirmed, as the counter prices the prescription handed back: the
// sale keeps the confirmed lines ("SALE_CLAIM_LINE"), and each line of the correction is
// matched to one by its goods code, then by its goods' generic code (never by its line
// number, which a correction renumbers).  The lines of one confirmed line share its count:
// together they carry at most its shares, and a count above it is refused.  A line of goods
// the insurer did not confirm that the sale did not have is added non-insured, with no
// code; one the sale had without the prescription's code keeps its amounts.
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

// Prices the owner's work lines ("C") of the correction from the sale's claim, in the
// caller's transaction.  untagged: the goods codes of the sale's registered lines that
// did not carry the prescription's identifier.  Returns the refusal ("«goods»: ..." for a
// count above the confirmed one, kClaimedSaleTypeRefused) with nothing written, or empty.
QString PriceLinesFromClaim(db::Connection& conn, qint64 owner, const ClaimOfSale& claim, const QString& saleType,
                            const std::set<qint64>& untagged);

}  // namespace dispensing
