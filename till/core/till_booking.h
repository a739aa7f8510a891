#pragma once
#include <QString>
#include <vector>

#include "common/core/money.h"

namespace db {
class Connection;
}

// The till's bookings of registered prescriptions ("C2").  Each is one conditional
// update naming the prescription by its key ("NUMFA") and the till status ("DRYFT") and
// edit count ("EDITNO") it had when the cashier's list was read, so that two tills, or
// one with a stale list, never book the same prescription twice: the second is refused
// and told.  Every booking writes the stamps of the last till action (date, time, the
// cashier's name, family and user id).
namespace till {

// Till statuses.
inline const QString kWaiting = QStringLiteral("-");
inline const QString kReceived = QStringLiteral("$");
inline const QString kNonCash = QStringLiteral("N");

// The prescription as the cashier's list showed it.
struct TillRow {
  qint64 key = 0;             // "NUMFA"
  qint64 number = 0;          // "SHOMAR"
  QString status;             // "DRYFT" as read
  int editCount = 0;          // "EDITNO" as read
  common::Rials payable = 0;  // "GHABEL"
  QString saleType;           // "NOEFRO"
};

// Who books and when.
struct TillStamp {
  QString date;          // "yyyy/mm/dd" ("SANDOGTAREKH")
  QString time;          // "hh:mm:ss" ("SANDOGSAAT")
  QString cashierName;   // the user's "name" ("SANDOGOPRATOR")
  QString cashierFamily; // the user's "family" ("SANDOGSAATEND")
  qint64 cashierId = -1; // "SANDOGUID"
};

enum class BookingStatus { kBooked, kChangedElsewhere };

struct BookingResult {
  BookingStatus status = BookingStatus::kBooked;
  QString message;  // Persian, for a refusal
  bool booked() const { return status == BookingStatus::kBooked; }
};

// The sentence of a refusal, naming the prescription's number.
QString ChangedElsewhereMessage(qint64 number);

// Received in cash: "$", "SEFR2" "0", "SEFR3" the stored payable, "aas" "0" when empty.
BookingResult BookReceived(db::Connection& conn, const TillRow& row, const TillStamp& stamp);
// Received other than in cash: "N".
BookingResult BookNonCash(db::Connection& conn, const TillRow& row, const TillStamp& stamp);
// Back to waiting: "-".
BookingResult SetWaiting(db::Connection& conn, const TillRow& row, const TillStamp& stamp);

// The re-read just before a card is charged, under the same rule: each prescription the
// payment is to book must still have the till status and edit count it was read with.
// One changed, booked or deleted meanwhile refuses the whole payment (the card is not
// charged); a payment of no prescriptions has nothing to re-read.
struct ChargeCheck {
  std::vector<qint64> changed;  // numbers ("SHOMAR"), in the order given
  QString refusal;              // Persian, naming the first of them; empty when all stand
  bool ok() const { return refusal.isEmpty(); }
};
ChargeCheck RereadBeforeCharge(db::Connection& conn, const std::vector<TillRow>& rows);
QString ChangedBeforeChargeMessage(qint64 number);

// Several prescriptions paid together by one card payment, or booked non-cash together by
// F3: all in one transaction, each conditionally; those refused (changed or booked
// elsewhere meanwhile) are listed, the others are booked, because the card has been
// charged.  The message names the refused ones and no card: a card payment's caller says
// what was charged.
struct SplitResult {
  std::vector<qint64> booked;     // numbers ("SHOMAR")
  std::vector<qint64> notBooked;  // numbers
  QString message;                // Persian, naming the prescriptions not booked; empty when none
};
SplitResult BookNonCashTogether(db::Connection& conn, const std::vector<TillRow>& rows, const TillStamp& stamp);

}  // namespace till
