/*
 * Persian strings shared by the purchase code, as program-wide constants. Some are data:
 * RegisterPurchase writes kNotEdited and kNoExpiry into invoice rows, so changing a letter would
 * part new rows from stored ones. The rest are captions, questions and refusals; those holding %1
 * or %2 are templates whose user fills them with arg(), except kTooLongMessage, which is completed
 * here.
 */
#pragma once
#include <QString>

#include "till/accounts/core/ledger.h"

// Fixed texts of the purchase invoices: stored values and the screen's messages.
namespace purchases {

// "FA2"."VRAISH" of an invoice never edited.
inline const QString kNotEdited = QStringLiteral("عدم ويرايش");

// Destinations ("ANTGAL").
inline const QString kPharmacyName = QStringLiteral("داروخانه");
// The digit is Latin and follows the word without a blank. ReadLines takes a destination from the
// stored text and refuses one of a single character, so lines hold these names, not bare numbers.
inline const QString kStore1Name = QStringLiteral("انبار1");
inline const QString kStore2Name = QStringLiteral("انبار2");
inline const QString kStore3Name = QStringLiteral("انبار3");

// "DATAAN" of a line without an expiry date.
inline const QString kNoExpiry = QStringLiteral("00000000");

// Captions of the line fields, as the entry row shows them and its refusals name them.
inline const QString kCountCaption = QStringLiteral("تعداد");
// Quoted word for word inside kLineTotalMismatchMessage and kUnitPriceTooLongMessage; a new
// wording has to go into those too.
inline const QString kUnitPriceCaption = QStringLiteral("بهاءخريدواحد");
inline const QString kLineTotalCaption = QStringLiteral("بهاءخريدکل");
inline const QString kSalePriceCaption = QStringLiteral("بهاءفروش واحد");
inline const QString kInvoiceSumCaption = QStringLiteral("جمع بهاکالا");

// Messages.
// A supplier name typed that the supplier list does not hold.
using accounts::SupplierNotListedQuestion;
inline const QString kLineTotalMismatchMessage =
    QStringLiteral("«بهاءخريدکل» با تعداد و «بهاءخريدواحد» نمي‌خواند؛ آن را دوباره وارد کنيد.");
inline const QString kDuplicateLineMessage = QStringLiteral("نام اين کالا قبلا ثبت گرديده است.");
// An insured item's line takes the item's approved price as its sale price.
inline const QString kZeroApprovedSaleQuestion = QStringLiteral(
    "قيمت فروش مصوبه بيمه اين کالا صفر است و رديف با همين قيمت ثبت مي شود%1؛ کالا بدون مبلغ فروخته خواهد شد. "
    "با قيمت فروش صفر ثبت شود؟");
// The leading blank belongs to the text: the %1 of the question above directly follows a word.
inline const QString kTypedSaleNotUsed = QStringLiteral(" (قيمت فروش تايپ شده %1 ريال به کار نمي رود)");
// %1 is the approved price, %2 the typed one; chained arg() calls fill the lower number first.
inline const QString kApprovedSaleNote =
    QStringLiteral("قيمت فروش رديف، قيمت مصوبه بيمه است: %1 ريال (قيمت تايپ شده %2 ريال به کار نرفت).");
inline const QString kPriceRoseMessage = QStringLiteral("قيمت كالا نسبت به آخرين خريد افزايش دارد.");
inline const QString kNoLinesMessage = QStringLiteral("اين فاکتور هيچ رديفي ندارد؛ چيزي ثبت نشد.");
// Tells the operator that the list was read again, but RegisterPurchase only refuses: the screen
// showing this has to reload the lines itself.
inline const QString kLinesChangedMessage =
    QStringLiteral("رديفهاي اين فاکتور در ايستگاه ديگري تغيير کرده است؛ فهرست دوباره خوانده شد. لطفا بررسي کنيد و دوباره ثبت کنيد.");
inline const QString kBadInvoiceDateMessage = QStringLiteral("تاريخ فاکتور درست نيست.");
inline const QString kNoHeaderMessage = QStringLiteral("شماره فاکتور مرجع و نام فروشنده را وارد کنيد.");
// Only the supplier's length comes from its constant. The 100 and 2000 are typed into the text and
// must follow kMaxHeaderText and kMaxNotes.
inline const QString kTooLongMessage =
    QStringLiteral("شماره فاکتور مرجع حداکثر 100 حرف، نام فروشنده حداکثر %1 حرف و توضيحات حداکثر 2000 حرف دارد.")
        .arg(accounts::kSupplierNameLength);
// A discount equal to the goods sum is accepted; only a larger one is refused.
inline const QString kDiscountTooLargeMessage = QStringLiteral("تخفيف از جمع بهاي کالا بيشتر است.");
// %1 is the "RADEF" of the first bad line in reading order.
inline const QString kBadLineMessage = QStringLiteral("رديف %1 فاکتور تعداد يا محل تحويل درستي ندارد.");
inline const QString kBadExpiryMessage = QStringLiteral("تاريخ انقضاء درست نيست.");
// Spells out the four destination names above; keep them alike.
inline const QString kNoDestinationMessage = QStringLiteral("محل تحويل را انتخاب کنيد: داروخانه، انبار1، انبار2 يا انبار3.");
inline const QString kLineGoneMessage = QStringLiteral("اين رديف در ايستگاه ديگري حذف يا تغيير کرده است.");
inline const QString kDropCorrectionQuestion =
    QStringLiteral("تغييرات اين فاکتور ثبت نشده است؛ بدون ثبت بازگشت شود؟");
inline const QString kDiscardLinesQuestion = QStringLiteral("رديفهاي وارد شده اين فاکتور پاک شود؟");
inline const QString kBadBonusMessage = QStringLiteral("جايزه خريد بايد عددي بزرگتر از صفر باشد.");
inline const QString kLineNotSavedMessage = QStringLiteral("رديف ثبت نشد (خطاي پايگاه داده)؛ دوباره تلاش کنيد.");
inline const QString kLineAndBonusNotSavedMessage =
    QStringLiteral("رديف و جايزه خريد آن ثبت نشد (خطاي پايگاه داده)؛ هيچکدام ذخيره نشد. دوباره تلاش کنيد.");
inline const QString kCountNotPositiveMessage = QStringLiteral("تعداد بايد بزرگتر از صفر باشد؛ رديف اضافه نشد.");
inline const QString kUnitPriceTooLongMessage =
    QStringLiteral("«بهاءخريدواحد» حداکثر 9 رقم دارد؛ عدد 10 رقمي پاک شد.");
inline const QString kBadNewCountMessage = QStringLiteral("تعداد جديد بايد عدد باشد.");
inline const QString kBadPackMessage = QStringLiteral("تعداد در بسته و تعداد بسته بايد عدد صحيح باشد.");

}  // namespace purchases
