/*
 * Keeps the archive's Persian marks, questions and refusals as shared inline constants, so that
 * code which compares or shows them uses one spelling.
 */
#pragma once
#include <QString>

// Texts of the archive of registered prescriptions, letter for letter.
namespace dispensing::archive {

// Spelled with the Arabic yeh (U+064A); the same word typed with the Persian yeh is not equal to
// it in a plain comparison.
inline const QString kEditedMark = QStringLiteral("ويرايش");
inline const QString kNotEditedMark = QStringLiteral("عدم ويرايش");
inline const QString kConfirmDeletion = QStringLiteral("آيا براي حذف مطمئن هستيد؟");

// "%1" takes the rejected search text through arg(); shown without it, the user would see the
// placeholder itself.
inline const QString kNotANumberMessage = QStringLiteral("در اين ستون فقط عدد جستجو مي شود؛ \"%1\" عدد نيست.");
inline const QString kNoRightToEditMessage = QStringLiteral("شما اجازه ويرايش نسخه را نداريد.");
inline const QString kNoRightToDeleteMessage = QStringLiteral("شما اجازه حذف نسخه را نداريد.");
inline const QString kOnlyTodayDeletionMessage =
    QStringLiteral("شما فقط نسخه هاي امروز را مي توانيد حذف کنيد.");
inline const QString kPrescriptionGoneMessage =
    QStringLiteral("اين نسخه در ايستگاه ديگري حذف شده است.");
inline const QString kPrescriptionChangedMessage =
    QStringLiteral("اين نسخه پس از باز شدن در ايستگاه ديگري تغيير کرده است؛ آن را دوباره باز کنيد.");
// "%1" is the holder's name and workstation.
inline const QString kPrescriptionInEditMessage = QStringLiteral("اين نسخه در حال ويرايش است: %1");
inline const QString kDiscardLinesQuestion =
    QStringLiteral("اقلام نسخه در حال ورود پاک مي شوند. ادامه مي دهيد؟");
inline const QString kDiscardEditQuestion =
    QStringLiteral("تغييرات ثبت نشده اين نسخه از دست مي روند. ادامه مي دهيد؟");

}  // namespace dispensing::archive
