/*
 * Gates the insurer operations that change something, and words the refusal of an oversized
 * request. Each gated call runs in two steps: it asks the journal for a pass under its own
 * operation and a key taken from its arguments, then hands the arguments to the matching protected
 * send operation, which the implementation supplies. The service's text comes back unchanged. On a
 * refusal the send step is not reached, so the caller's result object keeps whatever it held
 * before. The size check is separate: none of the gated calls here runs it, so a caller has to ask
 * for it beforehand.
 */
#include "eprescription/insurer/core/client.h"

#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/delivered.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/pack_codes.h"
#include "eprescription/insurer/core/paper.h"

namespace eprescription::insurer {

// Both limits are inclusive, and the line count is tested first, so a request over both limits is
// told about its lines alone.
QString RequestLimitMessage(int lines, int codesOfOneLine) {
  if (lines > kMaxLines)
    return QStringLiteral("نسخه %1 قلم دارد؛ سرويس بيمه سلامت در هر درخواست حداکثر %2 قلم مي پذيرد.")
        .arg(lines)
        .arg(kMaxLines);
  if (codesOfOneLine > kMaxPackCodes)
    return QStringLiteral("يک قلم %1 کد اصالت دارد؛ سرويس بيمه سلامت براي هر قلم حداکثر %2 کد مي پذيرد.")
        .arg(codesOfOneLine)
        .arg(kMaxPackCodes);
  // An empty text means the request fits; the header's default of 0 codes passes the second test,
  // which lets a caller check lines alone.
  return {};
}

QString Client::DoDeliveredPrescription(const THeader& h, const QString& userSession, const QString& citizenSession,
                                        const QString& samadCode, const TDeliveredPrescriptions& lines,
                                        const CallSwitches& sw, TDeliveredPrescriptionResult& out) {
  // The key is the SAMAD code, the same one the paper confirmation uses; the operation constant is
  // what tells the two claims apart.
  if (!journal::TakePass(kJournalService, {kJournalPaperDelivery}, samadCode, "DoDeliveredPrescription"))
    return journal::kCallWithoutJournal;
  return sendDoDeliveredPrescription(h, userSession, citizenSession, samadCode, lines, sw, out);
}

QString Client::DeletePrescriptionDeliveredByCheckCode(const THeader& h, const QString& userSession,
                                                       const QString& citizenSession, const QString& checkCode,
                                                       const CallSwitches& sw, QString& answer) {
  // Claimed by the check code of the delivery being withdrawn; on refusal `answer` is left as it
  // was.
  if (!journal::TakePass(kJournalService, {kJournalWithdrawal}, checkCode,
                         "DeletePrescriptionDeliveredByCheckCode"))
    return journal::kCallWithoutJournal;
  return sendDeletePrescriptionDeliveredByCheckCode(h, userSession, citizenSession, checkCode, sw, answer);
}

QString Client::DeliverPrescriptionByPrintCode(const THeader& h, const QString& userSession,
                                               const QString& citizenSession, const QString& printCode,
                                               const TDeliverPrescriptionByPrintCode& in, const CallSwitches& sw,
                                               TDeliverPrescriptionByPrintCodeResult& out) {
  // Keyed by print code alone, so the contents of `in` play no part in matching the pass.
  if (!journal::TakePass(kJournalService, {kJournalDelivery}, printCode, "DeliverPrescriptionByPrintCode"))
    return journal::kCallWithoutJournal;
  return sendDeliverPrescriptionByPrintCode(h, userSession, citizenSession, printCode, in, sw, out);
}

QString Client::ConfirmDeliverPrescription(const THeader& h, const QString& userSession, const QString& citizenSession,
                                           const QString& printCode, const TDeliverPrescriptionByPrintCode& in,
                                           const CallSwitches& sw, TDeliverPrescriptionByPrintCodeResult& out) {
  // Same key as the delivery by print code but a different operation, so the confirmation asks for
  // a pass of its own.
  if (!journal::TakePass(kJournalService, {kJournalConfirmation}, printCode, "ConfirmDeliverPrescription"))
    return journal::kCallWithoutJournal;
  return sendConfirmDeliverPrescription(h, userSession, citizenSession, printCode, in, sw, out);
}

QString Client::InquerySubscriptionByUid(const THeader& h, const QString& userSession, const QString& citizenSession,
                                         const QString& checkCode, int count, const QString& packCode,
                                         const CallSwitches& sw, TInquerySubscriptionByUidResult& out) {
  // The pack code is the key here; checkCode and count are sent but not part of the claim.
  if (!journal::TakePass(kJournalService, {kJournalPackCode}, packCode, "InquerySubscriptionByUid"))
    return journal::kCallWithoutJournal;
  return sendInquerySubscriptionByUid(h, userSession, citizenSession, checkCode, count, packCode, sw, out);
}

QString Client::ReactiveSubscriptionByUid(const THeader& h, const QString& userSession, const QString& citizenSession,
                                          qint64 row, const QString& checkCode, int count, const QString& packCode,
                                          const CallSwitches& sw, TInquerySubscriptionByUidResult& out) {
  // The key joins row and pack code, so the row given here must be the one the pass was claimed
  // with.
  if (!journal::TakePass(kJournalService, {kJournalPackCodeRelease}, PackCodeReleaseKey(row, packCode),
                         "ReactiveSubscriptionByUid"))
    return journal::kCallWithoutJournal;
  // The row ends here: it served the key and is not handed on.
  return sendReactiveSubscriptionByUid(h, userSession, citizenSession, checkCode, count, packCode, sw, out);
}

QString Client::ConfirmDeliverPrescriptionPaper(const THeader& h, const QString& userSession,
                                                const QString& citizenSession, const QString& samadCode,
                                                const TDeliveredPrescriptions& lines, const CallSwitches& sw,
                                                TDeliveredPrescriptionResult& out) {
  // The lines are not in the key, so changed lines under one SAMAD code still ask for the same
  // pass.
  if (!journal::TakePass(kJournalService, {kJournalPaperConfirmation}, samadCode,
                         "ConfirmDeliverPrescriptionPaper"))
    return journal::kCallWithoutJournal;
  return sendConfirmDeliverPrescriptionPaper(h, userSession, citizenSession, samadCode, lines, sw, out);
}

}  // namespace eprescription::insurer
