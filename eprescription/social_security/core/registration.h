#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "eprescription/core/service_journal.h"
#include "eprescription/social_security/core/work_lines.h"

// Registering the dispensed prescription with the insurer's service: the request built
// from the owner's lines and recorded pack codes, the answer's prices and shares written
// back onto the lines, and the saved copy of a registration ("taminc2save" with its pack
// codes in "taminbarcodsave1").
namespace eprescription::social_security {

// A number the service wrote, rounded to a whole number with halves going to the even
// neighbour ("2464.5" → 2464, "2465.5" → 2466); nothing when the text holds no number
// or the number does not fit 64 bits.
std::optional<qint64> ServiceWholeEven(const QString& text);
// A service text stored with the workstation's decimal mark: trimmed, "." → "/".
QString WithSlashDecimal(const QString& text);

// The columns of one line written from an answer line.
struct LineShares {
  QString asd;         // "Franshiz" as text, "30.0" → "30/0"
  qint64 sahmsa = 0;   // "ItemIsnotePatient"
  qint64 tty = 0;      // "ItemsubsidyPrice"
  QString antgal;      // "Withoutfranshiz", trimmed
  qint64 drtota = 0;   // "SumIsnotePatient"
  qint64 saltot = 0;   // the line's count × unit price, each whole
  qint64 sahmbe = 0;   // saltot − drtota
};
// Nothing when one of the answer's amounts is no number (the line is then left as it was).
std::optional<LineShares> SharesFromAnswer(const TPostPrescItem& answer, const QString& requestedCount,
                                           const QString& maxDrugPrice);

// The request of a registration.  A refusal (a line needing the patient's one-time code
// without one, or too many lines) leaves the request unsent.
struct PostRequest {
  TPostPrescIN in;
  bool empty = false;           // no line with a count: nothing to do, nothing said
  QString refusal;              // the message when the request may not go
  std::vector<qint64> barcodeRows;  // the owner's pack-code rows sent, in order
};
inline const QString kOtpNeeded =
    QStringLiteral("دارد امکان ثبت نسخه نمي باشد otp اين نسخه نياز به ارسال کد  ");
PostRequest BuildPostRequest(db::Connection& conn, const Owner& owner, const QString& headId, const QString& otpCode);

// A registration the insurer held back by its warnings: the temporary code of its answer,
// with the head it was sent for.  F4 sends it in spite of the warnings, claimed in the
// journal by that head as F1 is, and only while that head is the one on the screen.
struct HeldBackRegistration {
  QString headId;
  QString temporaryCode;
};
// Why F4 may not send (empty when it may): nothing held back, or held back for another
// prescription than the head on the screen (fetched since).
QString WithoutWarningsRefusal(const std::optional<HeldBackRegistration>& held, const QString& headId);
// Asked before the developer panel's F4 (%1 the head).
inline const QString kRegisterInSpiteOfWarnings = QStringLiteral("نسخه %1 با وجود هشدارها نزد بيمه ثبت شود؟");
// F1 with lines but no prescription fetched or registered on paper: nothing to claim it by.
inline const QString kNoHeadToRegister =
    QStringLiteral("نسخه اي از بيمه دريافت نشده است؛ ابتدا نسخه را با کد ملي و کد رهگيري دريافت کنيد. چيزي فرستاده نشد.");
inline const QString kNothingHeldBack =
    QStringLiteral("کد ثبت موقتي براي اين نسخه نيست؛ ابتدا با F1 آن را بفرستيد و اگر بيمه هشدار داد، با F4 ثبت کنيد.");

// The answer's head as the log shows it: seven lines, label and value.
QStringList AnswerHeadLog(const TPostPrescOut& out);
// The answer's lines matched to the owner's lines with a count.  Each answer line takes
// the first of the owner's lines of its code not yet taken by an earlier answer line, so
// two lines of one code each get their own shares; an answer line matching none changes
// nothing.
struct AnswerLine {
  bool updated = false;
  QString instruction;  // of the line it updates
  qint64 line = -1;     // "PRIMAR" of that line
  LineShares shares;
};
struct WriteBack {
  std::vector<AnswerLine> lines;  // one per answer line, in order
  QStringList refusedCodes;       // answer lines whose amounts were no numbers
};
// What the answer would write, nothing written: the log of an accepted registration is
// shown before its shares are stored together with its saved copy (SaveRegistration).
WriteBack PlanWriteBack(db::Connection& conn, const Owner& owner, const TPostPrescOut& out);
// The answer written onto the lines at once, in its own transaction: for an answer that
// did not register the prescription.
WriteBack WriteBackAnswer(db::Connection& conn, const Owner& owner, const TPostPrescOut& out);

// The saved copy of one registration.
struct SavedRegistration {
  QString headId;         // "EHeadEprscId" of the header
  QString councilNumber;  // "dEocId"
  QString requestId;      // "E_RequestId"
  QString nationalCode;   // "codmli"
  QString trackingCode;   // "NAME3" (empty after a registration in spite of warnings)
  QString regDate;        // "tarekh"
  QString phaRequestPrice;  // "SALTOT"
  QString patientAmount;    // "SATOTM", the whole amount
  QString temporaryCode;    // "MOSHAB"
  QString log;              // "DOZ1"
};
// Completes a registration the insurer accepted, in one transaction: the answer's
// prices and shares onto the owner's lines, the saved copy (marked with the owner), exactly
// the pack codes that were sent, and the removal of the owner's pack codes.  When the
// database refuses, nothing of it is written, DbError is thrown, and the whole may be
// repeated with the same answer.
// With a journal row (journalId), the row is marked applied in the same transaction.
enum class SaveOutcome {
  kSaved,           // the shares, the saved copy and the codes were written
  kNotWaiting,      // the journal row no longer waits (saved by an earlier attempt, or withdrawn): nothing written
  kRequestIdSaved,  // the request id has a saved copy already (another counter's save of the same registration):
                    // nothing written, and the journal row is released so that nothing offers it again
  kRequestIdOfAnotherHead,  // the request id is saved for another head: never taken as this one's; nothing
                            // written, the journal row left waiting, and the log says so
};
SaveOutcome SaveRegistration(db::Connection& conn, const Owner& owner, const TPostPrescOut& answer,
                             const SavedRegistration& saved, const std::vector<qint64>& barcodeRows,
                             qint64 journalId = -1);
inline const QString kRequestIdAlreadySaved = QStringLiteral(
    "نسخه با شماره %1 پيش از اين (در پيشخوان ديگري) ذخيره شده است؛ سهم ها و نسخه ذخيره شده دوباره نوشته نشد.\n"
    "براي ديدن آن، نسخ ذخيره شده را با شماره درخواست جستجو کنيد.");
inline const QString kRequestIdOfAnotherHead = QStringLiteral(
    "بيمه شماره %1 را براي اين نسخه (%2) داد، ولي نسخه ذخيره شده با همين شماره نسخه ديگري (%3) است؛ "
    "ثبت اين نسخه ذخيره نشد و جاي آن را نگرفت.\n"
    "اين نسخه نزد بيمه ثبت شده است: پيش از فروش، شماره آن را از بيمه بپرسيد و با پشتيباني تماس بگيريد.");
// The head of the saved copy of a request id (the first, when saved twice before the key).
std::optional<QString> SavedHeadOf(db::Connection& conn, const QString& requestId);
inline const QString kRegistrationNoLongerWaiting = QStringLiteral(
    "ثبت با شماره %1 ديگر در انتظار ذخيره نيست (پيش از اين ذخيره يا نزد بيمه حذف شده است)؛ چيزي نوشته نشد.");

// The saved copies: one row per request id.  A database saved before that held (two
// counters saving one registration at once) may keep a request id in two rows; the key is
// made only once none is left twice.  Returns the request ids still saved twice (each
// written to the log), empty once the key stands.
QStringList KeepOneSavedRowPerRequestId(db::Connection& conn);

// A head registered before whose registration was sold: the saved copy of the head and a
// registered sale whose lines carry its request id ("C22"."DOZ1"), the newest sale first.
struct EarlierSale {
  QString requestId;
  qint64 number = 0;  // "NUMFA"
  QString date;       // "TARIKH" of the sale's lines
};
std::optional<EarlierSale> RegisteredAndSold(db::Connection& conn, const QString& headId);
inline const QString kRegisteredAndSold = QStringLiteral(
    "اين نسخه پيش از اين با شماره %1 نزد بيمه ثبت شده و در نسخه فروش شماره %2 (تاريخ %3) فروخته شده است.\n"
    "دوباره به بيمه فرستاده شود؟");

// The shares an answer wrote onto the owner's lines, cleared: a registration withdrawn at
// the insurer hands nothing of it back.
void ClearRegistrationShares(db::Connection& conn, const Owner& owner);

// A registration the insurer accepted, as the journal keeps it until it is saved.
struct AcceptedRegistration {
  TPostPrescOut answer;
  SavedRegistration saved;
  std::vector<qint64> barcodeRows;
  qint64 journalId = -1;
};
QString RegistrationJournalText(const AcceptedRegistration& r);
AcceptedRegistration RegistrationFromJournal(const journal::Entry& entry);
// The owner's registration the insurer accepted whose save has not been done.
std::optional<AcceptedRegistration> WaitingRegistration(db::Connection& conn, const Owner& owner);
// A registration the insurer accepted whose shares and saved copy the database refused
// (%1 its request id): until it is saved, or withdrawn at the insurer, nothing replaces
// the lines and the screen is left only after the question.
inline const QString kSavePending = QStringLiteral(
    "نسخه با شماره %1 نزد بيمه ثبت شده ولي سهم ها و نسخه ذخيره شده آن هنوز نوشته نشده است.\n"
    "ابتدا با F1 آن را ذخيره کنيد (نسخه دوباره به بيمه فرستاده نمي شود) يا با «حذف نسخه» آن را نزد بيمه حذف کنيد.");
inline const QString kLeaveWithSavePending = QStringLiteral(
    "نسخه با شماره %1 نزد بيمه ثبت شده ولي سهم ها و نسخه ذخيره شده آن نوشته نشده است.\n"
    "صفحه بسته شود؟ (با باز کردن دوباره صفحه، ذخيره آن پيشنهاد مي شود.)");
// Tests: runs inside the save's transaction after the shares and the saved row were written.
void SetAfterRegistrationSavedHookForTesting(std::function<void(db::Connection&)> hook);

}  // namespace eprescription::social_security
