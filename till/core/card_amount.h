#pragma once
#include <QString>

#include "common/core/money.h"

namespace till {

// The largest amount a card request carries (the terminal takes a 32-bit amount).
inline constexpr common::Rials kMaxCardAmount = common::kMaxCardAmount;

// The amount to send, or a Persian refusal: only a whole amount from 1 to 2,147,483,647
// rials goes to the terminal.
struct CardAmount {
  common::Rials rials = 0;
  QString refusal;
  bool ok() const { return refusal.isEmpty(); }
};
CardAmount CheckCardAmount(const QString& text);

}  // namespace till
