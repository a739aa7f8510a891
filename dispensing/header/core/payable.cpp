#include "dispensing/header/core/payable.h"

#include "dispensing/header/core/header_texts.h"

namespace dispensing::header {

common::Rials RoundPayableTo500(common::Rials amount) {
  // Within this range the rounding by the last three digits is the rounding to the
  // nearest 500 with 250 going up; outside it the amount is kept.
  if (amount < 100 || amount > 999'999'999) return amount;
  return common::RoundTo500(amount);
}

Payable MakePayable(common::Rials computed, bool roundTo500) {
  Payable p;
  if (computed < 0) {
    p.amount = computed;
    p.registrable = false;
    p.refusal = kNegativePayableMessage;
  } else {
    p.amount = roundTo500 ? RoundPayableTo500(computed) : computed;
  }
  p.display = common::FormatRials(p.amount);
  return p;
}

}  // namespace dispensing::header
