#pragma once
#include <QStringView>

#include "common/core/money.h"

// The bound of the books' amounts and the sums of a listing.
namespace common {

// The largest amount the books take typed or stored in one figure: eighteen digits
// (999,999,999,999,999,999).  A document's line total, a ledger entry's total, a
// payment and a bank operation and its balance stay within it, so that the sums of a
// few of them (an invoice with its levies, a paid side, a bank's deposits) still fit
// the 64-bit columns and counters they are added in.
inline constexpr Rials kMaxBookAmount = 999'999'999'999'999'999;

// Whether a typed amount is a whole number above most, one too large for 64 bits among
// them: its refusal is AmountTooLargeRefusal (common/core/typed_text.h), never a word
// about its form.  Persian and Arabic-Indic digits read as their Latin ones.
bool AmountAbove(QStringView typed, Rials most);

// The sum of a listing's amounts, which says when it leaves 64 bits instead of wrapping
// or throwing: a listing adds what its rows hold, rows stored before the books' bound
// among them, and still lists them when their sum does not fit.
class RialsSum {
 public:
  void add(Rials amount) {
    if (!fits_ || __builtin_add_overflow(value_, amount, &value_)) fits_ = false;
  }
  // Whether the sum fits 64 bits; value() is the sum only while it does.
  bool fits() const { return fits_; }
  Rials value() const { return fits_ ? value_ : 0; }

 private:
  Rials value_ = 0;
  bool fits_ = true;
};

}  // namespace common
