#pragma once
#include <QString>

#include "common/core/money.h"

// A card payment charged from the dispensing screen for the prescription on it, before
// that prescription is registered: the charge holds the prescription as it was paid
// until F1 registers it (lines, counts and the discount stay), and the registration is
// the card's only when the payable is the amount charged.
namespace dispensing::header {

struct CardCharge {
  qint64 record = 0;         // its row of the card payments' record
  common::Rials amount = 0;  // what the card was charged
  QString rrn;               // the terminal's reference
};

// A change of the prescription refused while a charge holds it.
QString ChargeHoldsMessage(const CardCharge& charge);
// The question before a charged prescription is given up unregistered ("خير" the default).
QString GiveUpChargedQuestion(const CardCharge& charge);
// A charged prescription registered with another payable: it waits at the till.
QString ChargedOtherAmountMessage(const CardCharge& charge, qint64 number, common::Rials payable);
// A charged prescription left the screen unregistered without the question.
QString ChargeLeftMessage(const CardCharge& charge);

}  // namespace dispensing::header
