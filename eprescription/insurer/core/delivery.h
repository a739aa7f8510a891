#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "eprescription/insurer/core/prescription.h"

// The insurer's checks of the owner's lines, one line at a time and by its key, the
// confirmation of the delivered lines, the colours a line is shown in and the totals.
namespace eprescription::insurer {

// The journal's names of the calls that change something at the insurer.
inline const QString kJournalService = QStringLiteral("health_insurer");
inline const QString kJournalConfirmation = QStringLiteral("confirmation");
inline const QString kJournalDelivery = QStringLiteral("delivery");

struct CheckOptions {
  // Send the check code received with the prescription ("b6") instead of the line's
  // current one ("a10"): a re-check after the line was edited.
  bool sendFirstCheckCode = false;
  // Keep the dispenser's count and the base price (a re-check of a line the insurer does
  // not cover): holds for this check only.
  bool keepCountAndPrice = false;
};

inline const QString kLineGone = QStringLiteral("اين قلم ديگر در نسخه نيست.");
inline const QString kBadFreeFlag = QStringLiteral("مقدار «آزاد» اين قلم («%1») درست يا نادرست نيست.");

// The delivery check of one of the owner's lines.  Returns the message: empty when the
// answer was written onto the line; on a refusal the service's text followed by the
// line's position, and the line is left untouched.
QString CheckLine(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                  const Owner& owner, qint64 line, const CheckOptions& options = {});
// The price check of one of the owner's lines: the message, empty when written; memo
// receives the answer as the service memo lists it.
QString PriceLine(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                  const Owner& owner, qint64 line, QStringList* memo = nullptr);

// The check of the service panel: the line's first check code as its description, its
// current check code, and the current check codes of the lines above it; the answer
// written as the price check writes it, the insurer's messages appended.
QString CheckLineWithEarlierCodes(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                                  const Owner& owner, qint64 line);

// An authenticity code of one of the owner's lines.
void AddPackCode(db::Connection& conn, const Owner& owner, qint64 line, const QString& code, int count);

// The confirmation of the owner's prescription: the lines the insurer covers ("a7" set
// and not 0), in order, with the authenticity codes of the lines whose packs need them.
// It goes through the journal of outside calls; once the insurer has confirmed, the
// prescription is not sent again: the confirmation already given is returned.
struct ConfirmResult {
  QString message;            // empty on success
  bool confirmed = false;     // a confirmation (new or earlier) is at hand
  bool earlier = false;       // given before: nothing was sent
  qint64 sequenceNumber = 0;
  QString checkCode, trackingCode;
  QStringList messages;       // the insurer's messages
  QStringList types;          // and their kinds
  int linesSent = 0;
  QString unrecorded;         // the answer came but the journal could not keep it
  QString applyError;         // kept in the journal, not yet written onto the header
  qint64 unknown = -1;        // an earlier call of it went out, its outcome unknown (its journal row): nothing sent
};
inline const QString kNothingFetched = QStringLiteral("نسخه اي براي ثبت دريافت نشده است.");
inline const QString kConfirmationUnknown = QStringLiteral(
    "نتيجه ثبت قبلي اين نسخه (فرستاده شده در %1) معلوم نيست؛ پيش از ثبت دوباره، آن را از بيمه بپرسيد.");
ConfirmResult ConfirmPrescription(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                                  const Owner& owner);
// What the service memo lists of a confirmation, and the insurer's messages as the
// result panel shows them.
QStringList ConfirmationMemo(const ConfirmResult& r);
QStringList ConfirmationMessages(const ConfirmResult& r);

// The delivery of the service panel: the confirmation's list sent as a delivery, through
// the journal; nothing else is written and the prescription is not confirmed by it.
struct DeliverResult {
  QString message;
  qint64 sequenceNumber = 0;
  QString checkCode, unrecorded;
  qint64 unknown = -1;        // an earlier call of it went out, its outcome unknown (its journal row): nothing sent
};
DeliverResult DeliverPrescription(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                                  const Owner& owner);

// The owner's lines, header and authenticity codes go (a prescription of another kind
// takes their place).
void ClearWorkRows(db::Connection& conn, const Owner& owner);
// The owner's authenticity codes registered at the insurer (a pack-code call applied in the
// journal under the code) for a prescription the insurer has not confirmed: the insurer
// holds them until they are released from their lines.
std::vector<qint64> RegisteredPackCodes(db::Connection& conn, const Owner& owner);
// The owner's codes that keep the lines in hand (a fetch, a view and "delete all lines"
// replace nothing while one is held): every code but those delivered with a prescription
// the insurer confirmed.
qint64 HeldPackCodes(db::Connection& conn, const Owner& owner);
// The start of the window: the owner's lines, header and handed-back items ("PADRES")
// go, in one transaction; the authenticity codes stay until the sessions are open.  While
// the insurer holds codes of the owner's lines, the lines and the header stay too, so
// that the codes can be released from them.  Other owners' rows stay.
void ClearAtStart(db::Connection& conn, const Owner& owner);
// The owner's authenticity codes go: at the start, once the token and the user session
// were both granted (a refused start keeps them).  Codes registered at the insurer for a
// prescription it has not confirmed stay, as the fetch keeps them.
void ClearPackCodes(db::Connection& conn, const Owner& owner);

// How a line is shown: outside the insurer's cover in red, packs needing their
// authenticity codes in blue.  A line not yet checked ("a7" empty) is neither.
enum class LineColour { kPlain, kOutsideCover, kAuthenticityNeeded };
LineColour ColourOf(const QVariant& a7, const QString& b3);
// The cells marked: the count cells when the covered count differs from the prescribed
// one, the price cells when the base price differs from the insurer's.
struct CellMarks {
  bool countDiffers = false;
  bool priceDiffers = false;
};
CellMarks CellMarksOf(const QVariant& a7, const QVariant& namber, const QVariant& sale, const QVariant& sale1);

// "محاسبات": each priced line's base price raised to the insurer's when below it, then
// the sums over the priced lines the insurer covers.  One transaction.
struct Totals {
  qint64 total = 0;    // "CONTOROL1"
  qint64 insured = 0;  // "CONTOROL2"
  qint64 insurer = 0;  // "a9"
};
Totals ComputeTotals(db::Connection& conn, const Owner& owner);

}  // namespace eprescription::insurer
