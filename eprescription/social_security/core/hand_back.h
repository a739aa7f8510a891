#pragma once
#include <QString>
#include <QStringList>

#include <optional>

#include "eprescription/social_security/core/registration.h"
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
// The registration the insurer accepted for the head and this side saved (its journal
// row applied and not withdrawn since), from any workstation and user: the newest under
// the head id, else (a registration sent in spite of its warnings under the temporary
// code) the one that answered with the request id on the screen.
std::optional<AcceptedRegistration> ConfirmedRegistration(db::Connection& conn, const QString& headId,
                                                          const QString& requestId);
// From the result window only a registration the journal keeps goes back.
inline const QString kNotRegisteredNotHandedBack = QStringLiteral(
    "ثبت اين نسخه نزد بيمه در برنامه ذخيره نشده است و به صفحه فروش منتقل نمي شود؛ ابتدا آن را با F1 ثبت کنيد.");

inline const QString kRegistrationSoldNotHandedBack = QStringLiteral(
    "نسخه با شماره %1 پيش از اين در نسخه فروش شماره %2 فروخته شده است و دوباره به صفحه فروش منتقل نمي شود.");

struct HandBackResult {
  QString refusal;      // nothing was written (from the result window: no registration kept)
  int items = 0;        // "PADRES" rows written
  bool registered = false;
  QString requestId;    // the registration's (the screen's when none is kept)
  QString registrationDate;
  qint64 organisationShare = 0;  // of the registration's lines
};
// Rewrites the owner's "PADRES" rows and notes the request id and instructions on the
// owner's sale lines, in one transaction.  What the insurer registered for the head is
// what goes back, with or without a restart between: each line's count, subsidy and
// shares from the registration the journal keeps (ConfirmedRegistration), its request id
// on the sale lines; a line it did not register goes back with nothing to deliver.  The
// hand-back is recorded for the sale with those shares (dispensing/core/sale_claims.h),
// by which the dispensing screen prices the items and the sale claims the registration.
// Lines with no registration kept go back as they stand, with no shares: from the top
// strip only; the result window's hand-back is then refused.  A registration a sale
// claims is refused from both.
HandBackResult WriteHandBack(db::Connection& conn, const Owner& owner, HandBackFrom from, const QString& headId,
                             const QString& requestId);

}  // namespace eprescription::social_security
