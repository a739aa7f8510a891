#pragma once
#include <QString>
#include <stdexcept>

#include "common/core/money.h"

// Reading the texts of the line panel's fields as numbers.  The fields hold plain texts
// (as the screen shows them); the rules read them exactly, never through floating point.
// A text that is not a number of the kind asked for throws ConversionError, which the
// screen shows in the standard error box; the rule stops where it was.
namespace dispensing {

class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(const QString& text);
  const QString& text() const { return text_; }

 private:
  QString text_;
};

// Coverage marks of a line.  Only the exact text kNonInsured makes a line non-insured.
inline const QString kInsured = QStringLiteral("-");
inline const QString kNonInsured = QStringLiteral("غيربيمه اي");
// The written forms of the non-insured condition that a goods row's "ARTICL" may carry
// and the electronic-prescription cases test.
bool IsNonInsuredForm(const QString& articl);

// A whole-rial amount: optional "-", digits (Persian digits too), blanks around.
common::Rials ReadAmount(const QString& text);
// A count of goods: zero or positive, at most two decimals.
common::Quantity ReadCount(const QString& text);
// A percentage from 0 to 100; anything else throws.
common::Percent ReadPercent(const QString& text);

// Whether a text is a percentage: true from 0 to 100 inclusive, false for any other
// number; a text that is no number throws.
bool IsPercent(const QString& text);

// The text the fields hold for an amount: plain digits, "-" for negatives.
inline QString AmountText(common::Rials r) { return QString::number(r); }

// Empty text reads as "0" where a rule says so.
inline QString ZeroIfEmpty(const QString& t) { return t.isEmpty() ? QStringLiteral("0") : t; }

}  // namespace dispensing
