#pragma once
#include <QString>
#include <optional>

#include "common/core/book_amounts.h"
#include "common/core/money.h"
#include "goods/core/stock.h"

// The rules of the purchase invoice's entry row and totals, on typed values: the screen
// parses its fields at the edge, calls these, and writes the results back.  Every
// product or quotient is rounded to the nearest whole rial, an exact half to the even
// neighbour; nothing here uses floating point.
namespace purchases {

using common::Quantity;
using common::Rials;

// Where a line's goods go ("ANTGAL"): the main pharmacy or one of the three stores.
enum class Destination { kPharmacy, kStore1, kStore2, kStore3 };
QString DestinationName(Destination d);  // "داروخانه", "انبار1", ...
goods::Location DestinationLocation(Destination d);
// The destination chosen by a text: one of the four names, or the digits "0" to "3" (a
// Persian keyboard's too; blanks around them ignored); std::nullopt for anything else.
std::optional<Destination> DestinationFromText(const QString& text);

// A count as typed: positive, at most two decimals.
std::optional<Quantity> ParseCount(const QString& text);
// A whole amount of rials as typed (digits only, blanks around them ignored); an empty
// text is std::nullopt, as is anything else that is not a whole number.
std::optional<Rials> ParseAmount(const QString& text);
// The largest amount a line's unit prices and the goods row's two prices on the purchase
// screen take: the approved price "SALE1" (an integer column) receives the unit sale
// price at the registration, and one bound serves every price of the line.
inline constexpr Rials kMaxLineAmount = 2147483647;
// The largest line total ("BUYTOT", a 64-bit column): the books' eighteen digits, so
// that the invoice's sum of lines (held to the same bound) with its levies and services
// added still fits the invoice's and the ledger's 64-bit columns.
inline constexpr Rials kMaxLineTotal = common::kMaxBookAmount;
// A line amount as the field holds it while it is typed, against the bound of the column
// it goes to.
enum class TypedAmount { kEmpty, kFits, kNegative, kTooLarge, kNotNumber };
TypedAmount CheckTypedAmount(const QString& text, Rials most);

// A non-negative rate typed with up to four decimals ("12.5"), in ten-thousandths of a
// percent.
std::optional<qint64> ParseRate(const QString& text);

// count × unit price.
Rials LineTotal(Quantity count, Rials unitPrice);
// total ÷ count; std::nullopt for a count that is not positive.
std::optional<Rials> UnitPriceFromTotal(Rials total, Quantity count);
// The sale price from the purchase price and a markup coefficient in percent:
// price + price × coefficient / 100.
Rials SalePriceFromCoefficient(Rials unitPrice, int coefficient);
// The coefficient a sale price gives: (sale − price) × 100 / price; std::nullopt when the
// price is not positive, the sale price not above it, or the coefficient beyond the
// field's three digits.
std::optional<int> CoefficientFromSalePrice(Rials unitPrice, Rials salePrice);
// The purchase price from a sale price less a percentage (rate in ten-thousandths of a
// percent): the second sale price "SALE", or the approved price "SALE1" when "SALE" is
// below 1.
Rials PurchasePriceFromSale(Rials sale, Rials approved, qint64 rate);
// The discount amount of a whole percentage of the goods sum.
Rials DiscountFromPercent(Rials goodsSum, qint64 percent);
// sum − discount + levies + services.
Rials GrandTotal(Rials goodsSum, Rials discount, Rials levies, Rials services);

// The discount field on leaving it: kept, or emptied when its text is longer than nine
// digits or its amount is above the goods sum.
enum class DiscountCheck { kKept, kTooLong, kAboveSum };
DiscountCheck CheckDiscount(const QString& text, Rials goodsSum);

// The line's stock snapshot: the goods row's figures before the line and after its count
// came into the destination, totals recomputed from their parts.
goods::StockSnapshot LineSnapshot(const goods::StockLevels& before, Destination d, Quantity count);

// The expiry typed in the Gregorian calendar (year, month, day texts of four, two and two
// digits) as the Solar Hijri "yyyy/mm/dd"; std::nullopt when the texts are no real date.
std::optional<QString> GregorianExpiry(const QString& year, const QString& month, const QString& day);
// The Solar Hijri expiry's year, month and day joined as "yyyymmdd", when they make a
// real date; std::nullopt otherwise.
std::optional<QString> ExpiryDigits(const QString& year, const QString& month, const QString& day);

// The count the pack panel computes: packs × count per pack (both whole numbers).
std::optional<qint64> CountFromPacks(const QString& perPack, const QString& packs);

}  // namespace purchases
