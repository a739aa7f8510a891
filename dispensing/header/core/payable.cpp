#include "dispensing/header/core/payable.h"

#include "dispensing/header/core/header_texts.h"

namespace dispensing::header {

common::Rials RoundPayableTo500(common::Rials amount) {
  // Within this range the rounding by the last three digits is the rounding to the
  // nearest 500 with 250 going up; outside it the amount is kept.
  if (amount < 100 || amount > 999'999'999) return amount;
  return common::RoundTo500(amount);
}

common::Rials RoundPayableToTens(common::Rials amount) {
  if (amount < 0 || amount > 99'999'999) return amount;
  const common::Rials last = amount % 10;
  return last > 5 ? amount - last + 10 : amount - last;
}

Payable MakePayable(common::Rials computed, bool roundTo500, bool roundToTens) {
  Payable p;
  if (computed < 0) {
    p.amount = computed;
    p.registrable = false;
    p.refusal = kNegativePayableMessage;
  } else {
    // The 500 rounding of the option comes first; the tens leave its result as it is.
    const common::Rials option = roundTo500 ? RoundPayableTo500(computed) : computed;
    p.amount = roundToTens ? RoundPayableToTens(option) : option;
  }
  p.display = common::FormatRials(p.amount);
  return p;
}

}  // namespace dispensing::header
