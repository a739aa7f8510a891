#include "goods/core/quantity.h"

#include <stdexcept>

namespace goods {
namespace {
// Largest magnitude a quantity may take: far beyond any stock, far inside 64 bits, so
// sums of a few values never overflow before the check.
constexpr qint64 kMaxUnits = qint64(1) << 60;

QString shortestDouble(double d) { return QString::number(d, 'g', QLocale::FloatingPointShortest); }
}  // namespace

std::optional<Quantity> Quantity::parse(const QString& input) {
  const QString text = input.trimmed();
  if (text.isEmpty()) return Quantity();
  int i = 0;
  const int n = text.size();
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  // Collect the significant digits and where the decimal point sits among them.
  QString digits;
  int pointAt = -1;
  bool anyDigit = false;
  for (; i < n; ++i) {
    const QChar c = text[i];
    if (c >= '0' && c <= '9') {
      digits += c;
      anyDigit = true;
    } else if (c == '.' && pointAt < 0) {
      pointAt = digits.size();
    } else {
      break;
    }
  }
  if (!anyDigit) return std::nullopt;
  if (pointAt < 0) pointAt = digits.size();
  int exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    const int start = i;
    while (i < n && text[i] >= '0' && text[i] <= '9' && i - start < 4) exponent = exponent * 10 + (text[i++].unicode() - '0');
    if (i == start) return std::nullopt;
    if (expNegative) exponent = -exponent;
  }
  if (i != n) return std::nullopt;
  // Value = digits × 10^(exponent - (digits.size() - pointAt)); we want units = value × 10^4.
  const int shift = exponent - (int(digits.size()) - pointAt) + kDecimals;
  // Strip leading zeros so the length reflects the magnitude.
  int lead = 0;
  while (lead < digits.size() - 1 && digits[lead] == '0') ++lead;
  digits = digits.mid(lead);
  qint64 units = 0;
  auto accumulate = [&](const QString& d) -> bool {
    for (QChar c : d) {
      if (units > kMaxUnits / 10) return false;
      units = units * 10 + (c.unicode() - '0');
    }
    return units <= kMaxUnits;
  };
  if (shift >= 0) {
    if (shift > 19 && digits != QLatin1String("0")) return std::nullopt;
    if (!accumulate(digits)) return std::nullopt;
    for (int k = 0; k < shift && units != 0; ++k) {
      if (units > kMaxUnits / 10) return std::nullopt;
      units *= 10;
    }
  } else {
    const int drop = -shift;
    if (drop > digits.size()) {
      units = 0;  // below a tenth of a unit: rounds to zero
    } else {
      const QString kept = digits.left(digits.size() - drop);
      const QChar firstDropped = digits[digits.size() - drop];
      if (!accumulate(kept)) return std::nullopt;
      if (firstDropped >= '5') ++units;  // half away from zero (sign applied below)
    }
  }
  if (units > kMaxUnits) return std::nullopt;
  return fromUnits(negative ? -units : units);
}

std::optional<Quantity> Quantity::fromVariant(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return Quantity();
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short: {
      const qint64 n = value.toLongLong();
      if (n > kMaxUnits / kScale || n < -kMaxUnits / kScale) return std::nullopt;
      return whole(n);
    }
    case QMetaType::Double:
    case QMetaType::Float:
      // The database returns a decimal it stored in binary; its shortest text is the
      // decimal that was written.
      return parse(shortestDouble(value.toDouble()));
    default:
      return parse(value.toString());
  }
}

QString Quantity::toString() const {
  if (units_ == 0) return QStringLiteral("0");
  const bool negative = units_ < 0;
  const quint64 magnitude = negative ? quint64(-units_) : quint64(units_);
  QString out = QString::number(magnitude / kScale);
  quint64 fraction = magnitude % kScale;
  if (fraction != 0) {
    QString f = QString::number(fraction).rightJustified(kDecimals, '0');
    while (f.endsWith('0')) f.chop(1);
    out += '.' + f;
  }
  return negative ? '-' + out : out;
}

QString ValueText(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return QString();
  if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
    if (const std::optional<Quantity> q = Quantity::fromVariant(value)) {
      // Exact when the value has at most four decimals (every stock figure).
      if (q->toDouble() == value.toDouble()) return q->toString();
    }
    QString t = QString::number(value.toDouble(), 'f', 6);
    while (t.contains('.') && (t.endsWith('0') || t.endsWith('.'))) t.chop(1);
    return t;
  }
  return value.toString();
}

Quantity Quantity::operator+(Quantity o) const {
  const qint64 r = units_ + o.units_;
  if (r > kMaxUnits || r < -kMaxUnits) throw std::overflow_error("stock quantity out of range");
  return fromUnits(r);
}

Quantity Quantity::operator-(Quantity o) const { return *this + Quantity::fromUnits(-o.units_); }

}  // namespace goods
