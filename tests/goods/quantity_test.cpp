/*
 * Checks that Quantity reads decimal text and database values into an exact decimal, prints it
 * without needless zeros, adds without binary drift and yields no value for unreadable input.
 */
#include <gtest/gtest.h>

#include "goods/core/quantity.h"

using goods::Quantity;

TEST(Quantity, ReadsAndWritesDecimalTexts) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"0", "0"},         {"", "0"},           {"  12 ", "12"},       {"12.5", "12.5"},     {"-3", "-3"},
      {"-0.25", "-0.25"}, {"7.50", "7.5"},     {"+4", "4"},           {".5", "0.5"},        {"5.", "5"},
      {"1e-1", "0.1"},    {"2.5E2", "250"},    {"0.30000000000000004", "0.3"}, {"-0", "0"},
      {"0.00005", "0.0001"}, {"-0.00005", "-0.0001"}, {"0.00004", "0"},  {"007", "7"},
  };
  for (const Case& c : cases) {
    const auto q = Quantity::parse(QString::fromUtf8(c.in));
    ASSERT_TRUE(q.has_value()) << c.in;
    EXPECT_EQ(q->toString().toStdString(), c.out) << c.in;
  }
}

TEST(Quantity, RefusesTextThatIsNoNumber) {
  // 1e999 and the twenty nines are well formed; they are refused for their size.
  for (const char* bad : {"abc", "1.2.3", "12a", "--1", "1e", ".", "-", "1 2", "1e999", "99999999999999999999"})
    EXPECT_FALSE(Quantity::parse(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(Quantity, SumsExactly) {
  const Quantity a = *Quantity::parse("0.1"), b = *Quantity::parse("0.2");
  EXPECT_EQ((a + b).toString(), "0.3");
  EXPECT_EQ((*Quantity::parse("10") - *Quantity::parse("2.5")).toString(), "7.5");
  Quantity sum;
  // Ten doubles of 0.1 add up to 0.9999999999999999; this sum must equal whole 1.
  for (int i = 0; i < 10; ++i) sum += *Quantity::parse("0.1");
  EXPECT_EQ(sum, Quantity::whole(1));
}

TEST(Quantity, ReadsDatabaseValues) {
  // A null value reads as zero, unlike the unreadable text below, which gives no value.
  EXPECT_EQ(Quantity::fromVariant(QVariant())->toString(), "0");
  EXPECT_EQ(Quantity::fromVariant(QVariant(qlonglong(-12)))->toString(), "-12");
  EXPECT_EQ(Quantity::fromVariant(QVariant(0.1 + 0.2))->toString(), "0.3");
  EXPECT_EQ(Quantity::fromVariant(QVariant(7.5))->toString(), "7.5");
  EXPECT_EQ(Quantity::fromVariant(QVariant(QStringLiteral("3.25")))->toString(), "3.25");
  EXPECT_FALSE(Quantity::fromVariant(QVariant(QStringLiteral("x"))).has_value());
}
