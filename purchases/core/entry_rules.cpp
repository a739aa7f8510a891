/*
 * Parses and checks what the purchase entry row holds and works out its prices, totals, expiry and
 * stock figures. The Parse functions give std::nullopt for unusable text, and the calculations
 * take values already parsed. Percentages and quotients go through DivideHalfEven, which works in
 * 128 bits so that a product does not overflow before it is divided, and throws when the result
 * leaves 64 bits.
 */
#include "purchases/core/entry_rules.h"

#include <QDate>
#include <QRegularExpression>
#include <limits>
#include <stdexcept>

#include "common/core/shamsi_date.h"
#include "common/core/typed_text.h"
#include "purchases/core/purchase_texts.h"

namespace purchases {
namespace {

// num ÷ den rounded to the nearest whole number, an exact half to the even neighbour.
qint64 DivideHalfEven(__int128 num, __int128 den) {
  // Callers see to it that den is not zero. Making it positive lets the remainder tests below hold
  // for either sign.
  if (den < 0) num = -num, den = -den;
  __int128 q = num / den;
  __int128 r = num % den;
  // C++ division truncates toward zero, so −7 ÷ 2 gives −3 remainder −1; this turns it into −4
  // remainder 1, as the tie test needs a remainder that is not negative.
  if (r < 0) r += den, q -= 1;  // floor division
  const __int128 twice = 2 * r;
  // At a tie an odd quotient moves up: 7 ÷ 2 gives 3 and becomes 4, while 5 ÷ 2 stays 2.
  if (twice > den || (twice == den && (q % 2 != 0))) q += 1;
  if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
    throw std::overflow_error("amount out of range");
  return static_cast<qint64>(q);
}

bool AllDigits(const QString& s, int size) {
  if (s.size() != size) return false;
  for (QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

QString DestinationName(Destination d) {
  switch (d) {
    case Destination::kPharmacy: return kPharmacyName;
    case Destination::kStore1: return kStore1Name;
    case Destination::kStore2: return kStore2Name;
    case Destination::kStore3: return kStore3Name;
  }
  return {};
}

goods::Location DestinationLocation(Destination d) {
  switch (d) {
    case Destination::kPharmacy: return goods::Location::kPharmacy;
    case Destination::kStore1: return goods::Location::kStore1;
    case Destination::kStore2: return goods::Location::kStore2;
    case Destination::kStore3: return goods::Location::kStore3;
  }
  return goods::Location::kPharmacy;
}

std::optional<Destination> DestinationFromText(const QString& text) {
  const QString t = common::LatinDigits(text.trimmed());  // a Persian keyboard's digits too
  // The order matters: the index is the digit a user types, so "2" is kStore2.
  const Destination all[] = {Destination::kPharmacy, Destination::kStore1, Destination::kStore2, Destination::kStore3};
  for (int i = 0; i < 4; ++i)
    if (t == QString::number(i) || t == DestinationName(all[i])) return all[i];
  return std::nullopt;
}

std::optional<Quantity> ParseCount(const QString& text) {
  const auto q = Quantity::Parse(text);
  if (!q) return std::nullopt;
  return *q;
}

std::optional<Rials> ParseAmount(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // Refuses signs, separators and decimal points before ParseRials sees them: 12,000 gives
  // std::nullopt. isDigit also lets Persian digits through.
  for (QChar c : t)
    if (!c.isDigit()) return std::nullopt;
  const auto r = common::ParseRials(t);
  if (!r) return std::nullopt;
  return *r;
}

TypedAmount CheckTypedAmount(const QString& text, Rials most) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return TypedAmount::kEmpty;
  if (common::IsMinusSign(t.at(0))) return TypedAmount::kNegative;
  for (QChar c : t)
    if (!c.isDigit()) return TypedAmount::kNotNumber;
  // Compared as digit strings (leading zeros aside), so that no figure overflows on the way.
  QString digits = common::LatinDigits(t);
  while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
  const QString bound = QString::number(most);
  // Without leading zeros the longer string is the larger number, and at equal length text order
  // is number order: against 2147483647, 0099 becomes 99 and fits, while 2147483648 does not. most
  // has to be non-negative.
  if (digits.size() != bound.size()) return digits.size() > bound.size() ? TypedAmount::kTooLarge : TypedAmount::kFits;
  return digits > bound ? TypedAmount::kTooLarge : TypedAmount::kFits;
}

std::optional<qint64> ParseRate(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^([0-9]{1,9})(?:\\.([0-9]{1,4}))?$"));
  const auto m = re.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  const qint64 whole = m.captured(1).toLongLong();
  // Padding on the right gives the decimals their weight: 12.5 has 5, padded to 5000, and yields
  // 12 × 10000 + 5000 = 125000; without decimals the padding gives 0000.
  const qint64 frac = m.captured(2).leftJustified(4, QLatin1Char('0')).toLongLong();
  return whole * 10000 + frac;
}

Rials LineTotal(Quantity count, Rials unitPrice) { return common::MultiplyHalfEven(count, unitPrice); }

std::optional<Rials> UnitPriceFromTotal(Rials total, Quantity count) {
  if (count.units() <= 0) return std::nullopt;
  // Scaled up by kUnitsPerOne before dividing, because units() counts fractions of one.
  return DivideHalfEven(__int128(total) * Quantity::kUnitsPerOne, count.units());
}

Rials SalePriceFromCoefficient(Rials unitPrice, int coefficient) {
  return unitPrice + DivideHalfEven(__int128(unitPrice) * coefficient, 100);
}

std::optional<int> CoefficientFromSalePrice(Rials unitPrice, Rials salePrice) {
  if (unitPrice <= 0 || salePrice <= unitPrice) return std::nullopt;
  // Rounded, so the way back through SalePriceFromCoefficient need not give the same sale price:
  // 1000 and 1255 give 25.5, hence 26, which leads to 1260.
  const qint64 c = DivideHalfEven(__int128(salePrice - unitPrice) * 100, unitPrice);
  if (c > 999) return std::nullopt;
  return int(c);
}

Rials PurchasePriceFromSale(Rials sale, Rials approved, qint64 rate) {
  const Rials base = sale >= 1 ? sale : approved;
  // rate counts ten-thousandths of a percent, hence 100 × 10000: 1000 at 125000 (12.5 percent)
  // loses 125 and gives 875.
  return base - DivideHalfEven(__int128(base) * rate, 100 * 10000);
}

Rials DiscountFromPercent(Rials goodsSum, qint64 percent) { return DivideHalfEven(__int128(goodsSum) * percent, 100); }

Rials GrandTotal(Rials goodsSum, Rials discount, Rials levies, Rials services) {
  return common::AddRials(common::AddRials(common::SubtractRials(goodsSum, discount), levies), services);
}

DiscountCheck CheckDiscount(const QString& text, Rials goodsSum) {
  const QString t = text.trimmed();
  if (t.size() > 9) return DiscountCheck::kTooLong;
  const std::optional<Rials> d = ParseAmount(t);
  if (d && *d > goodsSum) return DiscountCheck::kAboveSum;
  return DiscountCheck::kKept;
}

goods::StockSnapshot LineSnapshot(const goods::StockLevels& before, Destination d, Quantity count) {
  goods::StockSnapshot s;
  s.before = before;
  s.after = before;
  s.after.at(DestinationLocation(d)) += count;
  s.after.recomputeTotals();
  return s;
}

std::optional<QString> GregorianExpiry(const QString& year, const QString& month, const QString& day) {
  if (!AllDigits(year, 4) || !AllDigits(month, 2) || !AllDigits(day, 2)) return std::nullopt;
  // QDate refuses days the month lacks, such as 30 February; 2024, 03, 20 gives 1403/01/01.
  const QDate date(year.toInt(), month.toInt(), day.toInt());
  if (!date.isValid()) return std::nullopt;
  return common::NormalizeShamsiDate(common::MiladiToShamsi(date));
}

std::optional<QString> ExpiryDigits(const QString& year, const QString& month, const QString& day) {
  const QString date = year + QLatin1Char('/') + month + QLatin1Char('/') + day;
  if (!common::IsValidShamsiDate(date)) return std::nullopt;
  return common::ShamsiDigits(date);
}

std::optional<qint64> CountFromPacks(const QString& perPack, const QString& packs) {
  const std::optional<Rials> a = ParseAmount(perPack), b = ParseAmount(packs);
  // With both factors at most a million the product stays within 10^12, far inside 64 bits.
  if (!a || !b || *a > 1000000 || *b > 1000000) return std::nullopt;
  return *a * *b;
}

}  // namespace purchases
