#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "eprescription/core/service_journal.h"
#include "eprescription/social_security/core/work_lines.h"

// The packs' authenticity codes of the prescription being handled ("taminbarcod", the
// owner's rows): the inquiry that records an accepted code, and the release of a
// recorded code at the service (reactivation) with the row's removal.
namespace eprescription::social_security {

// The prescription line a code is recorded for.
struct BarcodeLine {
  qint64 key = -1;  // "PRIMAR" of the line
  QString cod5;
};

struct InquiryResult {
  bool ignored = false;  // not a code of 20 or of at least 35 characters: nothing asked
  QString code;          // the code sent (what the field shows after the inquiry)
  QString answer;        // the service's answer text
  CallStatus status;
  QString identifier;    // the service's identifier of the recorded code ("s7")
  qint64 row = -1;       // the recorded row
  QString refusal;       // a count that is no whole number of packs: told, nothing asked
  bool fromJournal = false;  // accepted earlier: recorded from the journal, nothing asked
  // The service accepted the code but the journal could not take the answer (the
  // database's message): nothing is recorded; the identifier is to be written down.
  QString unrecorded;
  // The service accepted and the journal holds the answer, but the database refused the
  // row (its message): the next inquiry of the code, or the next opening, records it.
  QString applyError;
};
InquiryResult InquireBarcode(db::Connection& conn, Client& client, const QString& token, const CallSwitches& sw,
                             const Owner& owner, const BarcodeLine& line, const QString& headId,
                             const QString& typed, const QString& count);

// Records an inquiry the journal holds as accepted; -1 when it was recorded before.
qint64 ApplyInquiry(db::Connection& conn, const Owner& owner, const journal::Entry& entry);
inline const QString kInquiryNotRecorded = QStringLiteral(
    "کد %1 نزد بيمه استعلام شد (شناسه %2) ولي در فهرست نوشته نشد: %3\n"
    "براي نوشتن آن دوباره همان کد را وارد کنيد؛ از بيمه دوباره پرسيده نمي شود.");

struct RecordedBarcode {
  qint64 key = -1;
  QString headId, drugCode, identifier, count, line, s7;
};
// The owner's recorded codes of one head, oldest first.
std::vector<RecordedBarcode> RecordedBarcodes(db::Connection& conn, const Owner& owner, const QString& headId);
// The owner's recorded codes of every head (what a registration would send).
int CountRecordedBarcodes(db::Connection& conn, const Owner& owner);

struct ReactivationResult {
  bool asked = false;  // the service was asked (its answer and status are filled)
  CallStatus status;
  QString answer;
  bool deleted = false;
  // Said instead of the service's texts: the code's row was not there to release (nothing
  // asked), or had already gone when the service had released it.
  QString refusal;
  QString identifier;  // the code's "s7" as sent (or as it would have been)
  // A code the service released whose row the database refused to delete: the
  // database's message.  The next release deletes it without asking again.
  QString rowError;
  // The service released the code but the journal could not take the answer.
  QString unrecorded;
};
inline const QString kCodeReactivated = QStringLiteral("بارکد با موفقيت فعال گرديد");
inline const QString kNoCodeToReactivate = QStringLiteral("کدي در فهرست نيست که فعال شود.");
inline const QString kCodeRowGone =
    QStringLiteral("اين کد ديگر در فهرست نيست (در ايستگاه ديگري فعال يا حذف شده است)؛ چيزي به بيمه فرستاده نشد.");
inline const QString kCodeRowGoneAfterRelease =
    QStringLiteral("بيمه کد را آزاد کرد، ولي رديف آن پيش از اين در ايستگاه ديگري از فهرست حذف شده بود.");
// Releases the owner's recorded code at the service (by its "s7") and, when the service
// agrees, deletes the row.  A refusal deletes nothing; a row that is not the owner's or is
// gone sends nothing.
ReactivationResult ReactivateBarcode(db::Connection& conn, Client& client, const QString& token,
                                     const CallSwitches& sw, const Owner& owner, qint64 row);
// The same for a saved code of a registered prescription ("taminbarcodsave1", any
// operator's: the saved list is the pharmacy's), chosen in the saved list by its key; the
// journal row is the owner's.  Without a chosen row nothing is sent.
//
// Both: once the service has released the code a database refusal is not thrown but
// returned in rowError, and the next release of the code deletes the row without asking
// the service again (the journal holds the release).
ReactivationResult ReactivateSavedBarcode(db::Connection& conn, Client& client, const QString& token,
                                          const CallSwitches& sw, std::optional<qint64> row, const Owner& owner = {});
// Releases a code at the service by the insurer's identifier of it, as the developer panel
// and the opening's offer send it: a code the owner has recorded goes as ReactivateBarcode
// sends it (its row deleted); any other through the journal's release of that identifier,
// and an inquiry of it the journal holds accepted but never recorded is released with it.
ReactivationResult ReleaseIdentifier(db::Connection& conn, Client& client, const QString& token, const CallSwitches& sw,
                                     const Owner& owner, const QString& identifier);
inline const QString kNoIdentifierToRelease = QStringLiteral("شناسه کد اصالت خالي است؛ چيزي فرستاده نشد.");

// Deletes the row of a release the journal holds as accepted (the row named in the
// answer, or the given key); false when the row was gone or the release applied before.
bool ApplyRelease(db::Connection& conn, const journal::Entry& entry, bool savedCode,
                  const QVariantList* key = nullptr);
inline const QString kCodeReleasedRowKept = QStringLiteral(
    "کد %1 نزد بيمه آزاد شد ولي رديف آن از فهرست پاک نشد: %2\n"
    "براي پاک کردن رديف دوباره «فعال سازي بارکد» را بزنيد؛ از بيمه دوباره چيزي خواسته نمي شود.");
inline const QString kRecordedCodeReleasedRowKept = QStringLiteral(
    "کد %1 نزد بيمه آزاد شد ولي رديف آن از فهرست پاک نشد: %2\n"
    "براي پاک کردن رديف دوباره آن را حذف يا فعال کنيد؛ از بيمه دوباره چيزي خواسته نمي شود.");
// Tests: runs before a released saved code's row is deleted.
void SetBeforeSavedCodeDeletedHookForTesting(std::function<void(db::Connection&)> hook);
// Deletes the owner's recorded code without telling the service (the dispenser agreed
// that the insurer keeps holding it).
void DeleteRecordedBarcode(db::Connection& conn, const Owner& owner, qint64 row);
// The list's columns, in its order; each may be corrected in place.
const QStringList& RecordedBarcodeColumns();
// The list's headings, in the columns' order.
const QStringList& RecordedBarcodeCaptions();
// Stores a corrected cell of the owner's recorded code; false for a column not in the list.
bool SetRecordedBarcodeField(db::Connection& conn, const Owner& owner, qint64 row, const QString& column,
                             const QString& text);

}  // namespace eprescription::social_security
