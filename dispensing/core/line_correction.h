#pragma once
#include <QString>
#include <variant>

#include "common/core/money.h"

namespace db {
class Connection;
}

// The hand correction of one line of the prescription being dispensed: its total, the
// organisation's and the patient's payments, the price difference and the instructions
// for use, as the pharmacist reads them off the insurer's statement.  The unit price
// follows the total: the smallest whole rial not below total ÷ count.
namespace dispensing {

// The texts as typed.
struct LineCorrectionTexts {
  QString total;         // required
  QString organisation;  // empty: 0
  QString patient;       // empty: 0
  QString difference;    // empty: 0
  QString instructions;  // stored as typed
};

struct LineCorrection {
  common::Rials total = 0;
  common::Rials organisation = 0;
  common::Rials patient = 0;
  common::Rials difference = 0;
  QString instructions;
};

inline const QString kLineTotalRequiredMessage = QStringLiteral("جمع قيمت را وارد کنيد");
inline const QString kBadCorrectionAmountMessage =
    QStringLiteral("مبلغ «%1» بايد عدد صحيح و بدون علامت به ريال باشد");
inline const QString kInstructionsTooLongMessage = QStringLiteral("دستور مصرف بيش از ۵۰۰ نويسه است");
inline const QString kUnitPriceTooLargeMessage = QStringLiteral("قيمت واحد اين رديف بيش از حد بزرگ است");
inline const QString kNoLineToCorrectMessage = QStringLiteral("رديفي براي اصلاح انتخاب نشده است");
inline const QString kLineCountNotPositiveMessage =
    QStringLiteral("تعداد اين رديف صفر يا نامعتبر است و قيمت واحد آن محاسبه نمي شود");

// The correction, or the Persian message that tells what is wrong (the caption of the
// field is in the message).  Amounts are whole rials from 0, "," groups allowed.
std::variant<LineCorrection, QString> ParseLineCorrection(const LineCorrectionTexts& texts);

// The smallest whole rial not below total ÷ count (count > 0): 1000 ÷ 3 → 334,
// 1000 ÷ 0.5 → 2000.
// Throws std::overflow_error when the price does not fit in 64 bits.
common::Rials UnitPriceCeiling(common::Rials total, common::Quantity count);

enum class LineCorrectionStatus { kCorrected, kNoLine, kBadCount, kTooLarge, kConfirmedShare, kNotInsurersLine };

// A line priced from what the insurer confirmed of a handed-back prescription keeps the
// organisation's payment the insurer confirmed: "%1" that payment.
inline const QString kConfirmedShareKeptMessage = QStringLiteral(
    "پرداختي سازمان اين رديف (%1 ريال) را بيمه تاييد کرده است و با دست تغيير نمي کند.");

// An organisation's payment typed for a line the insurer did not price, while the sale
// claims an insurer's prescription: the insurer pays nothing of such a line.
inline const QString kShareOnLineNotPricedMessage = QStringLiteral(
    "بيمه اين رديف را در نسخه اي که فروش از آن است قيمت گذاري نکرده است و براي آن پرداختي سازمان ثبت نمي شود.\n"
    "پرداختي سازمان اين رديف را صفر وارد کنيد.");

// Writes the correction into the owner's line rid in one transaction: the five values
// and "SALE" from the stored count.  A line that is not the owner's, or whose count is
// not above zero, is left as it was; so is a line priced from the insurer's confirmation
// (PricedFromConfirmation) whose organisation's payment the correction would change
// (kConfirmedShare; confirmedShare then holds the payment it keeps), and a line the
// insurer did not price that would get an organisation's payment (kNotInsurersLine) while
// an insurer's prescription is in hand, or in the correction of a registered sale that
// claims one (correcting: its number; 0 for a prescription not yet registered): a line
// marked «غيربيمه اي», or of goods the confirmation does not hold.
LineCorrectionStatus CorrectLine(db::Connection& conn, qint64 ownerId, qint64 rid, const LineCorrection& c,
                                 common::Rials* confirmedShare = nullptr, qint64 correcting = 0);

// The organisation's payment as the sum of its parts (the organisation's own share, the
// special-disease fund, the subsidy, two other payers): empty parts count 0; a part that
// is no whole non-negative amount gives its message.
std::variant<common::Rials, QString> SumOrganisationParts(const QStringList& parts);

}  // namespace dispensing
