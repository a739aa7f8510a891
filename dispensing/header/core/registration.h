#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "common/core/money.h"
#include "dispensing/header/core/totals.h"

namespace db {
class Connection;
}
namespace dispensing {
struct ClaimsHeld;
}

// The registration of the prescription being dispensed: the operator's lines of the work
// table "C" and the header fields become one header row of "C2" and one row of "C22" per
// line, each line's count leaves (or, for a customer return, re-enters) the main
// pharmacy's stock, the number comes from the counter "CCCCC", and the operator's work
// rows go.  All of it happens in one database transaction or not at all; the totals that
// are stored are computed again from the lines inside that transaction.
namespace dispensing::header {

// The most characters a text of the header holds ("C2"'s text columns); the screen's
// fields take no more.
inline constexpr int kHeaderTextLength = 200;

// The header as the screen holds it when F1 is pressed.  Texts are stored as they are.
struct RegistrationHeader {
  qint64 operatorId = -1;     // the owner of the work rows ("OPRUID")
  QString operatorName;       // "NUMEOP"
  QString date;               // dispensing date "yyyy/mm/dd" ("TARIKS"; "TARIK1" from it)
  QString time;               // "hh:mm:ss" ("SAATSA")
  // The sale type.
  QString saleType;           // "NOEFRO" ("CNOEFR"."NOF")
  QString feePayer;           // "CNOEFR"."PRDAHK"
  QString insuredPercent;     // "CNOEFR"."S1"
  // Patient and booklet.
  QString firstName;          // "NUMEBK"
  QString familyName;         // "NUMEBB"
  QString serialNumber;       // "NUMBEM"
  QString pageNumber;         // "NUMSAF"
  // Visit and validity dates "yyyy/mm/dd"; empty when not given.  A text that is no real
  // Solar Hijri date is refused.
  QString visitDate;          // "TARIW1" ("TARIWW" its digits)
  QString validityDate;       // "TARIA1" ("TARIAT")
  // Physician.
  QString councilPrefix;      // the small field before the council number
  QString councilNumber;      // "NUNZAM" = prefix + number, only with a number
  QString physicianCode;      // "AKHTEP": the quick code the physician was chosen by
  QString physicianName;      // "NUMEPZ"
  QString physicianGroup;     // "NUMEPB"
  QString physicianSpecialty; // "TAKHAS"
  // Totals inputs (the stored totals are computed from the lines).
  common::Rials discount = 0;
  bool otcCeilingWaived = false;
  QString pharmacyKind;       // the session's
  bool nightFlag = false;
  bool roundTo500 = false;    // the global option
  // The till status preset on the print panel ("$", "s", "N", "M"); "-" when empty.
  QString paymentKind;
  // The amount a card was charged for this prescription from the dispensing screen, when
  // it was: the prescription is registered as paid by it only when it is the payable.
  std::optional<common::Rials> cardCharged;
  QString clinicShift;        // "SEFR1"
  // The payable the screen shows; when given and the lines now give another amount, the
  // registration is refused so that the dispenser never asks for an amount that is not
  // the one registered.
  std::optional<common::Rials> shownPayable;
};

// The payment kinds of the print panel, registered as the prescription's till status so
// that it never waits at the till: the till reads "$" as received in cash and "N" as
// received otherwise (card); "s" is the mobile terminal and "M" a bank deposit.
enum class PaymentKind { kCard, kMobile, kCash, kDeposit };
QString PaymentKindLetter(PaymentKind kind);
// The till status a registration stores: the payment kind ("-" without one), but "-"
// when a card was charged for an amount other than the payable, so that the
// prescription waits at the till for what it owes.
QString TillStatusAtRegistration(const RegistrationHeader& h, common::Rials payable);

enum class RegistrationStatus {
  kRegistered,
  kNoLines,            // the operator has no line to register
  kNegativePayable,    // message window with kNegativePayableMessage; nothing changed
  kAllNonInsured,      // an insured sale whose lines are all non-insured; only the
                       // placeholder lines are gone
  kTotalsError,        // the totals cannot be computed (message); nothing changed
  kPayableChanged,     // the lines or settings give another payable than the one shown
  kBadDate,            // a visit or validity date that is no real date
  kPrescriptionSold,   // the insurer's prescription the lines carry, or the tracking code
                       // typed for it, is claimed by another sale (message names it);
                       // nothing changed
  kPrescriptionWithdrawn,  // the insurer's confirmation of that prescription was withdrawn
                           // since it was handed back, or a withdrawal of it is out at the
                           // insurer (message); nothing changed
  kTrackingCodeNotConfirmed,  // the lines carry another code than the insurer's prescription
                              // handed back to the counter, or two codes (message); nothing
                              // changed
  kSaleTypeNotOfHandBack,     // the sale type is not of the insurer whose prescription is
                              // handed back to the counter (message); nothing changed
  kLineNotPricedFromConfirmation,  // a line of goods the insurer confirmed in the prescription
                                   // handed back is not priced from it (message); nothing changed
  kLineNotInConfirmation,  // an insured line of goods the prescription handed back does not
                           // hold (message); nothing changed
};

struct RegistrationResult {
  RegistrationStatus status = RegistrationStatus::kRegistered;
  QString message;          // Persian, for the message window (empty for kAllNonInsured)
  qint64 number = 0;        // the prescription number ("NUMFA")
  int lineCount = 0;
  Totals totals;            // as stored (when registered) or as recomputed
  common::Rials payable = 0;  // the stored "GHABEL" (rounded when the option is on)
  QString tillStatus;         // the stored "DRYFT" (when registered)
  bool stockMoved = false;
  bool registered() const { return status == RegistrationStatus::kRegistered; }
};

// Refuses (db::TextTooLong, naming the field in Persian) a header text longer than its
// column of "C2"; a blank excess is dropped as the databases drop it.
void CheckHeaderTexts(const RegistrationHeader& h);

// Registers the operator's prescription on conn.  An insured sale whose lines carry the
// identifier of the insurer's prescription the operator last handed back claims that
// prescription in the same transaction (dispensing/core/sale_claims.h); one another sale
// claims, or whose confirmation was withdrawn at the insurer since, is refused.  Refusals change nothing, except that a
// refusal for all non-insured lines keeps the removal of placeholder lines ("-" names).
// A database error (a goods row gone, a stock figure that is no number, a lost
// connection) throws db::DbError after everything has been rolled back; a header text
// longer than its column throws db::TextTooLong before anything is written.
RegistrationResult RegisterPrescription(db::Connection& conn, const RegistrationHeader& header);

// Inside the transaction that writes (or rewrites) the sale number: the claim of the
// tracking code typed for a paper prescription that its lines carry (code, when given, in
// place of each line's), replacing the one the sale held (dispensing/core/sale_claims.h:
// nothing is sent when the lines carry no code and the sale held none).  False, with r's
// status and message, when the code is another sale's or the lines carry two codes: the
// caller rolls back.
struct WorkLine;
bool ClaimTypedCode(db::Connection& conn, const QString& saleType, const std::vector<WorkLine>& lines,
                    const std::optional<QString>& code, qint64 number, const dispensing::ClaimsHeld& held,
                    RegistrationResult& r);

// For tests: runs inside the registration's transaction right after the operator's work
// rows were read, before anything is written, so that a test can act as another
// workstation at that moment.  An empty function removes it.
void SetWorkRowsReadHookForTesting(std::function<void(db::Connection&)> hook);

// The operator's lines as the totals read them (placeholder lines left out), in line
// order; *maxLine receives the largest line number (0 without lines).
std::vector<TotalsLine> OperatorTotalsLines(db::Connection& conn, qint64 owner, int* maxLine = nullptr);

// Deletes one of the operator's lines and numbers the others 1, 2, 3 ... in their order;
// false when the row is not the operator's (nothing changes then).
bool DeleteOperatorLine(db::Connection& conn, qint64 owner, qint64 rid);

// The sale-type classes of the registration.
bool IsFreeSale(const QString& saleType);        // the four free sales
// A customer return, by the one rule of common/core/sales_lines.h (the name begins with
// "مرجوعي").
bool IsCustomerReturn(const QString& saleType);

// The previous sale's text under "فروش قبل:": groups of three digits from the right for
// amounts of 4 to 8 digits, other texts unchanged; a customer return's amount, given
// back, keeps its "-" before the digits ("-1,247,500").
QString PreviousSaleText(const QString& payable);

}  // namespace dispensing::header
