#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "eprescription/insurer/core/sessions.h"

// A prescription written on paper: its SAMAD code, asked for once the physician is chosen
// and kept on the owner's header row ("insurer_prescription"); the insurer's rule and
// price checks of its lines one line at a time by key; and its confirmation as delivered,
// through the journal of outside calls, once.
namespace eprescription::insurer {

inline const QString kJournalPaperConfirmation = QStringLiteral("paper_confirmation");

inline const QString kNoSamadCode =
    QStringLiteral("اين نسخه کد سماد ندارد؛ ابتدا پزشک را انتخاب کنيد تا کد سماد گرفته شود.");
inline const QString kPaperConfirmationUnknown = QStringLiteral(
    "نتيجه ثبت قبلي اين نسخه کاغذي (فرستاده شده در %1) معلوم نيست؛ پيش از ثبت دوباره، آن را از بيمه بپرسيد.");
// What a syrup line without an amount and a line without a frequency are sent with.
inline const QString kSyrupDose = QStringLiteral("2.5 ml");
inline const QString kAsDirected = QStringLiteral("As directed");

// The SAMAD request as the dispensing screen's physician choice gives it (texts as typed).
struct SamadRequest {
  QString nationalCode;   // the patient
  QString councilNumber;  // the physician's medical-council number
  QString visitDate;      // yyyymmdd
  QString grade;          // "doctor", "midwife", ...: the grade list's text, empty when none
  QString specialtyCode;
};
// The request record: each number trimmed, 0 when it is not a whole number.
TGeneratePaperSamadCode SamadInput(const SamadRequest& request);

struct SamadResult {
  QString message;         // the service's refusal; empty on success
  QString samadCode;       // the code now held (empty after a refusal)
  QString serviceMessage;  // the service's text about the new code
  TGeneratePaperSamadCodeResult answer;
  // What the operator is told: the service's text about the code, then the refusal.
  QString shown() const { return serviceMessage + QLatin1Char('\n') + message; }
};
// Asks for the SAMAD code.  Accepted: the owner's header starts afresh as this paper
// prescription (patient, physician, visit date, the code; no confirmation).  Refused: the
// owner's code is emptied, so nothing is checked or confirmed under an earlier
// prescription's code.
SamadResult RequestSamadCode(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                             const Owner& owner, const SamadRequest& request);
// What the service memo lists of an accepted SAMAD request.
QStringList SamadMemo(const SamadResult& r);
// The owner's SAMAD code; empty when there is none.
QString HeldSamadCode(db::Connection& conn, const Owner& owner);

// One work line as the rule check reads it.
struct PaperLineValues {
  double delivered = 0;        // "NAMBER"
  double requested = 0;        // "SALEINTERNET"
  QString shape;               // "a1"
  QString irc;                 // "a2"
  QString amount;              // "a3"
  QString frequency;           // "b5"
  QString description;         // "b6"
  QString freeLine;            // "a12"
  std::optional<double> periods;  // "TEDADROZE"
  int group = 0;               // "b1"
};
struct WrapperResult {
  QString message;  // why the line cannot be sent; empty when it can
  TSubInfoWrapper wrapper;
};
// The request of a line's rule check: a syrup ("S") without an amount sent with "2.5 ml",
// any other shape with no amount; no frequency sent as "As directed"; periods 0 or none
// as 1; the free-line flag empty, "0", "false", "true" or a number, anything else
// refused.  The other services: the check codes of the lines before it in the pass in
// entries 1 .., entry 0 empty, the count the pass's number of lines (at most kMaxTexts).
WrapperResult PaperWrapper(const PaperLineValues& line, const QStringList& earlierCheckCodes, int passLines);

struct PaperCheckResult {
  QString message;  // empty when the answer was written onto the line
  TCheckSubscriptionPaperResult answer;
  int orgShare = 0;  // the insurer's share in percent, shown beside the lines
};
// The rule check of one of the owner's lines against the owner's SAMAD code.  pass: the
// keys of the lines of this pass in order (all the owner's lines when empty); the line's
// own position in it decides which check codes go with it.  A refusal leaves the line
// as it was.
PaperCheckResult CheckPaperLine(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                                const Owner& owner, qint64 line, const std::vector<qint64>& pass = {});
// What the service memo lists of a paper check's answer, field by field.
QStringList PaperCheckLog(const TCheckSubscriptionPaperResult& r);
// The price check of one of the owner's lines (its check code and unit price "SALE1").
PaperCheckResult PricePaperLine(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                                const Owner& owner, qint64 line);

// The service panel's checks of a sample item, outside the owner's lines: nothing is
// written.  The rule check sends one packet of the product "irc" (both codes), "drug",
// the description "hghjgjhg", "Every six hours", no amount, one period, group 0, not
// free, no other services, under the SAMAD code given.  The price check sends the check
// code and base price of a rule check's answer.
struct SampleCheck {
  QString message;  // the service's refusal; empty on success
  TCheckSubscriptionPaperResult answer;
};
inline const QString kNoSampleRuleCheck =
    QStringLiteral("ابتدا بررسي نمونه (checkSubscriptionPaper) را انجام دهيد.");
SampleCheck CheckSampleItem(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& samadCode,
                            const QString& irc);
SampleCheck PriceSampleItem(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& samadCode,
                            const TCheckSubscriptionPaperResult& ruleCheck);

// "روستايي1": each of the owner's lines whose generic code's first goods row of the
// drug group is on the rural insurance's coverage list is zeroed ("NAMBER" 0, "a5"
// "false"); other lines, and lines without a generic code, stay.  Returns the number of
// lines zeroed.
inline const QString kRuralDrugGroup = QStringLiteral("دارو");
inline const QString kRuralSaleType = QStringLiteral("خدمات درماني-بيمه روستايي سطح يکم.");
int MarkRuralLines(db::Connection& conn, const Owner& owner);

struct PaperConfirmResult {
  QString message;        // the refusal; empty on success
  bool confirmed = false; // a confirmation (new or earlier) is at hand
  bool earlier = false;   // given before: nothing was sent
  qint64 sequenceNumber = 0;
  QString checkCode;
  qint64 trackingCode = 0;
  QString serviceMessage;
  int linesSent = 0;
  QString unrecorded;     // the answer came but the journal could not keep it (the header has it)
  QString applyError;     // kept in the journal, not yet written onto the header
  qint64 unknown = -1;        // an earlier call of it went out, its outcome unknown (its journal row): nothing sent
};
// Confirms the owner's paper prescription as delivered: the covered lines with their
// authenticity codes, under the owner's SAMAD code, through the journal.  Once confirmed
// it is not sent again: the confirmation at hand is returned.  A refusal writes nothing.
PaperConfirmResult ConfirmPaperPrescription(db::Connection& conn, Client& client, const CallSwitches& sw,
                                            Sessions& sessions, const Owner& owner);
// The service panel's delivery ("doDeliveredPrescription"): the confirmation's list sent
// as a delivery under the owner's SAMAD code, through the journal; nothing is written and
// the prescription is not confirmed by it.  The answer as a confirmation's (message,
// sequence number, check code, tracking code); confirmed stays false.
inline const QString kJournalPaperDelivery = QStringLiteral("paper_delivery");
PaperConfirmResult DeliverPaperPrescription(db::Connection& conn, Client& client, const CallSwitches& sw,
                                            Sessions& sessions, const Owner& owner);
// What the service memo lists of a confirmation or delivery.
QStringList PaperConfirmationMemo(const PaperConfirmResult& r);
// The confirmation the owner's paper prescription holds on its header; nothing when it
// holds none.  A hand-back needs the confirmation applied in the journal as well
// (ConfirmationForHandBack): a prescription only viewed from the insurer's list holds its
// sequence number on the header without it.
std::optional<PaperConfirmResult> ConfirmedPaperPrescription(db::Connection& conn, const Owner& owner);

}  // namespace eprescription::insurer
