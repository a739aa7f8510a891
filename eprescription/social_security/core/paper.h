#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "eprescription/core/service_journal.h"
#include "eprescription/social_security/core/work_lines.h"

// Paper prescriptions of the social-security insurer: the lines' use codes and texts,
// supplementary goods by generic code, the three pick lists, and the sending of the
// prescription, whose answer completes the lines with the service's head id and data.
namespace eprescription::social_security {

// The line columns the dispenser fills for a paper prescription.
enum class UseField {
  kAmountCode,  // "DOZ1", from "taminzaman"
  kTimeCode,    // "FORM1", from "taminmeghdar"
  kText,        // "NAME3"
  kRepeat,      // "FGH"
};
// Writes one of them on one of the owner's lines (by "PRIMAR").  A repeat that is no
// number stores nothing and returns a message.
QString SetUseField(db::Connection& conn, const Owner& owner, qint64 line, UseField field, const QString& text);

enum class PickList { kForms, kTimes, kAmounts };
struct CodeText {
  QString code, text;
};
std::vector<CodeText> ReadPickList(db::Connection& conn, PickList list);

// A supplementary item (goods panel): the goods row of the five-digit generic code with
// the typed count.  A count that is no number or not above zero, or a code without goods,
// adds nothing and says why.
struct AddGoodsResult {
  bool added = false;
  QString message;
};
AddGoodsResult AddSupplementaryGoods(db::Connection& conn, const Owner& owner, const QString& cod5,
                                     const QString& count);

struct PaperHeader {
  QString nationalCode, councilNumber, mobile, bookletSerial, prescriptionDate;
};
struct PaperResult {
  bool nothingToSend = false;  // no line with a count: nothing asked
  QString refusal;             // refused before any call (too many lines)
  CallStatus status;
  bool completed = false;      // the answer was written into the lines
  QString headId;              // the last answer line's head id
  bool fromJournal = false;    // registered before: written from the journal, nothing sent
  // The lines already carry the head id of this prescription's registration, written
  // here: nothing is sent and headId names it.
  bool alreadyRegistered = false;
  // The insurer registered it but the journal could not take the answer: nothing written.
  // The answer (its journal row, identifier and text) for the screen to keep: the next F5
  // writes it with RecordPaperAnswer instead of sending again.
  QString unrecorded;
  std::optional<journal::Entry> kept;
  // The insurer registered it and the journal holds the answer, but the database refused
  // the lines (its message): the next F5, or the next opening, writes them.
  QString applyError;
};
// The request key of a paper prescription: national code, date and booklet serial as
// they are sent.  An answer the journal holds goes only onto the prescription of its key.
QString PaperRequestKey(const PaperHeader& header);
// An answer offered at the screen's opening while the screen shows another prescription:
// nothing is written, and the operator is told its head id and the prescription it
// belongs to, where F5 writes it.
QString PaperAnswerElsewhere(const journal::Entry& entry);

// Sends the owner's lines with a count (the visit line aside) and writes the answer: each
// answer line completes the first line of its generic code not yet completed by this
// answer; the visit line takes the head id.  A refusal changes no line.
// A paper prescription the insurer registered whose answer the database refused is
// written from the journal instead, and nothing is sent.  Lines that all carry the head
// id of this prescription's registration written here are not sent again.
PaperResult SendPaperPrescription(db::Connection& conn, Client& client, const QString& token, const CallSwitches& sw,
                                  const Owner& owner, const PaperHeader& header);
inline const QString kPaperAlreadyRegistered = QStringLiteral(
    "اين نسخه کاغذي پيش از اين نزد بيمه ثبت شده و در رديف ها نوشته شده است (شناسه %1)؛ "
    "دوباره به بيمه فرستاده نمي شود.");
// An answer the journal could not take (PaperResult::kept), written into the journal and
// onto the lines; nothing is sent.  Unrecorded again when the journal still refuses it.
PaperResult RecordPaperAnswer(db::Connection& conn, const Owner& owner, const journal::Entry& accepted);
// A paper prescription sent with the same header whose answer never reached the journal
// is not sent again: its outcome is asked of the insurer and the row set aside first.
inline const QString kPaperOutcomeUnknown = QStringLiteral(
    "اين نسخه کاغذي در %1 به بيمه فرستاده شده و نتيجه آن معلوم نيست؛ ممکن است نزد بيمه ثبت شده باشد.\n"
    "پيش از فرستادن دوباره آن را از بيمه بپرسيد و پس از باز کردن دوباره اين صفحه از فهرست کارهاي باز کنار بگذاريد.");
// The owner's paper registration the journal holds as accepted (of this request key, or
// any when the key is empty), written; nothing when there is none.
std::optional<PaperResult> FinishWaitingPaper(db::Connection& conn, const Owner& owner,
                                              const QString& requestKey = {});
// Writes the answer the journal holds onto the owner's lines; false when it was written
// before.
bool ApplyPaperAnswer(db::Connection& conn, const Owner& owner, const journal::Entry& entry);
QString PaperJournalText(const TPostNonElectronicPrescOut& out);
inline const QString kPaperNotWritten = QStringLiteral(
    "نسخه کاغذي نزد بيمه ثبت شد (شناسه %1) ولي در رديف ها نوشته نشد: %2\n"
    "براي نوشتن آن دوباره F5 را بزنيد؛ نسخه دوباره به بيمه فرستاده نمي شود.");

}  // namespace eprescription::social_security
