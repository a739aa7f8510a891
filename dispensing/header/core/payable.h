#pragma once
#include <QString>

#include "common/core/money.h"

// The amount payable as the totals strip shows it and the registration keeps it: the
// 500-rial rounding of the global option, the grouped display and the refusal of a
// negative amount.
namespace dispensing::header {

// The 500-rial rounding of an amount payable.  Amounts from 100 to 999,999,999 go to the
// nearest multiple of 500 by the last three digits: 1 to 249 down to 000, 250 to 749 to
// 500, 750 to 999 up to the next thousand (1249 → 1000, 1250 → 1500, 1750 → 2000,
// 249 → 0, 999 → 1000).  Amounts below 100 and from 1,000,000,000 up stay as they are,
// and so does a negative amount, which is never registered.
common::Rials RoundPayableTo500(common::Rials amount);

// The rounding of an amount payable to tens after each line: by its last digit, 6 to 9 go
// up to the next ten and 0 to 5 down (1235 → 1230, 1236 → 1240, 99,999,996 →
// 100,000,000).  Amounts of more than eight digits and negative amounts stay as they are.
common::Rials RoundPayableToTens(common::Rials amount);

struct Payable {
  common::Rials amount = 0;  // rounded when the option is on (never when negative)
  QString display;           // amount with "," between groups of three digits
  bool registrable = true;   // false for a negative amount
  QString refusal;           // the message window's text when not registrable
};

// The payable the totals computed, as the strip shows it and the registration takes it:
// rounded to 500 when the option is on, and to tens (unless told not to, for a payable
// registered before).  A negative amount, however small, is shown as it is and
// refused with kNegativePayableMessage.
Payable MakePayable(common::Rials computed, bool roundTo500, bool roundToTens = true);

}  // namespace dispensing::header
