/*
 * Checks the spelling of whole amounts as Persian words, first through the conversion function and
 * then through the two forms that wrap it. Expected texts are joined from shared word constants
 * and compared exactly, so a single blank too many or too few fails a case. Both tables feed
 * parameterized tests: one calls the function with and without the currency word, the other types
 * text into each form, triggers the conversion and reads the result, return value and error back.
 * The remaining tests cover the upper limit and bare day numbers.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "printing/amount_words.h"
#include "printing/amount_words_forms.h"

namespace {

using printing::AmountInWords;

// Building blocks of the expected texts: group words and the scale words with their blanks.
const QString kRial = QStringLiteral("  ريال ");
const QString yek = QStringLiteral("يک");
const QString K = QStringLiteral(" هزار  ");
const QString KU = QStringLiteral(" هزارو  ");
// Two leading blanks instead of one: expected when billions, thousands and units are present but
// millions are not, as in 1'000'001'001.
const QString KUwide = QStringLiteral("  هزارو  ");
// One trailing blank instead of two: expected when the thousands end an amount that also has
// billions and millions, as in 1'001'001'000.
const QString Kshort = QStringLiteral(" هزار ");
const QString M = QStringLiteral(" ميليون   ");
const QString MU = QStringLiteral(" ميليون و   ");
// Follows the millions when billions stand before them and just one of thousands or units comes
// after; with both present, as in 1'001'001'001, the longer blanks return.
const QString MUshort = QStringLiteral(" ميليون و  ");
const QString B = QStringLiteral("  ميليارد   ");
const QString BU = QStringLiteral(" ميلياردو   ");
// Used in one case here, 1'001'001'000, where billions, millions and thousands are filled and the
// units are zero.
const QString BUshort = QStringLiteral(" ميلياردو  ");
// The words for 999, with the joining letter on the hundreds and the tens but not on the last
// digit.
const QString nines = QStringLiteral("نهصدو") + QStringLiteral("نودو") + QStringLiteral("نه");

struct WordsCase {
  qint64 amount;
  QString words;  // without the currency word
};

class AmountInWordsTable : public ::testing::TestWithParam<WordsCase> {};

TEST_P(AmountInWordsTable, WordsWithAndWithoutTheCurrencyWord) {
  const WordsCase& c = GetParam();
  // Converted to std::string so that a failure prints readable UTF-8 text.
  EXPECT_EQ(AmountInWords(c.amount, false).toStdString(), c.words.toStdString()) << c.amount;
  // Zero and negative amounts stay wholly empty even when the currency word is requested; it never
  // stands alone.
  const QString withRial = c.words.isEmpty() ? QString() : c.words + kRial;
  EXPECT_EQ(AmountInWords(c.amount, true).toStdString(), withRial.toStdString()) << c.amount;
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, AmountInWordsTable,
    ::testing::Values(
        // Nothing to write.
        WordsCase{0, {}}, WordsCase{-5, {}},
        // Units, teens, tens and hundreds.
        WordsCase{1, yek}, WordsCase{10, QStringLiteral("ده")}, WordsCase{11, QStringLiteral("يازده")},
        WordsCase{19, QStringLiteral("نوزده")}, WordsCase{20, QStringLiteral("بيست")},
        WordsCase{21, QStringLiteral("بيست و") + yek}, WordsCase{77, QStringLiteral("هفتادو") + QStringLiteral("هفت")},
        WordsCase{100, QStringLiteral("يکصد")}, WordsCase{101, QStringLiteral("يکصدو") + yek},
        WordsCase{110, QStringLiteral("يکصدو") + QStringLiteral("ده")},
        WordsCase{121, QStringLiteral("يکصدو") + QStringLiteral("بيست و") + yek},
        WordsCase{210, QStringLiteral("دويست و") + QStringLiteral("ده")},
        WordsCase{305, QStringLiteral("سيصدو") + QStringLiteral("پنج")},
        WordsCase{456, QStringLiteral("چهارصدو") + QStringLiteral("پنجاه و") + QStringLiteral("شش")},
        // Every joint of the groups, with its own blanks.
        WordsCase{1000, yek + K}, WordsCase{1001, yek + KU + yek}, WordsCase{1100, yek + KU + QStringLiteral("يکصد")},
        WordsCase{1386, yek + KU + QStringLiteral("سيصدو") + QStringLiteral("هشتادو") + QStringLiteral("شش")},
        WordsCase{1'000'000, yek + M}, WordsCase{1'000'001, yek + MU + yek}, WordsCase{1'001'000, yek + MU + yek + K},
        WordsCase{1'001'001, yek + MU + yek + KU + yek}, WordsCase{1'000'000'000, yek + B},
        WordsCase{1'000'000'001, yek + BU + yek}, WordsCase{1'000'001'000, yek + BU + yek + K},
        WordsCase{1'000'001'001, yek + BU + yek + KUwide + yek}, WordsCase{1'001'000'000, yek + BU + yek + M},
        WordsCase{1'001'000'001, yek + BU + yek + MUshort + yek},
        WordsCase{1'001'001'000, yek + BUshort + yek + MUshort + yek + Kshort},
        WordsCase{1'001'001'001, yek + BU + yek + MU + yek + KU + yek},
        // The largest amount with words.
        WordsCase{999'999'999'999, nines + BU + nines + MU + nines + KU + nines}));

TEST(AmountInWords, RefusesAmountsOfTenToTheTwelveAndMore) {
  // The limit is exclusive: 999'999'999'999 still has words, the limit itself throws.
  EXPECT_THROW(AmountInWords(printing::kAmountInWordsLimit, true), std::out_of_range);
  EXPECT_THROW(AmountInWords(std::numeric_limits<qint64>::max(), false), std::out_of_range);
}

// The windows convert the amount's value, whatever the text's leading zeros or fraction.
struct FormCase {
  const char* text;
  bool ok;
  // Empty both for refused text and for a valid zero or negative amount, so only ok tells the two
  // apart.
  QString words;  // without the currency word
};

class AmountWordsFormTable : public ::testing::TestWithParam<FormCase> {};

TEST_P(AmountWordsFormTable, Form68AndForm83) {
  const FormCase& c = GetParam();
  printing::TForm68 f68;
  printing::TForm83 f83;
  // The casts give the list one element type; f83 is not reached if the ASSERT below fails for
  // f68.
  for (printing::AmountWordsForm* f : {static_cast<printing::AmountWordsForm*>(&f68), static_cast<printing::AmountWordsForm*>(&f83)}) {
    // A result of an earlier conversion must not survive a later one.
    f->MaskEdit1->setText(QStringLiteral("25"));
    f->Button1->click();
    // Without this check, an empty result later could mean that nothing was ever written, not that
    // old words were cleared.
    ASSERT_FALSE(f->Edit10->text().isEmpty());

    f->MaskEdit1->setText(QString::fromUtf8(c.text));
    // Called directly because click() gives no return value.
    EXPECT_EQ(f->Button1Click(), c.ok) << c.text;
    QString expected = c.words;
    // Only TForm68 adds the currency word; TForm83 leaves the words bare.
    if (f == &f68 && !expected.isEmpty()) expected += kRial;
    EXPECT_EQ(f->Edit10->text().toStdString(), expected.toStdString()) << c.text;
    EXPECT_EQ(f->MaskEdit1->text(), QString::fromUtf8(c.text)) << "the input is left as the caller wrote it";
    EXPECT_EQ(f->lastError().isEmpty(), c.ok) << c.text;
  }
}

// The fraction is dropped, not rounded or spelled: "4567.5" gives the words of 4567. "1e3" is
// refused although it is a valid floating-point notation, and the last text exceeds even qint64.
INSTANTIATE_TEST_SUITE_P(
    Texts, AmountWordsFormTable,
    ::testing::Values(
        // Read by value: a leading zero does not shift the digits.
        FormCase{"04567", true, QStringLiteral("چهار") + KU + QStringLiteral("پانصدو") + QStringLiteral("شصت و") + QStringLiteral("هفت")},
        FormCase{"0456", true, QStringLiteral("چهارصدو") + QStringLiteral("پنجاه و") + QStringLiteral("شش")},
        FormCase{"01", true, yek}, FormCase{"007", true, QStringLiteral("هفت")}, FormCase{"00", true, {}},
        FormCase{"4567.5", true, QStringLiteral("چهار") + KU + QStringLiteral("پانصدو") + QStringLiteral("شصت و") + QStringLiteral("هفت")},
        FormCase{"1000000.5", true, yek + M}, FormCase{" 1000 ", true, yek + K},
        FormCase{"۱۰۰۰", true, yek + K},  // typed with Persian digits
        FormCase{"0", true, {}}, FormCase{"-5", true, {}},
        // Not amounts, or too large: no words and a reason.
        FormCase{"12a", false, {}}, FormCase{"", false, {}}, FormCase{"1,000", false, {}}, FormCase{"1e3", false, {}},
        FormCase{"1000000000000", false, {}}, FormCase{"99999999999999999999999", false, {}}));

TEST(AmountWordsForms, Form83GivesBareWordsForChequeDates) {
  printing::TForm83 f;
  const struct {
    // Days arrive with two digits, so "03" must read as three. "1000" shows that the scale word's
    // trailing blanks are kept when no currency word follows.
    const char* text;
    QString words;
  } days[] = {{"03", QStringLiteral("سه")}, {"23", QStringLiteral("بيست و") + QStringLiteral("سه")}, {"30", QStringLiteral("سي")},
              {"1000", yek + K}};
  for (const auto& d : days) {
    f.MaskEdit1->setText(QString::fromLatin1(d.text));
    f.Button1->click();
    EXPECT_EQ(f.Edit10->text().toStdString(), d.words.toStdString()) << d.text;
  }
}

}  // namespace
