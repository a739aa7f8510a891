// The entry row's arithmetic and the field texts it accepts.
#include <gtest/gtest.h>

#include "purchases/core/entry_rules.h"

namespace {

using namespace purchases;

// Dereferences the parsed value without a check, so the text must be one that ParseCount accepts.
// "0" or an empty text would read an empty optional.
Quantity Q(const char* t) { return *ParseCount(QString::fromLatin1(t)); }

TEST(PurchaseEntryRules, Arithmetic) {
  // count × price, halves to even.
  EXPECT_EQ(LineTotal(Q("3"), 25), 75);
  EXPECT_EQ(LineTotal(Q("2.5"), 3), 8);    // 7.5 → 8
  EXPECT_EQ(LineTotal(Q("0.5"), 5), 2);    // 2.5 → 2
  EXPECT_EQ(LineTotal(Q("12"), 25), 300);
  // total ÷ count.
  EXPECT_EQ(UnitPriceFromTotal(1000, Q("3")), 333);
  EXPECT_EQ(UnitPriceFromTotal(5, Q("2")), 2);     // 2.5 → 2
  EXPECT_EQ(UnitPriceFromTotal(7, Q("2")), 4);     // 3.5 → 4
  EXPECT_EQ(UnitPriceFromTotal(10, Q("2.5")), 4);
  // coefficient → sale price, and sale price → coefficient.
  EXPECT_EQ(SalePriceFromCoefficient(1000, 15), 1150);
  // The markup is 15% of 1010, that is 151.5, rounded to 152 and added to the price.
  EXPECT_EQ(SalePriceFromCoefficient(1010, 15), 1162);  // 151.5 → 152
  EXPECT_EQ(SalePriceFromCoefficient(1030, 15), 1184);  // 154.5 → 154
  EXPECT_EQ(CoefficientFromSalePrice(1000, 1200), 20);
  EXPECT_EQ(CoefficientFromSalePrice(1000, 1000), std::nullopt);  // not above the price
  // A price of zero gives no base for a percentage, so the result is empty and no division takes
  // place.
  EXPECT_EQ(CoefficientFromSalePrice(0, 1000), std::nullopt);
  // The gain is 11000 on 1000, or 1100%, which has four digits.
  EXPECT_EQ(CoefficientFromSalePrice(1000, 12000), std::nullopt); // beyond three digits
  EXPECT_EQ(CoefficientFromSalePrice(8, 9), 12);                   // 12.5 → 12
  // purchase price from a sale price less a percent: SALE, or SALE1 when SALE is below 1.
  EXPECT_EQ(PurchasePriceFromSale(10000, 9000, *ParseRate("12")), 8800);
  // SALE is 0, so SALE1 is used: 9000 less 12%, which is 1080, leaves 7920.
  EXPECT_EQ(PurchasePriceFromSale(0, 9000, *ParseRate("12")), 7920);
  EXPECT_EQ(PurchasePriceFromSale(1050, 0, *ParseRate("10")), 945);   // 105 off
  // The amount taken off is rounded, not the price that remains: 25 - 2 = 23, while rounding 22.5
  // itself to even would give 22.
  EXPECT_EQ(PurchasePriceFromSale(25, 0, *ParseRate("10")), 23);      // 2.5 → 2 off
  EXPECT_EQ(PurchasePriceFromSale(1000, 0, *ParseRate("12.5")), 875);
  // discount from a percent of the goods sum.
  EXPECT_EQ(DiscountFromPercent(1000, 10), 100);
  EXPECT_EQ(DiscountFromPercent(999, 10), 100);  // 99.9
  EXPECT_EQ(DiscountFromPercent(25, 10), 2);     // 2.5 → 2
  EXPECT_EQ(DiscountFromPercent(35, 10), 4);     // 3.5 → 4
  // A percentage above 100 is not cut down here, so the discount can exceed the goods sum.
  // Comparing it with the sum is the job of CheckDiscount.
  EXPECT_EQ(DiscountFromPercent(800, 150), 1200);
  // 800 less the discount of 100, plus 5, makes 705.
  EXPECT_EQ(GrandTotal(800, 100, 0, 5), 705);
}

// Sends each text through all three parsers, since they disagree on purpose: an amount must be
// whole, so "2.5" fails there, and a count must be above zero, so "0" fails only there. Signs,
// exponents and blanks are refused by all three.
TEST(PurchaseEntryRules, TextsTheFieldsAccept) {
  struct Case {
    const char* text;
    bool count, amount, rate;
  };
  const Case cases[] = {
      {"3", true, true, true},       {"2.5", true, false, true},  {"0.25", true, false, true},
      {"", false, false, false},     {" ", false, false, false},  {"abc", false, false, false},
      {"1e3", false, false, false},  {"-5", false, false, false}, {"2.5.1", false, false, false},
      {"0", false, true, true},      {"12.34567", false, false, false},
      {"'; DROP TABLE D; --", false, false, false},
  };
  for (const Case& c : cases) {
    const QString t = QString::fromLatin1(c.text);
    EXPECT_EQ(ParseCount(t).has_value(), c.count) << c.text;
    EXPECT_EQ(ParseAmount(t).has_value(), c.amount) << c.text;
    EXPECT_EQ(ParseRate(t).has_value(), c.rate) << c.text;
  }
}

// An unknown or empty text gives no destination instead of falling back to the pharmacy. The
// store's name without its number is refused too, as it does not say which store.
TEST(PurchaseEntryRules, DestinationsByNameOrDigit) {
  const std::pair<QString, std::optional<Destination>> cases[] = {
      {"0", Destination::kPharmacy},
      {"1", Destination::kStore1},
      {"2", Destination::kStore2},
      {"3", Destination::kStore3},
      {QStringLiteral("داروخانه"), Destination::kPharmacy},
      {QStringLiteral("انبار1"), Destination::kStore1},  // picked from the list: kept
      {QStringLiteral("انبار3"), Destination::kStore3},
      {"4", std::nullopt},
      {"", std::nullopt},
      {QStringLiteral("انبار4"), std::nullopt},
      {QStringLiteral("انبار"), std::nullopt},
  };
  for (const auto& [text, d] : cases) EXPECT_EQ(DestinationFromText(text), d) << text.toStdString();
  EXPECT_EQ(DestinationName(Destination::kStore2), QStringLiteral("انبار2"));
}

TEST(PurchaseEntryRules, DiscountAndDates) {
  EXPECT_EQ(CheckDiscount("900", 800), DiscountCheck::kAboveSum);
  EXPECT_EQ(CheckDiscount("800", 800), DiscountCheck::kKept);
  // The discount is below the sum, so it is its ten digits alone that get it refused.
  EXPECT_EQ(CheckDiscount("1000000000", 5000000000), DiscountCheck::kTooLong);
  EXPECT_EQ(CheckDiscount("", 800), DiscountCheck::kKept);

  // The expiry is converted to the Persian calendar, whose year 1403 began on 20 March 2024.
  EXPECT_EQ(GregorianExpiry("2024", "03", "20"), QStringLiteral("1403/01/01"));
  EXPECT_EQ(GregorianExpiry("2024", "02", "29"), QStringLiteral("1402/12/10"));
  EXPECT_EQ(GregorianExpiry("2024", "02", "31"), std::nullopt);
  // 2023 is no leap year, so the day does not exist, whereas 29 February 2024 above converts.
  EXPECT_EQ(GregorianExpiry("2023", "02", "29"), std::nullopt);
  // The parts must have their full width: four digits for the year, and two for the month as in
  // the next line.
  EXPECT_EQ(GregorianExpiry("24", "03", "20"), std::nullopt);
  EXPECT_EQ(GregorianExpiry("2024", "3", "20"), std::nullopt);
  EXPECT_EQ(ExpiryDigits("1405", "06", "31"), QStringLiteral("14050631"));
  // In the Persian calendar the first six months have 31 days and the seventh has 30, so day 31 is
  // right for month 06 and wrong for 07.
  EXPECT_EQ(ExpiryDigits("1405", "07", "31"), std::nullopt);

  EXPECT_EQ(CountFromPacks("12", "2"), 24);
  EXPECT_EQ(CountFromPacks("$", "2"), std::nullopt);
  EXPECT_EQ(CountFromPacks("", "2"), std::nullopt);
}

}  // namespace
