/*
 * Compares a typed amount with a bound; positive numbers beyond 64 bits count as above.
 */
#include "common/core/book_amounts.h"

namespace common {

bool AmountAbove(QStringView typed, Rials most) {
  const Parsed<Rials> parsed = ParseRials(typed);
  if (parsed) return *parsed > most;
  return parsed.error() == ParseError::kOutOfRange && !typed.trimmed().startsWith(u'-');
}

}  // namespace common
