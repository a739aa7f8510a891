#pragma once
#include <functional>

#include "till/core/till_booking.h"

// Who is at the till now: the date, the clock and the logged-in cashier, as the main
// window holds them.  The main window installs the source at start.
namespace till {

// The stamp of an action taken now.  Without an installed source: the session's date
// and user, the wall clock.
TillStamp CurrentStamp();
void SetStampSource(std::function<TillStamp()> source);

// The till's special cashier, the user whose family name is "s": moving into the list
// starts the card payment, a failed card answer closes the card dialog, and after each
// answer the till's number field is emptied and takes the focus.
bool SpecialCashier();

}  // namespace till
