#pragma once
#include <QString>

#include "dispensing/core/sale_types.h"

// Texts the header and totals compare or show, letter for letter (blanks included).
namespace dispensing::header {

// Sale-type names ("CNOEFR"."NOF") the header and the totals treat apart: the names of
// dispensing/core/sale_types.h.
namespace sale {
using dispensing::sale_type::kArmedForces;
using dispensing::sale_type::kArmedForcesConscripts;
using dispensing::sale_type::kArmedForcesVeterans;
using dispensing::sale_type::kCosmeticNoPrescription;
using dispensing::sale_type::kCosmeticWithPrescription;
using dispensing::sale_type::kFreePrescription;
using dispensing::sale_type::kOtc;
using dispensing::sale_type::kSocialSecurityMidwife;
using dispensing::sale_type::kSocialSecurityOrdinary;
inline const QString& kFullReturn = dispensing::sale_type::kReturn100;
}  // namespace sale

// Who pays the technical fee of a sale type ("CNOEFR"."PRDAHK").
namespace payer {
inline const QString kOrganisation = QStringLiteral("سازمان");
inline const QString kInsured = QStringLiteral("بيمه شده");
inline const QString kShared = QStringLiteral("مشترک");
}  // namespace payer

// Pharmacy kinds ("CHAGHF"."DRGSTO").
inline const QString kPharmacyRegular = QStringLiteral("عادي");
inline const QString kPharmacyAllDay = QStringLiteral("شبانه روزي");

// Messages.
inline const QString kWrongNationalCodeMessage = QStringLiteral("کد ملي اشتباه است");
inline const QString kWrongSerialMessage = QStringLiteral("شماره سريال صحيح نمي باشد");
inline const QString kValidityBeforeVisitMessage = QStringLiteral("تاريخ  اعتبار از تاريخ  ويزيت کوچکتر مي باشد  ");
inline const QString kNegativePayableMessage =
    QStringLiteral("مبلغ قابل پرداخت منفي مي باشد امکان ثبت فاکتور نمي باشد");
inline const QString kAllNonInsuredMessage1 =
    QStringLiteral("تمام داروهاي ثبت شده غيربيمه اي ميباشند امكان ثبت آنها  در ليست بيمه نمي باشد. ");
inline const QString kAllNonInsuredMessage2 = QStringLiteral("آنها را در قسمت                        ثبت نماييد.");
inline const QString kEarlierPrescriptionMessage =
    QStringLiteral("يک نسخه براي اين بيماردرتاريخ  ذکرشده و پزشک مذکور ثبت گرديده");
inline const QString kNoSerialNumberMessage = QStringLiteral("شماره سريال دفترچه بيمه ثبت نگرديده");
inline const QString kNoLinesMessage = QStringLiteral("اين نسخه هيچ قلمي ندارد.");
// F1 with the items an insurer's screen handed back still in their list, none of them taken
// into a line yet: what to do is said, nothing is registered.
inline const QString kHandedBackItemsNotTakenMessage = QStringLiteral(
    "اقلام نسخه اي که از بيمه برگشت هنوز به رديفهاي نسخه برده نشده است؛ چيزي ثبت نشد.\n"
    "در جستجوي کالا Tab را بزنيد تا به فهرست اقلام برويد، هر قلم را با Enter به جستجو ببريد، کالا را انتخاب و تعداد "
    "را وارد کنيد؛ سپس F1.");
inline const QString kPayableChangedMessage =
    QStringLiteral("مبلغ قابل پرداخت تغيير کرده است؛ مبلغ جديد را ببينيد و دوباره ثبت کنيد.");
inline const QString kBadPrescriptionDateMessage = QStringLiteral("تاريخ ويزيت يا تاريخ اعتبار نسخه معتبر نيست.");
inline const QString kDuplicateCouncilNumberMessage = QStringLiteral("شماره نظام پزشکي تکراري مي باشد ");
inline const QString kDuplicateQuickCodeMessage = QStringLiteral("کد اختياري تکراري مي باشد");
inline const QString kNoSecondEntryMessage = QStringLiteral("امکان ثبت مجدد نمي باشد.");
inline const QString kUnknownFeePayerMessage =
    QStringLiteral("پرداخت کننده حق فني اين نوع فروش مشخص نيست؛ آن را در تنظيمات نوع فروش انتخاب کنيد.");
inline const QString kBadDiscountMessage = QStringLiteral("مبلغ تخفيف معتبر نيست.");
inline const QString kBadDiscountPercentMessage = QStringLiteral("درصد تخفيف بايد عددي صحيح از 0 تا 100 باشد.");
inline const QString kBadInsuredPercentMessage = QStringLiteral("درصد سهم بيمه شده اين نوع فروش معتبر نيست.");
inline const QString kAmountTooLargeMessage = QStringLiteral("مبلغ نسخه بيش از حد بزرگ است.");
// "%1" is the setting's column name.
inline const QString kMissingFeeSettingMessage = QStringLiteral("تنظيمات حق فني کامل نيست: %1 وارد نشده است.");
inline const QString kBadOverrideAmountMessage = QStringLiteral("مبلغ «%1» بايد عدد صحيح و بدون علامت به ريال باشد.");
inline const QString kBadFeeSettingMessage = QStringLiteral("تنظيمات حق فني: مقدار %1 معتبر نيست.");

}  // namespace dispensing::header
