/*
 * Checks the rules for typing into the goods form's fields: how long a text may be, which keys are
 * accepted, and how expiry dates are offered, joined and split. Rules are looked up by field name
 * and then applied to a text or key, so the tests cover both the lookup and its effect. No
 * database is involved.
 */
#include <gtest/gtest.h>

#include "goods/core/field_rules.h"

TEST(FieldRules, LengthLimitsEmptyTheField) {
  struct Case {
    const char* field;
    int keep;  // the longest text that stays
  } cases[] = {{"MaskEdit1", 9}, {"MaskEdit3", 5}, {"MaskEdit4", 6}, {"MaskEdit5", 8}, {"MaskEdit8", 7},
               {"DBEdit15", 9},  {"DBEdit16", 5},  {"DBEdit17", 6}};
  for (const Case& c : cases) {
    const int limit = goods::LengthLimit(QLatin1String(c.field));
    // Text at the limit stays whole, while one character more empties the field instead of being
    // cut: nine digits survive in MaskEdit1, ten leave nothing.
    EXPECT_EQ(goods::ApplyLengthLimit(QString(c.keep, '1'), limit), QString(c.keep, '1')) << c.field;
    EXPECT_TRUE(goods::ApplyLengthLimit(QString(c.keep + 1, '1'), limit).isEmpty()) << c.field;
  }
  // Edit1 stands for a field without a length rule, whose text passes through unchanged.
  EXPECT_EQ(goods::ApplyLengthLimit(QStringLiteral("anything long"), goods::LengthLimit(QStringLiteral("Edit1"))),
            "anything long");
}

TEST(FieldRules, KeySets) {
  using goods::KeySet;
  EXPECT_TRUE(goods::AcceptsKey(KeySet::Digits, '7'));
  EXPECT_TRUE(goods::AcceptsKey(KeySet::Digits, ' '));
  // Character 8 is backspace, which a digits-only field must let through for editing to work.
  EXPECT_TRUE(goods::AcceptsKey(KeySet::Digits, QChar(8)));
  EXPECT_TRUE(goods::AcceptsKey(KeySet::Digits, QChar(17)));  // Ctrl+Q
  EXPECT_FALSE(goods::AcceptsKey(KeySet::Digits, '-'));
  EXPECT_FALSE(goods::AcceptsKey(KeySet::Digits, '.'));
  EXPECT_FALSE(goods::AcceptsKey(KeySet::Digits, 'a'));
  EXPECT_TRUE(goods::AcceptsKey(KeySet::DigitsAndMinus, '-'));
  EXPECT_EQ(goods::FieldKeySet(QStringLiteral("MaskEdit2")), KeySet::DigitsAndMinus);
  EXPECT_EQ(goods::FieldKeySet(QStringLiteral("DBEdit18")), KeySet::Digits);
  EXPECT_EQ(goods::FieldKeySet(QStringLiteral("MaskEdit3")), KeySet::Any);
}

TEST(FieldRules, ExpiryLists) {
  const QStringList years = goods::ExpiryYears(1414);
  EXPECT_EQ(years.first(), "1386");
  EXPECT_EQ(years.last(), "1414");
  EXPECT_EQ(goods::ExpiryYears().first(), "1386");
  // Called without a last year, the list is checked only for its start and a minimum size.
  EXPECT_GE(goods::ExpiryYears().size(), 14);
  EXPECT_EQ(goods::ExpiryMonths().size(), 12);
  EXPECT_EQ(goods::ExpiryDays().last(), "31");
  EXPECT_EQ(goods::ExpiryDigits("1405", "07", "25"), "14050725");
  // One missing part makes the whole result empty, so no partial date comes out.
  EXPECT_EQ(goods::ExpiryDigits("1405", "", "25"), "");
  const goods::ExpiryParts p = goods::SplitExpiry(QStringLiteral("14050725"));
  EXPECT_EQ(p.year, "1405");
  EXPECT_EQ(p.month, "07");
  EXPECT_EQ(p.day, "25");
  // An empty year is how a caller sees that the stored value holds no date, whether it is blank,
  // zero, negative or not a number.
  for (const char* none : {"", "0", "00000000", "-5", "abc"}) EXPECT_TRUE(goods::SplitExpiry(QLatin1String(none)).year.isEmpty()) << none;
}
