#pragma once
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

namespace goods {

// A stock quantity in exact decimal fixed point: counts of goods may have decimals and
// may fall below zero.  Four decimals are kept (counts are typed with at most two), so
// sums such as 0.1 + 0.2 are exactly 0.3 and the stored text is the shortest decimal
// text of the value ("12.5", "-3", "0").
class Quantity {
 public:
  static constexpr int kDecimals = 4;
  static constexpr qint64 kScale = 10000;

  constexpr Quantity() = default;
  static constexpr Quantity fromUnits(qint64 units) { Quantity q; q.units_ = units; return q; }
  static constexpr Quantity whole(qint64 n) { return fromUnits(n * kScale); }

  // Reads a decimal text: optional sign, digits, optional fraction, optional exponent
  // ("7.5", "-3", " 12 ", "1e-1", "0.30000000000000004").  Blanks around it are ignored;
  // an empty text reads as 0.  Digits past the fourth decimal are rounded half away from
  // zero.  Anything else (letters, two points, out of range) gives std::nullopt.
  static std::optional<Quantity> parse(const QString& text);
  // A database value: null reads as 0; numbers and texts as parse() reads their text.
  static std::optional<Quantity> fromVariant(const QVariant& value);

  qint64 units() const { return units_; }
  bool isZero() const { return units_ == 0; }
  bool isNegative() const { return units_ < 0; }

  // The shortest decimal text: no trailing zeros, no point for whole numbers, "0" for zero.
  QString toString() const;
  double toDouble() const { return double(units_) / kScale; }

  Quantity operator+(Quantity o) const;  // throw std::overflow_error past the range
  Quantity operator-(Quantity o) const;
  Quantity operator-() const { return fromUnits(-units_); }
  Quantity& operator+=(Quantity o) { return *this = *this + o; }
  Quantity& operator-=(Quantity o) { return *this = *this - o; }
  auto operator<=>(const Quantity&) const = default;

 private:
  qint64 units_ = 0;
};

// The text of a database value as the screens show it: numbers in their shortest decimal
// text without exponent ("100000", "7.5"), null as "".
QString ValueText(const QVariant& value);

}  // namespace goods
