/*
 * Parses, calculates and formats exact decimal amounts held as scaled integers. Text goes through
 * a parser that returns either a value or a ParseError; the arithmetic then forms its product in
 * 128 bits, divides once through FloorDiv and narrows the result through ToRials, which throws
 * when it does not fit. Input errors are therefore returned, while arithmetic overflow is an
 * exception that callers must expect. The formatters turn the scaled integers back into text
 * without floating point.
 */
#include "common/core/money.h"

#include <QLocale>

#include <limits>
#include <stdexcept>
#include <string>

namespace common {
namespace {

// The 128-bit type is a compiler extension; __extension__ keeps pedantic builds from warning about
// it.
__extension__ typedef __int128 Int128;

// Both limits are held in 128 bits, so the comparisons in ToRials are made before anything is
// narrowed.
constexpr Int128 kRialsMax = std::numeric_limits<Rials>::max();
constexpr Int128 kRialsMin = std::numeric_limits<Rials>::min();
// Any parsed magnitude above this is out of range for every type here; stopping there
// keeps the accumulation far from the limit of 128 bits.
constexpr Int128 kParseCap = Int128(1) << 100;

// The one narrowing step of the rial arithmetic. The check must come before the cast, which would
// otherwise drop the high bits silently; what names the operation in the exception.
Rials ToRials(Int128 v, const char* what) {
  if (v > kRialsMax || v < kRialsMin) throw std::overflow_error(std::string(what) + ": amount out of 64-bit range");
  return static_cast<Rials>(v);
}

// Floor division by a positive divisor, with the remainder in [0, d).
Int128 FloorDiv(Int128 n, Int128 d, Int128& rem) {
  Int128 q = n / d;
  rem = n % d;
  // C++ division truncates toward zero and the remainder takes the dividend's sign. For -7 / 2
  // that gives q = -3 and rem = -1, corrected here to q = -4 and rem = 1.
  if (rem < 0) {
    --q;
    rem += d;
  }
  return q;
}

// Compares twice the remainder with the divisor, so no half has to be represented. 5 / 2 is a tie
// at q = 2, even, and stays 2; 7 / 2 is a tie at q = 3 and becomes 4; -5 / 2 floors to -3, odd,
// and becomes -2. The divisor must be positive, as FloorDiv requires.
Int128 DivHalfEven(Int128 n, Int128 d) {
  Int128 rem;
  Int128 q = FloorDiv(n, d, rem);
  const Int128 twice = 2 * rem;
  if (twice > d || (twice == d && (q & 1) != 0)) ++q;
  return q;
}

// Rounds toward +infinity for both signs: 7 / 2 gives 4 and -7 / 2 gives -3.
Int128 DivCeil(Int128 n, Int128 d) {
  Int128 rem;
  Int128 q = FloorDiv(n, d, rem);
  return rem != 0 ? q + 1 : q;
}

// Returns -1 for anything that is not a digit, which the parsers use as their stop test.
int DigitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= 0x06F0 && u <= 0x06F9) return u - 0x06F0;  // Persian digits
  if (u >= 0x0660 && u <= 0x0669) return u - 0x0660;  // Arabic-Indic digits
  return -1;
}

bool IsDecimalPoint(QChar c) { return c == u'.' || c == QChar(0x066B); }
bool IsGroupSeparator(QChar c) { return c == u',' || c == QChar(0x066C) || c == QChar(0x060C); }

// scaled has a meaning only while error is kNone; the failing returns set it to 0.
struct Decimal {
  ParseError error = ParseError::kNone;
  Int128 scaled = 0;  // the value × 10^decimals, sign included
};

// "[-]digits[.digits]" → value × 10^decimals.  Fractional digits beyond `decimals` are
// allowed only when they are zeros.
Decimal ParseDecimal(QStringView text, int decimals) {
  Decimal r;
  text = text.trimmed();
  if (text.isEmpty()) return {ParseError::kEmpty, 0};
  qsizetype i = 0;
  const bool negative = text[0] == u'-';
  if (negative) ++i;

  Int128 whole = 0;
  const qsizetype wholeStart = i;
  bool tooLarge = false;
  for (; i < text.size() && DigitValue(text[i]) >= 0; ++i) {
    whole = whole * 10 + DigitValue(text[i]);
    if (whole > kParseCap) {
      tooLarge = true;
      // Clamped instead of returning, so the rest of the text is still scanned and a malformed
      // tail is reported as malformed, not as too large. The next digit multiplies the cap by ten,
      // which still fits in 128 bits.
      whole = kParseCap;
    }
  }
  // At least one digit must stand before the point: "-" and ".5" both end here.
  if (i == wholeStart) return {ParseError::kMalformed, 0};

  Int128 fraction = 0;
  int fractionDigits = 0;
  bool extraNonZero = false;
  if (i < text.size() && IsDecimalPoint(text[i])) {
    ++i;
    const qsizetype fracStart = i;
    for (; i < text.size() && DigitValue(text[i]) >= 0; ++i) {
      const int digit = DigitValue(text[i]);
      // With two decimals, "2.500" keeps 50 and ignores the last zero, while "2.505" sets
      // extraNonZero. The scan goes on either way, because the form of the whole text is judged
      // first.
      if (fractionDigits < decimals) {
        fraction = fraction * 10 + digit;
        ++fractionDigits;
      } else if (digit != 0) {
        extraNonZero = true;
      }
    }
    if (i == fracStart) return {ParseError::kMalformed, 0};
  }
  // The order of these three checks sets which error wins: bad form, then too many decimals, then
  // size.
  if (i != text.size()) return {ParseError::kMalformed, 0};
  if (extraNonZero) return {ParseError::kTooManyDecimals, 0};
  if (tooLarge) return {ParseError::kOutOfRange, 0};

  // Pads the fraction to full width. For "2.5" with two decimals, 5 becomes 50 and the result is 2
  // × 100 + 50 = 250; without the padding it would be 205.
  for (int k = fractionDigits; k < decimals; ++k) fraction *= 10;
  Int128 scale = 1;
  for (int k = 0; k < decimals; ++k) scale *= 10;
  r.scaled = whole * scale + fraction;
  if (negative) r.scaled = -r.scaled;
  return r;
}

// value / 10^decimals as the shortest decimal text.
QString FormatScaled(qint64 value, int decimals) {
  qint64 scale = 1;
  for (int k = 0; k < decimals; ++k) scale *= 10;
  const bool negative = value < 0;
  // Work on the magnitude as unsigned so that the smallest qint64 has one too.
  const quint64 magnitude = negative ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
  const quint64 whole = magnitude / static_cast<quint64>(scale);
  quint64 fraction = magnitude % static_cast<quint64>(scale);
  QString text = negative ? QStringLiteral("-") : QString();
  text += QString::number(whole);
  if (fraction != 0) {
    // The fraction needs its leading zeros back: 500 with four decimals is "0500", which is
    // trimmed to "05" and gives 0.05, not 0.5.
    QString digits = QString::number(fraction).rightJustified(decimals, u'0');
    while (digits.endsWith(u'0')) digits.chop(1);
    text += QLatin1Char('.');
    text += digits;
  }
  return text;
}

}  // namespace

// ---- Quantity -------------------------------------------------------------------------

Quantity Quantity::Whole(qint64 count) {
  // Multiplied in 128 bits, so a huge count reaches the range check instead of wrapping past it.
  const Int128 units = Int128(count) * kUnitsPerOne;
  if (units > kMaxUnits || units < -kMaxUnits) throw std::overflow_error("Quantity::Whole: count out of range");
  return Quantity(static_cast<qint64>(units));
}

Parsed<Quantity> Quantity::Parse(QStringView text) {
  const Decimal d = ParseDecimal(text, kTypedDecimals);
  if (d.error != ParseError::kNone) return d.error;
  Int128 units = d.scaled;
  // Raises the typed scale of two decimals to the stored scale of four: "2.5" is parsed as 250 and
  // becomes 25000 units.
  for (int k = kTypedDecimals; k < kDecimals; ++k) units *= 10;
  if (units <= 0 || units > kMaxUnits) return ParseError::kOutOfRange;
  return Quantity(static_cast<qint64>(units));
}

// Gathers the digits without their point, works out how far they must shift to become
// ten-thousandths, then either multiplies or cuts and rounds. Working on the text keeps long
// fractions exact until that single rounding. Unlike the parsers for typed text, it takes only
// ASCII digits.
Parsed<Quantity> Quantity::ParseStored(QStringView input, bool* rounded) {
  if (rounded) *rounded = false;
  const QStringView text = input.trimmed();
  if (text.isEmpty()) return Quantity();
  qsizetype i = 0;
  const qsizetype n = text.size();
  bool negative = false;
  if (text[i] == u'+' || text[i] == u'-') negative = text[i++] == u'-';
  // The significant digits and where the decimal point sits among them.
  QString digits;
  qsizetype pointAt = -1;
  for (; i < n; ++i) {
    const QChar c = text[i];
    if (c >= u'0' && c <= u'9') {
      digits += c;
    } else if (c == u'.' && pointAt < 0) {
      // For "12.5" the digits are "125" and pointAt is 2. A second point ends the loop and makes
      // the text malformed below.
      pointAt = digits.size();
    } else {
      break;
    }
  }
  if (digits.isEmpty()) return ParseError::kMalformed;
  if (pointAt < 0) pointAt = digits.size();
  int exponent = 0;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    bool expNegative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) expNegative = text[i++] == u'-';
    // At most four exponent digits are read, which keeps the int far from overflow; a fifth is
    // left over and fails the end-of-text check.
    const qsizetype start = i;
    while (i < n && text[i] >= u'0' && text[i] <= u'9' && i - start < 4) exponent = exponent * 10 + (text[i++].unicode() - u'0');
    if (i == start) return ParseError::kMalformed;
    if (expNegative) exponent = -exponent;
  }
  if (i != n) return ParseError::kMalformed;
  // value = digits × 10^(exponent − decimals written); units = value × 10^kDecimals.
  const qsizetype shift = exponent - (digits.size() - pointAt) + kDecimals;
  // Leading zeros go, but one digit always stays, so any spelling of zero becomes exactly "0", as
  // the test for large shifts below expects.
  qsizetype lead = 0;
  while (lead < digits.size() - 1 && digits[lead] == u'0') ++lead;
  digits = digits.mid(lead);
  qint64 units = 0;
  auto accumulate = [&](QStringView d) {
    for (QChar c : d) {
      // Tested before multiplying, so units × 10 stays within 64 bits; the return then applies the
      // exact bound.
      if (units > kMaxUnits / 10) return false;
      units = units * 10 + (c.unicode() - u'0');
    }
    return units <= kMaxUnits;
  };
  if (shift >= 0) {
    // A non-zero digit shifted by twenty places or more is already beyond kMaxUnits. Zero passes
    // with any exponent, and the loop below ends at once for it.
    if (shift > 19 && digits != QLatin1String("0")) return ParseError::kOutOfRange;
    if (!accumulate(digits)) return ParseError::kOutOfRange;
    for (qsizetype k = 0; k < shift && units != 0; ++k) {
      if (units > kMaxUnits / 10) return ParseError::kOutOfRange;
      units *= 10;
    }
  } else {
    // "0.30000000000000004" has a shift of -13: of its 17 digits after the leading zero is
    // stripped, the first four, "3000", are kept. The dropped ones begin with 0, so units stays
    // 3000 and *rounded becomes true.
    const qsizetype drop = -shift;
    const qsizetype kept = digits.size() - drop;
    const QStringView dropped = kept > 0 ? QStringView(digits).mid(kept) : QStringView(digits);
    if (rounded) *rounded = dropped.size() != dropped.count(u'0');
    if (kept >= 0) {
      if (!accumulate(QStringView(digits).left(kept))) return ParseError::kOutOfRange;
      // The first dropped digit alone decides a round half away from zero. In "0.00005" no digit
      // is kept and the dropped 5 gives one unit.
      if (dropped[0] >= u'5') ++units;  // half away from zero (the sign comes below)
    }
    // Otherwise the value is below a tenth of a unit and rounds to zero.
  }
  // Checked again because the rounding step can carry a value at the limit one unit past it.
  if (units > kMaxUnits) return ParseError::kOutOfRange;
  return Quantity(negative ? -units : units);
}

Parsed<Quantity> Quantity::FromVariant(const QVariant& value) {
  // Comes before the type switch, because a null can still carry a type such as Int and must read
  // as an empty quantity.
  if (value.isNull() || !value.isValid()) return Quantity();
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short: {
      const qint64 count = value.toLongLong();
      // The bound is divided rather than the count multiplied, so the product on the next line
      // cannot overflow.
      if (count > kMaxUnits / kUnitsPerOne || count < -kMaxUnits / kUnitsPerOne) return ParseError::kOutOfRange;
      return Quantity(count * kUnitsPerOne);
    }
    case QMetaType::Double:
    case QMetaType::Float:
      // The database returns a decimal it stored in binary; its shortest text is the
      // decimal that was written.
      return ParseStored(QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
    // Types not named above, such as unsigned 64-bit integers, are also read through their text.
    default:
      return ParseStored(value.toString());
  }
}

QString Quantity::toString() const { return FormatScaled(units_, kDecimals); }

Quantity Quantity::operator+(Quantity other) const {
  const qint64 sum = units_ + other.units_;  // both within ±2^60: no wrap
  if (sum > kMaxUnits || sum < -kMaxUnits) throw std::overflow_error("Quantity: count out of range");
  return Quantity(sum);
}

// Negation cannot leave the range, which is symmetric, so the check in operator+ serves both.
Quantity Quantity::operator-(Quantity other) const { return *this + -other; }

// ---- Percent --------------------------------------------------------------------------

Percent Percent::Whole(int percent) {
  if (percent < 0 || percent > 100) throw std::out_of_range("Percent::Whole: not in 0..100");
  return Percent(percent * kUnitsPerPercent);
}

Parsed<Percent> Percent::Parse(QStringView text) {
  const Decimal d = ParseDecimal(text, kDecimals);
  if (d.error != ParseError::kNone) return d.error;
  // Checked while still in 128 bits: "37.5" is 37500000 units and 100 percent is 100000000.
  if (d.scaled < 0 || d.scaled > 100 * kUnitsPerPercent) return ParseError::kOutOfRange;
  return Percent(static_cast<qint64>(d.scaled));
}

QString Percent::toString() const { return FormatScaled(units_, kDecimals); }

// ---- Factor ---------------------------------------------------------------------------

Parsed<Factor> Factor::Parse(QStringView text) {
  const Decimal d = ParseDecimal(text, kDecimals);
  if (d.error != ParseError::kNone) return d.error;
  // The bound is that of the 64-bit field, not a business limit; it makes the cast below keep the
  // value.
  if (d.scaled < 0 || d.scaled > kRialsMax) return ParseError::kOutOfRange;
  return Factor(static_cast<qint64>(d.scaled));
}

QString Factor::toString() const { return FormatScaled(units_, kDecimals); }

// ---- Arithmetic -----------------------------------------------------------------------
// A product of two 64-bit numbers always fits in 128 bits, so each rule forms the exact
// product, divides once with its rounding and only then checks the 64-bit range.

Rials MultiplyHalfEven(Quantity count, Rials unitPrice) {
  // 0.5 × 5 is 5000 × 5 = 25000 over 10000, a tie that goes to 2; 1.5 × 5 is 7.5 and goes to 8.
  return ToRials(DivHalfEven(Int128(count.units()) * unitPrice, Quantity::kUnitsPerOne), "MultiplyHalfEven");
}

Rials PercentOfCeil(Percent percent, Rials amount) {
  // The divisor is 100 times the units of one percent, 100000000. 70 percent of 1001 is 700.7 and
  // gives 701.
  return ToRials(DivCeil(Int128(percent.units()) * amount, 100 * Int128(Percent::kUnitsPerPercent)),
                 "PercentOfCeil");
}

Rials PercentOfHalfEven(Percent percent, Rials amount) {
  // 50 percent of 1001 is 500.5 and gives the even 500, where PercentOfCeil gives 501.
  return ToRials(DivHalfEven(Int128(percent.units()) * amount, 100 * Int128(Percent::kUnitsPerPercent)),
                 "PercentOfHalfEven");
}

Rials MultiplyHalfEven(Factor factor, Rials amount) {
  return ToRials(DivHalfEven(Int128(factor.units()) * amount, Factor::kUnitsPerOne), "MultiplyHalfEven");
}

Rials ShareOfCountHalfEven(Rials amount, Quantity part, Quantity whole) {
  // DivHalfEven needs a positive divisor; zero would be a division by zero and a negative one
  // would break its remainder rule.
  if (whole.units() <= 0) throw std::invalid_argument("ShareOfCountHalfEven: the whole count must be above zero");
  return ToRials(DivHalfEven(Int128(amount) * part.units(), whole.units()), "ShareOfCountHalfEven");
}

ShareSplit SplitByPercent(Rials total, Percent organisationPercent) {
  // The rounded-up share lies between 0 and the total (the percentage is 0..100), so the
  // difference cannot overflow.
  const Rials organisation = PercentOfCeil(organisationPercent, total);
  // Taking the rest instead of rounding a second share keeps the sum exact: 1001 at 70 percent
  // splits into 701 and 300.
  return {organisation, total - organisation};
}

Rials RoundTo500(Rials amount) {
  // Widened before negating, because the smallest 64-bit value has no positive counterpart in 64
  // bits.
  const Int128 magnitude = amount < 0 ? -Int128(amount) : Int128(amount);
  const Int128 rest = magnitude % 500;
  Int128 rounded = magnitude - rest;
  if (rest >= 250) rounded += 500;
  // Rounding up can leave the range: the largest 64-bit amount has a remainder of 307, so it would
  // round past the limit and throws here.
  return ToRials(amount < 0 ? -rounded : rounded, "RoundTo500");
}

Rials AddRials(Rials a, Rials b) { return ToRials(Int128(a) + b, "AddRials"); }
Rials SubtractRials(Rials a, Rials b) { return ToRials(Int128(a) - b, "SubtractRials"); }

// ---- Text -----------------------------------------------------------------------------

Parsed<Rials> ParseRials(QStringView text) {
  text = text.trimmed();
  if (text.isEmpty()) return ParseError::kEmpty;
  qsizetype i = 0;
  const bool negative = text[0] == u'-';
  if (negative) ++i;

  Int128 value = 0;
  bool tooLarge = false;
  int groupDigits = 0;      // digits since the start or the last separator
  bool grouped = false;     // a separator was seen
  bool anyDigit = false;
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    const int digit = DigitValue(c);
    if (digit >= 0) {
      value = value * 10 + digit;
      if (value > kParseCap) {
        tooLarge = true;
        value = kParseCap;
      }
      ++groupDigits;
      anyDigit = true;
      // Catches a later group as soon as it grows too long, as in "1,2345".
      if (grouped && groupDigits > 3) return ParseError::kMalformed;
    } else if (IsGroupSeparator(c)) {
      // The first group has one to three digits, every later one exactly three.
      if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3)) return ParseError::kMalformed;
      grouped = true;
      groupDigits = 0;
    } else {
      return ParseError::kMalformed;
    }
  }
  // The last group has no separator after it, so its length is checked here: "1,23" and "1," fail,
  // "12,345" ends with three digits and passes.
  if (!anyDigit || (grouped && groupDigits != 3)) return ParseError::kMalformed;
  if (negative) value = -value;
  // Range comes after form, so kOutOfRange means a well-formed number; AmountAbove() relies on
  // that. The sign is already applied, so the smallest 64-bit amount is accepted.
  if (tooLarge || value > kRialsMax || value < kRialsMin) return ParseError::kOutOfRange;
  return static_cast<Rials>(value);
}

QString FormatRials(Rials amount) {
  const QString plain = FormatScaled(amount, 0);
  const qsizetype digitsStart = amount < 0 ? 1 : 0;
  QString out = plain.left(digitsStart);
  const qsizetype digits = plain.size() - digitsStart;
  for (qsizetype k = 0; k < digits; ++k) {
    // Groups are counted from the right: "1234567" gets commas with six and three digits left.
    // Testing k > 0 avoids a comma before "123456".
    if (k > 0 && (digits - k) % 3 == 0) out += u',';
    out += plain[digitsStart + k];
  }
  return out;
}

QString LatinDigits(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    const int d = DigitValue(c);
    out += d >= 0 ? QChar(u'0' + d) : c;
  }
  return out;
}

bool CodeMatches(QStringView expected, QStringView typed) {
  // Only digits are unified; blanks are not trimmed, so a code typed with a trailing space does
  // not match.
  return !expected.isEmpty() && !typed.isEmpty() && LatinDigits(expected) == LatinDigits(typed);
}

}  // namespace common
