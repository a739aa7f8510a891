#pragma once
#include <QJsonObject>
#include <QString>

#include "eprescription/core/service_journal.h"
#include "eprescription/social_security/core/records.h"

// The social-security calls the journal guards, and how their answers are kept in it.
namespace eprescription::social_security {

inline const QString kJournalService = QStringLiteral("social_security");
namespace journal_op {
inline const QString kRegistration = QStringLiteral("registration");
inline const QString kPaper = QStringLiteral("paper");
inline const QString kInquiry = QStringLiteral("inquiry");
inline const QString kRelease = QStringLiteral("release");            // a recorded code
inline const QString kReleaseSaved = QStringLiteral("release_saved");  // a saved code
inline const QString kRemoval = QStringLiteral("removal");
inline const QString kReferral = QStringLiteral("referral");  // back to the physician
}  // namespace journal_op

// The request keys the calls are claimed by where no one field of what they send is the
// key: the journal row is begun by it and the client's call names it from what it sends,
// so the two cannot drift apart.  One pack code of one head is one inquiry; one paper
// prescription is its national code, date and booklet serial as sent.
QString InquiryRequestKey(const TInquiryBarcodeIN& in);
QString PaperRequestKey(const TPostNonElectronicPrescIN& in);

// A call the service refused: its journal row closed.  A database that refuses this too
// leaves the row "sent", offered at the next opening as of unknown outcome.
void RefuseEntry(db::Connection& conn, qint64 entry);

// Offered when the screen opens.
inline const QString kAcceptedNotApplied = QStringLiteral(
    "بيمه اين درخواست را پذيرفته ولي در پايگاه داده نوشته نشده است: %1\n"
    "اکنون نوشته شود؟ (از بيمه دوباره چيزي خواسته نمي شود.)");
inline const QString kReleaseInstead = QStringLiteral("کد اصالت با شناسه %1 به جاي ثبت، نزد بيمه آزاد شود؟");
inline const QString kOutcomeUnknown = QStringLiteral(
    "نتيجه اين درخواست معلوم نيست: %1، فرستاده شده در %2 از ايستگاه %3.\n"
    "پاسخ بيمه پيش از نوشته شدن از دست رفت؛ آن را از بيمه بپرسيد.\n"
    "از فهرست کارهاي باز کنار گذاشته شود؟");

// An answer kept in the journal, and read back.
QString JournalText(const QJsonObject& o);
QJsonObject JournalObject(const QString& text);

// The other side accepted but the journal could not take its answer (the connection is
// gone): what the screen says, with the identifier to be written down.
inline const QString kAnswerNotRecorded = QStringLiteral(
    "بيمه درخواست را پذيرفت ولي پاسخ آن در پايگاه داده نوشته نشد: %2\n"
    "اين شناسه را يادداشت کنيد: %1");

}  // namespace eprescription::social_security
