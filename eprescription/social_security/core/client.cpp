/*
 * Builds the messages shown for refused or oversized requests, and gates the operations that
 * change something at the insurer on the journal of outside calls. Each gated method asks the
 * journal for a pass matching its operation and a key taken from the request. With the pass, the
 * call is forwarded to the protected send method of the implementation; without it, the caller
 * gets a status 0 answer and the send method is not reached. A journal row for the same operation
 * and key must therefore be begun before the call.
 */
#include "eprescription/social_security/core/client.h"

#include "eprescription/core/service_journal.h"
#include "eprescription/social_security/core/journaled.h"

namespace eprescription::social_security {

// The error line is written even when the error text is empty; the warning is tested trimmed but
// appended as it came.
QString RefusalMessage(const CallStatus& s) {
  // A refusal without a warning (a pack code refused again) shows no empty warning line.
  QString text = QStringLiteral("ارور: ") + s.error;
  if (!s.warning.trimmed().isEmpty()) text += QStringLiteral("\n\n") + QStringLiteral("هشدار: ") + s.warning;
  return text;
}

QString TokenErrorMessage(const QString& error) { return QStringLiteral("ارور: ") + error; }

// Lines are checked before barcodes, so a request over both limits is told only about its lines. A
// count equal to its limit passes and gives the empty text.
QString RequestLimitMessage(int lines, int barcodes) {
  if (lines > kMaxLines)
    return QStringLiteral("نسخه %1 قلم دارد؛ سرويس تامين اجتماعي در هر درخواست حداکثر %2 قلم مي پذيرد.")
        .arg(lines)
        .arg(kMaxLines);
  if (barcodes > kMaxBarcodes)
    return QStringLiteral("نسخه %1 بارکد اصالت دارد؛ سرويس تامين اجتماعي در هر درخواست حداکثر %2 بارکد مي پذيرد.")
        .arg(barcodes)
        .arg(kMaxBarcodes);
  return {};
}

namespace {

// A changing call without its journal row's pass: refused before it goes out.
CallStatus WithoutJournal() { return {0, journal::kCallWithoutJournal, QString()}; }

}  // namespace

CallStatus Client::PostPresc(const TPostPrescIN& in, const QString& token, const CallSwitches& sw, TPostPrescOut& out) {
  if (!journal::TakePass(kJournalService, {journal_op::kRegistration}, in.HeadEprscId, "PostPresc"))
    return WithoutJournal();
  return sendPostPresc(in, token, sw, out);
}

// Only the temporary code is sent on; the head id serves just to find the pass, under the same
// operation as a plain registration.
CallStatus Client::PostPrescWithWarnings(const QString& headId, const QString& temporaryCode, const QString& token,
                                         const CallSwitches& sw, TPostPrescOut& out) {
  if (!journal::TakePass(kJournalService, {journal_op::kRegistration}, headId, "PostPrescWithWarnings"))
    return WithoutJournal();
  return sendPostPrescWithWarnings(temporaryCode, token, sw, out);
}

CallStatus Client::PostReferedPresc(const QString& headId, const QString& comment, const QString& token,
                                    const CallSwitches& sw, QString& answer) {
  if (!journal::TakePass(kJournalService, {journal_op::kReferral}, headId, "PostReferedPresc")) return WithoutJournal();
  return sendPostReferedPresc(headId, comment, token, sw, answer);
}

CallStatus Client::InquiryBarcode(const TInquiryBarcodeIN& in, const QString& token, const CallSwitches& sw,
                                  QString& answer) {
  if (!journal::TakePass(kJournalService, {journal_op::kInquiry}, InquiryRequestKey(in), "InquiryBarcode"))
    return WithoutJournal();
  return sendInquiryBarcode(in, token, sw, answer);
}

// Takes a pass of either release operation, since recorded and saved codes are both released by
// this one call; the key is the identifier itself.
CallStatus Client::ReactivationBarcode(const QString& barcodeId, const QString& token, const CallSwitches& sw,
                                       QString& answer) {
  if (!journal::TakePass(kJournalService, {journal_op::kRelease, journal_op::kReleaseSaved}, barcodeId,
                         "ReactivationBarcode"))
    return WithoutJournal();
  return sendReactivationBarcode(barcodeId, token, sw, answer);
}

// The key is computed from the very request that is sent, so a patient, date or serial changed
// after the journal row was begun finds no pass.
CallStatus Client::PostNonElectronicPresc(const TPostNonElectronicPrescIN& in, const QString& token,
                                          const CallSwitches& sw, TPostNonElectronicPrescOut& out) {
  if (!journal::TakePass(kJournalService, {journal_op::kPaper}, PaperRequestKey(in), "PostNonElectronicPresc"))
    return WithoutJournal();
  return sendPostNonElectronicPresc(in, token, sw, out);
}

CallStatus Client::RemovePresc(const QString& requestId, const QString& token, const CallSwitches& sw,
                               QString& answer) {
  if (!journal::TakePass(kJournalService, {journal_op::kRemoval}, requestId, "RemovePresc")) return WithoutJournal();
  return sendRemovePresc(requestId, token, sw, answer);
}

}  // namespace eprescription::social_security
