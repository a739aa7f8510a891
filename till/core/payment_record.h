#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "common/core/money.h"

namespace db {
class Connection;
}

// The record of card payments ("POSPAYMENT"): every request with its result, and later
// its answer and the prescriptions booked by it, kept after the dialog has closed.
namespace till {

class TPosEventArgs;

struct PaymentRequestRecord {
  QString date, time;     // when the request was sent
  QString workstation;
  QString terminal;       // Terminal::describe()
  int kind = 0;           // 0 purchase, 1 bill payment
  QString origin;         // "till", "dispensing", "settings"
  int requestNo = 0;
  common::Rials amount = 0;
  int result = 0;         // the request call's result; 0 accepted
  qint64 userId = -1;
};

// Appends a request and returns its key.
qint64 RecordRequest(db::Connection& conn, const PaymentRequestRecord& request);
// Adds the answer (time, code, RRN, summary and the text) to a request's row.
void RecordAnswer(db::Connection& conn, qint64 record, const QString& time, const TPosEventArgs& answer);
// Each prescription a payment was booked on, or not, is a row of "POSPAYMENT_BOOKING"
// ("PAYMENT" the payment's key, "SHOMAR" the prescription's number, "MARK" one of these);
// a charge booked on no prescription at all has one 'notbooked' row without a number.
// The record's texts "BOOKED" and "NOTBOOKED" (numbers joined by blanks, cut at 200
// characters) are kept as they were for what reads them.
inline const QString kBookedMark = QStringLiteral("booked");
inline const QString kNotBookedMark = QStringLiteral("notbooked");

// Adds the prescriptions booked and those that could not be booked.
void RecordBooking(db::Connection& conn, qint64 record, const std::vector<qint64>& booked,
                   const std::vector<qint64>& notBooked);
// Marks a payment as booked on no prescription: "NOTBOOKED" takes the text given (what
// became of it) and the rows one 'notbooked' row without a number.
void RecordNotBookedOnNone(db::Connection& conn, qint64 record, const QString& mark);
// A prescription booked again at the till other than by its card (set back to waiting, or
// received in cash) is no longer paid by the card payments booked on it: each such payment
// is marked not booked on it instead (its row and its texts), so that the money is
// counted once, as charged and not booked, and a later charge of the prescription asks
// first.  Runs inside the booking's transaction.
void UnbookCardPaymentsOf(db::Connection& conn, qint64 number);
// A charge marked not booked on the prescription of this number is booked on it after
// all (the cashier said so at the till): the mark becomes the booking, in its row and its
// texts.  Runs inside the booking's transaction.
void BookMarkedCharge(db::Connection& conn, qint64 record, qint64 number);
// The rows of the payments recorded before they were kept, read from the texts (the
// schema's upgrade).  A number cut by the 200 characters is taken only when a
// prescription of that number is registered.
void FillBookingRows(db::Connection& conn);

// The latest successful card payment booked on the prescription of this number.
struct CardBooking {
  qint64 record = 0;
  common::Rials amount = 0;
  QString rrn, date, time;
};
std::optional<CardBooking> CardBookingOf(db::Connection& conn, qint64 number);

// A prescription deleted after a card payment booked on it: every such payment's
// "DELETEDMARK" names it, its date and the operator who deleted it (added to a mark
// already there).  Runs inside the deletion's transaction.
void MarkChargesOfDeletedPrescription(db::Connection& conn, qint64 number, const QString& date,
                                      const QString& operatorName);

}  // namespace till
