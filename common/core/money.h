#pragma once
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QtGlobal>
#include <compare>
#include <optional>

// Exact money.  Amounts are whole rials in 64-bit integers; counts of goods are fixed
// point in ten-thousandths; percentages and factors are exact decimals.  No floating point is
// used anywhere: every product is formed exactly in 128 bits and rounded once, by the
// rounding its name says.  An amount that does not fit in 64 bits throws
// std::overflow_error.
//
// Text: the parsers accept ASCII digits and the Persian (۰-۹) and Arabic-Indic (٠-٩)
// digits typed on a Persian keyboard, ignore blanks around the text, and never accept an
// exponent, a leading "+" or a separator without digits on both sides.
namespace common {

using Rials = qint64;
// The largest amount a card payment carries (the terminal takes a 32-bit amount): a fee
// the patient pays, paid by card, is never above it.
inline constexpr Rials kMaxCardAmount = 2147483647;

enum class ParseError {
  kNone,
  kEmpty,            // nothing but blanks
  kMalformed,        // not a plain decimal number
  kTooManyDecimals,  // more fractional digits than the value can hold
  kOutOfRange,       // a number, but outside the allowed range (or too large)
};

// The result of a parser: a value, or the reason there is none.
template <typename T>
class Parsed {
 public:
  Parsed(T value) : value_(value) {}  // NOLINT: implicit on purpose
  Parsed(ParseError error) : error_(error) {}  // NOLINT

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Throws std::bad_optional_access when there is no value.
  const T& value() const { return value_.value(); }
  const T& operator*() const { return value(); }
  const T* operator->() const { return &value(); }
  T valueOr(T fallback) const { return value_.value_or(fallback); }
  ParseError error() const { return error_; }

 private:
  std::optional<T> value_;
  ParseError error_ = ParseError::kNone;
};

// A count of goods, exact to four decimals, held in ten-thousandths: a count typed at the
// counter, a document line's count and a stock figure are all this one type.  Stock
// figures may have decimals and may fall below zero; sums such as 0.1 + 0.2 are exactly
// 0.3.  Every value lies within ±kMaxUnits, far inside 64 bits, so the sum of two never
// wraps before the range check.
class Quantity {
 public:
  static constexpr int kDecimals = 4;
  static constexpr qint64 kUnitsPerOne = 10'000;
  static constexpr qint64 kMaxUnits = qint64(1) << 60;
  // Counts typed at the counter carry at most this many decimals (an input rule; stock
  // figures computed from them and stored figures may carry up to kDecimals).
  static constexpr int kTypedDecimals = 2;

  constexpr Quantity() = default;
  // Ten-thousandths of a unit.
  static constexpr Quantity FromUnits(qint64 units) { return Quantity(units); }
  // A whole count; throws std::overflow_error beyond ±kMaxUnits.
  static Quantity Whole(qint64 count);
  // A count as typed: a positive number with at most two decimals ("2", "2.5", "0.25";
  // "." or "٫" as the decimal point).  Zero and negatives are kOutOfRange, a third
  // decimal kTooManyDecimals.
  static Parsed<Quantity> Parse(QStringView text);
  // A stored figure as the database or an older version wrote it: optional sign, digits,
  // optional fraction, optional exponent ("7.5", "-3", " 12 ", "1e-1",
  // "0.30000000000000004"); blanks around it are ignored and an empty text reads as 0.
  // Digits past the fourth decimal are rounded half away from zero, and *rounded (when
  // given) tells whether a non-zero digit was dropped.  Anything else is kMalformed,
  // beyond the range kOutOfRange.
  static Parsed<Quantity> ParseStored(QStringView text, bool* rounded = nullptr);
  // A database value: null reads as 0, integers as themselves, floating-point numbers by
  // their shortest text, anything else as ParseStored reads its text.
  static Parsed<Quantity> FromVariant(const QVariant& value);

  constexpr qint64 units() const { return units_; }
  constexpr bool isZero() const { return units_ == 0; }
  constexpr bool isNegative() const { return units_ < 0; }
  // The shortest text: "2", "2.5", "0.25", "-1.5", "0".
  QString toString() const;

  // Throw std::overflow_error beyond ±kMaxUnits.
  Quantity operator+(Quantity other) const;
  Quantity operator-(Quantity other) const;
  constexpr Quantity operator-() const { return Quantity(-units_); }
  Quantity& operator+=(Quantity other) { return *this = *this + other; }
  Quantity& operator-=(Quantity other) { return *this = *this - other; }
  constexpr auto operator<=>(const Quantity&) const = default;

 private:
  constexpr explicit Quantity(qint64 units) : units_(units) {}
  qint64 units_ = 0;
};

// A percentage from 0 to 100 inclusive, exact to six decimals.
class Percent {
 public:
  static constexpr int kDecimals = 6;
  static constexpr qint64 kUnitsPerPercent = 1'000'000;

  constexpr Percent() = default;
  // 0..100; throws std::out_of_range otherwise.
  static Percent Whole(int percent);
  // "10.1", "0", "100", "12.5"; outside 0..100 (e.g. "100.01", "-1") is kOutOfRange.
  static Parsed<Percent> Parse(QStringView text);

  // Millionths of a percent.
  constexpr qint64 units() const { return units_; }
  // 100 minus this percentage (the insured person's part beside the organisation's).
  Percent complement() const { return Percent(100 * kUnitsPerPercent - units_); }
  // The shortest text: "37.5", "100", "0".
  QString toString() const;

  constexpr auto operator<=>(const Percent&) const = default;

 private:
  constexpr explicit Percent(qint64 units) : units_(units) {}
  qint64 units_ = 0;
};

// A non-negative decimal multiplier such as the OTC fee factor "0.5": applied as it is,
// not divided by 100.  A separate type from Percent so that one cannot pass for the other.
class Factor {
 public:
  static constexpr int kDecimals = 6;
  static constexpr qint64 kUnitsPerOne = 1'000'000;

  constexpr Factor() = default;
  // "0.5", "1", "0.1", "2.25"; negatives are kOutOfRange.
  static Parsed<Factor> Parse(QStringView text);

  constexpr qint64 units() const { return units_; }
  QString toString() const;

  constexpr auto operator<=>(const Factor&) const = default;

 private:
  constexpr explicit Factor(qint64 units) : units_(units) {}
  qint64 units_ = 0;
};

// count × unit price, rounded to the nearest rial, an exact half to the even neighbour.
Rials MultiplyHalfEven(Quantity count, Rials unitPrice);
// percent × amount / 100, rounded up to the next whole rial (toward +infinity).
Rials PercentOfCeil(Percent percent, Rials amount);
// percent × amount / 100, rounded to the nearest rial, an exact half to the even neighbour.
Rials PercentOfHalfEven(Percent percent, Rials amount);
// factor × amount, rounded to the nearest rial, an exact half to the even neighbour.
Rials MultiplyHalfEven(Factor factor, Rials amount);
// The part of an amount priced for whole units that part of them carry: amount × part /
// whole, rounded to the nearest rial, an exact half to the even neighbour.  whole must be
// above zero (std::invalid_argument otherwise).
Rials ShareOfCountHalfEven(Rials amount, Quantity part, Quantity whole);

// An approved total split between the organisation and the insured person: the
// organisation's share is the percentage of the total rounded up, the insured person's
// the rest, so the two always add up to the total.
struct ShareSplit {
  Rials organisation = 0;
  Rials insured = 0;
  bool operator==(const ShareSplit&) const = default;
};
ShareSplit SplitByPercent(Rials total, Percent organisationPercent);

// The 500-rial rounding of an amount payable: to the nearest multiple of 500, a remainder
// of exactly 250 going up (1249 → 1000, 1250 → 1500, 1750 → 2000, 249 → 0).  Every
// integer is rounded the same way, whatever its number of digits.  A negative amount is
// rounded as the mirror image of its magnitude (−1250 → −1500, −249 → 0), so
// RoundTo500(−x) == −RoundTo500(x); callers refuse negative payables before this anyway.
Rials RoundTo500(Rials amount);

// a + b and a − b; throw std::overflow_error instead of wrapping.
Rials AddRials(Rials a, Rials b);
Rials SubtractRials(Rials a, Rials b);

// A whole-rial amount as typed: an optional leading "-", digits, and optionally "," (or
// "٬", "،") between correctly placed groups of three ("1,234,567").  No decimals.
Parsed<Rials> ParseRials(QStringView text);
// "1,234,567", "-1,200", "0".
QString FormatRials(Rials amount);

// The text with its Persian ("۱۲") and Arabic-Indic ("١٢") digits written as "0"-"9";
// everything else as it stands.  For codes and dates typed on a Persian keyboard.
QString LatinDigits(QStringView text);

// Whether a typed code is the expected one (an access or service code): equal once the
// digits of both are made Latin, so that "۱۲۳۴" typed on a Persian keyboard is "1234".
// Letters stay as they are, case included.  An empty expected code opens nothing, and an
// empty text is never a code.
bool CodeMatches(QStringView expected, QStringView typed);

}  // namespace common
