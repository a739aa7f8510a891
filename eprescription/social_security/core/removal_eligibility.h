#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "eprescription/core/service_journal.h"
#include "eprescription/social_security/core/work_lines.h"

// Withdrawing a registration at the insurer, with its saved copy, and the patient's
// treatment eligibility.
namespace eprescription::social_security {

inline const QString kRemovalQuestion = QStringLiteral("آيا براي حذف مطمئن هستيد؟");
inline const QString kRemoved = QStringLiteral("نسخه با موفقيت حذف شد");
inline const QString kRemovalSold = QStringLiteral(
    "اين نسخه در نسخه فروش شماره %1 (تاريخ %2) فروخته شده است و تا آن فروش هست نزد بيمه حذف نمي شود.\n"
    "ابتدا آن فروش را در بايگاني نسخ با F3 حذف کنيد.");
inline const QString kRemovalRowChanged =
    QStringLiteral("رديف انتخاب شده ديگر نسخه با اين شماره ثبت نيست؛ نسخه حذف نشد. فهرست را دوباره باز کنيد.");

struct RemovalResult {
  CallStatus status;
  QStringList log;   // the answer and the status lines, for the result window
  int found = 0;     // saved rows of the request id
  bool deleted = false;
  QString refusal;   // the message when nothing was sent: the chosen saved row is not the request id's
  // The service removed the registration but the database refused to delete the saved
  // copy: its message.  DeleteSavedCopy deletes it later without asking the service.
  QString savedCopyError;
  bool savedCopyOnly = false;  // removed at the insurer before: only the saved copy was deleted now
  // The service removed it but the journal could not take the answer: nothing deleted.
  QString unrecorded;
};
// Asks the service to withdraw the registration; refused before anything is sent while a
// sale claims it (kRemovalSold).  When the service agrees, the saved row goes: the
// one chosen in the saved list, else the first saved row of the request id.  The saved
// pack codes stay.  A chosen row that does not hold the request id is refused before the
// service is asked.  Once the service has agreed, a database refusal is not thrown but
// returned in savedCopyError, and the journal keeps the removal: the next removal of the
// request id (by this owner) deletes only the saved copy, without asking the service.
RemovalResult RemoveRegistration(db::Connection& conn, Client& client, const QString& token, const CallSwitches& sw,
                                 const QString& requestId, std::optional<qint64> savedRow = std::nullopt,
                                 const Owner& owner = {});
// Deletes the saved copy of a removal the journal holds as accepted.
RemovalResult ApplyRemoval(db::Connection& conn, const journal::Entry& entry);
// The saved copy alone, of a registration the service has already removed: the chosen
// row, else the first saved row of the request id.  The same refusal for a chosen row of
// another request id; a database refusal in savedCopyError.
RemovalResult DeleteSavedCopy(db::Connection& conn, const QString& requestId,
                              std::optional<qint64> savedRow = std::nullopt);
inline const QString kSavedCopyNotDeleted = QStringLiteral(
    "نسخه با شماره %1 نزد بيمه حذف شد ولي نسخه ذخيره شده پاک نشد: %2\n"
    "براي پاک کردن نسخه ذخيره شده دوباره «حذف نسخه» را بزنيد؛ از بيمه دوباره چيزي خواسته نمي شود.");
inline const QString kSavedCopyDeleted = QStringLiteral("نسخه ذخيره شده با شماره %1 پاک شد.");
// Tests: runs inside the deletion's transaction, before the saved row is deleted.
void SetBeforeSavedCopyDeletedHookForTesting(std::function<void(db::Connection&)> hook);

// The referral of a prescription back to its physician (the developer panel's, never
// offered to the dispenser): claimed in the journal by the head id, so that no two
// workstations send it at once; nothing is written here besides the journal's row.
struct ReferralResult {
  CallStatus status;
  QString answer;
  QString refusal;  // said instead: no head, or another row holds the referral (nothing sent)
};
ReferralResult ReferBack(db::Connection& conn, Client& client, const QString& token, const CallSwitches& sw,
                         const Owner& owner, const QString& headId, const QString& comment);
inline const QString kNoRequestIdToRemove =
    QStringLiteral("شماره نسخه اي براي حذف نيست؛ نسخه را در ليست نسخ پيدا کنيد. چيزي به بيمه فرستاده نشد.");
inline const QString kNoHeadToRefer = QStringLiteral("شماره نسخه اي براي ارجاع نيست؛ چيزي فرستاده نشد.");

struct EligibilityResult {
  CallStatus status;
  QStringList text;                  // what the result window and the dispensing screen show
  QString firstName, lastName;
  std::optional<QString> birthDate;  // "yyyy/mm/dd"; nothing when the answer's is shorter
};
// The birth date of the answer ("yyyymmdd") as the dispensing screen writes it; nothing
// for a text shorter than eight characters.
std::optional<QString> BirthDateFromService(const QString& text);
EligibilityResult CheckEligibility(Client& client, const QString& token, const CallSwitches& sw,
                                   const QString& nationalCode);

}  // namespace eprescription::social_security
