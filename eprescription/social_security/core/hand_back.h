#pragma once
#include <QString>
#include <QStringList>

#include "eprescription/social_security/core/work_lines.h"

// Handing the prescription on the social-security screen to the dispensing screen: the
// owner's "PADRES" rows (one per line of the owner's "taminc2" rows) and, on the owner's
// sale lines ("C"), the request id and the use instructions.
namespace eprescription::social_security {

// The council number back from the service's ten-character form: "0000004567" → "4567",
// "000004567*" → "م-4567"; ten zeros and texts of another length keep their zeros.
QString CouncilNumberFromService(const QString& serviceText);

// From the result window the count of a line the organisation pays nothing for is 0 and
// the subsidy goes along.
enum class HandBackFrom { kTopStrip, kResultWindow };
// Whether the registration on the screen, under its journal keys (the head's
// "HeadEprscId"; the second route's temporary submitting code), was withdrawn at the insurer ("حذف
// نسخه") and not registered again since: nothing of it is handed back.
bool RegistrationWithdrawn(db::Connection& conn, const QStringList& registrationKeys);
// Said when a withdrawn registration is to be handed back.
inline const QString kWithdrawnNotHandedBack = QStringLiteral(
    "ثبت اين نسخه در بيمه حذف شده است و به صفحه فروش منتقل نمي شود؛ براي فروش، نسخه را دوباره ثبت کنيد.");
// Rewrites the owner's "PADRES" rows and notes the request id and instructions on the
// owner's sale lines, in one transaction.  Returns the number of rows handed back.
int WriteHandBack(db::Connection& conn, const Owner& owner, HandBackFrom from, const QString& requestId);

}  // namespace eprescription::social_security
