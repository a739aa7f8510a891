// The texts of a printed cheque: the date in words, the amount in figures and words.
#include <gtest/gtest.h>

#include "till/accounts/cheque_texts.h"

namespace {

using accounts::ChequeInput;
using accounts::ComposeCheque;

TEST(ChequeTexts, DaysAsOrdinals) {
  struct Case {
    const char* day;
    const char* words;
  };
  // The cases cover single words, a teen, the round tens and compounds of a ten and a unit.
  const Case cases[] = {{"03", "سوم"}, {"13", "سيزدهم"}, {"23", "بيست وسوم"}, {"30", "سي ام"},
                        {"01", "يکم"},  {"20", "بيستم"},  {"31", "سي ويکم"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    ChequeInput in{"1403", "07", c.day, "250", "#", QStringLiteral("پخش البرز")};
    const auto r = ComposeCheque(in);
    // Month 07 ends at day 30, so a whole cheque cannot show the words for 31; they are asked for
    // directly, and the refusal of the date is checked beside them.
    if (QString(c.day) == "31") {
      EXPECT_FALSE(r.ok) << "Mehr has 30 days";
      EXPECT_EQ(accounts::DayInOrdinalWords(31), QString::fromUtf8(c.words));
      continue;
    }
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The words must open the text: "بيست وسوم" ends in "سوم", so a mere search for the third
    // would also accept the twenty-third.
    EXPECT_TRUE(r.texts.dateInWords.startsWith(QString::fromUtf8(c.words) + QStringLiteral(" مهر ")))
        << r.texts.dateInWords.toStdString();
    EXPECT_EQ(r.texts.date, QStringLiteral("1403/07/") + c.day);
  }
}

TEST(ChequeTexts, AmountInFiguresAndWords) {
  ChequeInput in{"1403", "01", "05", "250", "#", QStringLiteral(" پخش البرز ")};
  auto r = ComposeCheque(in);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.texts.amountDigits, "#250RLS");
  EXPECT_TRUE(accounts::ChequeAmountWords(250).startsWith(QStringLiteral("دويست")));
  // The filler stands before the words, and before the payee too, whose outer blanks are dropped
  // first.
  EXPECT_EQ(r.texts.amountInWords, accounts::kChequeFiller + accounts::ChequeAmountWords(250));
  EXPECT_EQ(r.texts.payee, accounts::kChequeFiller + QStringLiteral("پخش البرز"));
  EXPECT_EQ(accounts::kChequeFiller.size(), 38);
  in.prefix.clear();
  EXPECT_EQ(ComposeCheque(in).texts.amountDigits, "250RLS");

  // The words always belong to the amount printed; none at or beyond 10^12.
  in.prefix = "#";
  // The largest amount accepted, 10^12 - 1; the first refused case below is one more.
  in.amount = "999999999999";
  r = ComposeCheque(in);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.texts.amountInWords.contains(QStringLiteral("ميليارد")));
  EXPECT_EQ(r.texts.amountDigits, "#999999999999RLS");
  // The other fields stay valid, so each refusal must point at the amount: one past the limit,
  // zero, empty, a fraction, a blank inside and letters.
  for (const char* amount : {"1000000000000", "0", "", "12.5", "1 000", "abc"}) {
    SCOPED_TRACE(amount);
    in.amount = amount;
    r = ComposeCheque(in);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.field, accounts::ChequeResult::kAmount);
  }
}

TEST(ChequeTexts, NothingPrintsWithoutDateOrPayee) {
  EXPECT_EQ(ComposeCheque({"1403", "", "05", "250", "#", "a"}).field, accounts::ChequeResult::kDate);
  EXPECT_EQ(ComposeCheque({"", "01", "05", "250", "#", "a"}).field, accounts::ChequeResult::kDate);
  // A payee of blanks alone counts as empty.
  EXPECT_EQ(ComposeCheque({"1403", "01", "05", "250", "#", "  "}).field, accounts::ChequeResult::kPayee);
  const QVariantMap row = accounts::ChequeHeaderRow(ComposeCheque({"1403", "01", "05", "250", "#", "a"}).texts);
  EXPECT_EQ(row.value("MABGA1").toString(), "#250RLS");
  EXPECT_EQ(row.value("TARIK1").toString(), "1403/01/05");
}

}  // namespace
