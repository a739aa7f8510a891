#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "common/core/money.h"
#include "till/core/payment_record.h"
#include "till/core/till_booking.h"

namespace db {
class Connection;
}

// Which prescription a till key acts on.  After any booking, and whenever the list is
// read again by a search or at opening, the row the list lands on is one nobody chose:
// the booking keys ask for a choice (a move or a click in the list, or a number typed),
// telling what was stored last.  A prescription chosen that no longer waits is booked
// again only when the cashier says so, told how it was paid.
namespace till {

enum class TillAction { kReceived, kNonCash, kWaiting };

// What was just stored, in the cashier's words: "نسخه 30001 نقدي دريافت شد".
QString StoredBookingSentence(TillAction action, qint64 number);
// Several prescriptions booked at once (a collection, a card payment): their numbers,
// and the card's amount when one was charged (0: none).
QString StoredTogetherSentence(const std::vector<qint64>& numbers, common::Rials charged);

// Why nothing is chosen.
enum class NoChoice {
  kListRead,       // opened, searched, or read again with nothing stored
  kStored,         // a booking was stored (its sentence given)
  kCardNotBooked,  // a card was charged and not (all) booked
  kRefusal,        // a booking or a charge was refused
  kRowGone,        // the row chosen is no longer listed
};
// The sentence a booking key gives while nothing is chosen; stored names the last booking.
QString ChooseARowMessage(NoChoice why, const QString& stored = {});

// How a prescription that no longer waits was paid, read as it is stored.
struct HowPaid {
  QString status;  // "DRYFT"
  QString date, time, cashierName, cashierFamily;  // the stamps of the last till action
  std::optional<CardBooking> card;  // the card payment booked on it
};
HowPaid ReadHowPaid(db::Connection& conn, qint64 key, qint64 number);
// "نقدي دريافت شده در ..." / "با کارت پرداخت شده: ... ريال، شماره مرجع ..."
QString HowPaidText(const HowPaid& paid);
// The question before a booking of a prescription that does not wait ("خير" its default);
// empty for one that waits.
QString BookAgainQuestion(TillAction action, const TillRow& row, const HowPaid& paid);

}  // namespace till
