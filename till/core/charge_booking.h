#pragma once
#include <QString>
#include <functional>
#include <vector>

#include "common/core/money.h"
#include "till/core/till_booking.h"
#include "till/core/till_choice.h"

namespace db {
class Connection;
}

// What becomes of a card payment the terminal accepted (a charge): it is booked on the
// prescriptions it paid, and its row of the payment record ("POSPAYMENT") names those
// booked ("BOOKED") and those that could not be ("NOTBOOKED").  The money has left the
// customer's card whatever happens next, so nothing here throws: a booking that fails,
// for any cause, books none of its prescriptions, the cause goes to the log, the numbers
// not booked go to the record in a statement of its own after the booking's transaction,
// and the cashier is told the amount and the terminal's reference.  Before a prescription
// is charged, a successful charge that was never booked on it is found, so that the
// cashier is asked before it is charged twice.
namespace till {

struct Charge {
  qint64 record = 0;         // its row of the payment record ("PRIMAR"); 0 when not recorded
  common::Rials amount = 0;
  QString rrn;               // the terminal's retrieval reference number
};

// What "NOTBOOKED" holds for a charge whose prescription was given up unregistered.
inline const QString kNoPrescriptionMark = QStringLiteral("نسخه ثبت نشده");

// Why a charge was not booked: its prescriptions were changed, booked or deleted elsewhere
// meanwhile; the booking itself failed; the prescription was given up unregistered.
enum class NotBookedWhy { kChangedElsewhere, kFailed, kGivenUp, kFromSettings, kChargedTwice };
// The cashier's sentence for a charge not booked on the prescriptions of these numbers
// (none known: "the prescription").
QString ChargedNotBookedMessage(const Charge& charge, const std::vector<qint64>& numbers, NotBookedWhy why);

// Books the charge on these prescriptions, as the till's list read them, each non-cash
// and conditionally (BookNonCashTogether), and records the outcome.
SplitResult BookCharge(db::Connection& conn, const Charge& charge, const std::vector<TillRow>& rows,
                       const TillStamp& stamp);
// The same for the prescription of this key ("NUMFA"), registered after the charge was
// sent from the dispensing screen: booked while it waits.
SplitResult BookChargeOfKey(db::Connection& conn, const Charge& charge, qint64 key, const TillStamp& stamp);
// Records which prescriptions a charge was booked on, or not, and logs those not booked
// with why; a failure to record is logged too.
void RecordChargeOutcome(db::Connection& conn, const Charge& charge, const std::vector<qint64>& booked,
                         const std::vector<qint64>& notBooked, const QString& why);
// A charge the dispensing screen held until its prescription was registered paid by it
// (till status non-cash): the till's stamps of this moment go on the prescription, as a
// booking at the till writes them, so that the till's reports of the day and cashier list
// the payment, and the outcome is recorded as booked on it.  Nothing throws: a stamp that
// cannot be written is logged.
void RecordRegisteredCharge(db::Connection& conn, const Charge& charge, qint64 number, const TillStamp& stamp);
// A charge whose prescription was given up unregistered: recorded as booked on none
// (kNoPrescriptionMark, or the mark given) and logged, at that moment.  The one call for
// every place where a charge in hand is booked on no prescription.
void RecordChargeGivenUp(db::Connection& conn, const Charge& charge, const QString& why,
                         const QString& mark = kNoPrescriptionMark);
// What "NOTBOOKED" holds for a second charge of the prescription on the dispensing screen,
// which already holds one: the card was charged twice.
inline const QString kChargedTwiceMark = QStringLiteral("برداشت دوباره براي نسخه روي صفحه");
// What "NOTBOOKED" holds for a charge sent from the terminal settings («ارسال به پوز»),
// which books nothing at the till.
inline const QString kSentFromSettingsMark = QStringLiteral("ارسال از تنظيمات پوز؛ در صندوق ثبت نمي شود");

// What "NOTBOOKED" holds for a request of a session that ended before it was booked: the
// terminal charged the card, or its answer never came.
inline const QString kSessionEndedMark = QStringLiteral("برنامه پيش از ثبت بسته شد");
inline const QString kAnswerUnknownMark = QStringLiteral("پاسخ پايانه نامعلوم");

// Card requests the terminal accepted and never answered while the program runs (its
// answer may still come, or never): the question before the program ends ("خير" its
// default), naming each, and the mark each gets when it ends (kAnswerUnknownMark), logged,
// as the login sweep marks those of a program that died.
QString RequestsOutQuestion(const std::vector<Charge>& out);
void RecordRequestOutAtEnding(db::Connection& conn, const Charge& request);

// At login, once the user's login lock is taken (so no session of this user is alive to
// book them): the user's card purchases ("OPRUID") that were charged with neither mark, or
// accepted by the terminal and never answered, are marked not booked, each logged, and
// returned to be told.  Other users' requests are never touched: their charges may be in
// flight.
struct LeftRequest {
  qint64 record = 0;
  common::Rials amount = 0;
  QString rrn, date, time, workstation;
  bool answerUnknown = false;  // accepted by the terminal, its answer never recorded
};
std::vector<LeftRequest> MarkRequestsLeftByEndedSession(db::Connection& conn, qint64 userId);
// The user's sentence; empty when there is none.
QString LeftRequestsMessage(const std::vector<LeftRequest>& left);

// Earlier successful charges recorded as not booked on one of these prescriptions.
struct EarlierCharge {
  qint64 number = 0;  // the prescription ("SHOMAR")
  qint64 record = 0;  // the charge's row of the payment record
  common::Rials amount = 0;
  QString rrn, date, time;
};
std::vector<EarlierCharge> EarlierChargesNotBooked(db::Connection& conn, const std::vector<TillRow>& rows);
// The question before charging again, naming the earlier charges.
QString ChargeAgainQuestion(const std::vector<EarlierCharge>& earlier);
// The question before F1 or F4 at the till on a prescription with such a charge ("خير"
// its default): «بله» to F1 receives it in cash and the charge stays marked; «بله» to F4
// books it non-cash on the charge (the last of them).
QString BookOverChargeQuestion(TillAction action, const std::vector<EarlierCharge>& earlier);
// F4 answered «بله»: the prescription booked non-cash (conditionally, as BookNonCash) and
// the charge's mark on it replaced by its booking, in one transaction.
BookingResult BookNonCashOnCharge(db::Connection& conn, const TillRow& row, const TillStamp& stamp,
                                  const EarlierCharge& charge);
// F3 answered «بله» over such charges: the collection booked non-cash (BookNonCashTogether)
// and each prescription booked carries the last of its charges, the mark replaced by the
// booking, in one transaction.
SplitResult BookNonCashTogetherOnCharges(db::Connection& conn, const std::vector<TillRow>& rows, const TillStamp& stamp,
                                        const std::vector<EarlierCharge>& charges);

// For tests: runs inside a charge's booking transaction after its prescriptions were
// updated, so that a test can make the booking fail there.  An empty function removes it.
void SetChargeBookingHookForTesting(std::function<void(db::Connection&)> hook);

}  // namespace till
