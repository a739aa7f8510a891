/*
 * Checks three things done with the number on an insurance booklet: judging it as a national code,
 * choosing a warning by sale type, and cutting it to a length and reading the page number from it.
 * The warning for social-security types rests on the national code check, while the armed forces'
 * types look at the length alone. All the functions take and return plain values, so the tests
 * need no database and can run in any order.
 */
#include <gtest/gtest.h>

#include "dispensing/header/core/booklet.h"
#include "dispensing/header/core/header_texts.h"

namespace {

using namespace dispensing::header;

struct CodeCase {
  const char* text;
  bool valid;
  const char* why;
};

// The first nine digits are weighted 10 down to 2. For 0010633529 that is 8 + 36 + 15 + 12 + 15 +
// 4 = 90, remainder 2 on division by 11, so the last digit must be 9. Remainders 0 and 1 are their
// own check digit.
TEST(NationalCode, Cases) {
  const CodeCase cases[] = {
      {"", false, "empty reads as ten zeros"},
      {"0010316760", true, "remainder 0 needs check digit 0"},
      {"0010316761", false, "remainder 0 with check digit 1"},
      {"0010079191", true, "remainder 1 needs check digit 1"},
      {"0010079190", false, "remainder 1 with check digit 0"},
      {"0010633529", true, "remainder 2 needs 11 - 2 = 9"},
      {"0010633522", false, "remainder 2 with the remainder as check digit"},
      {"0010791906", true, "remainder 5 needs 6"},
      {"0010791905", false, "remainder 5 with the remainder as check digit"},
      {"0010475141", true, "remainder 10 needs 11 - 10 = 1"},
      {"0010475140", false, "remainder 10 with check digit 0"},
      {"100000002", true, "nine digits are padded with one zero"},
      {"0100000002", true, "the same code with its zero"},
      {"45-61", true, "only digits count: 0000004561"},
      {"45-67", false, "0000004567 has the wrong check digit"},
      {" 001-031676-0 ", true, "blanks and dashes are dropped"},
      {"00103167601234", true, "more than ten digits: the first ten are judged"},
      {"11111111111", false, "eleven equal digits are still a repeated code"},
  };
  for (const CodeCase& c : cases)
    EXPECT_EQ(CheckNationalCode(QString::fromLatin1(c.text)), c.valid) << c.text << ": " << c.why;
}

// Each of the ten codes has a fitting check digit: nine nines sum to 486, remainder 2, check 9.
// They need a refusal of their own.
TEST(NationalCode, TenEqualDigitsAreRefusedEvenWhenTheirCheckDigitFits) {
  for (char d = '0'; d <= '9'; ++d) EXPECT_FALSE(CheckNationalCode(QString(10, QChar(d)))) << d;
  // 1111111111 would pass the check-digit test alone (sum 54, remainder 10, check 1).
}

TEST(SerialNumber, WarningsBySaleType) {
  const QString valid = QStringLiteral("0010316760");
  EXPECT_EQ(SerialNumberWarning(sale::kSocialSecurityOrdinary, valid), QString());
  // A long social-security serial: the first ten characters are the national code.
  EXPECT_EQ(SerialNumberWarning(sale::kSocialSecurityMidwife, valid + QStringLiteral("12345601")), QString());
  EXPECT_EQ(SerialNumberWarning(sale::kSocialSecurityOrdinary, QStringLiteral("0010316761")), kWrongNationalCodeMessage);
  EXPECT_EQ(SerialNumberWarning(sale::kSocialSecurityMidwife, QString()), kWrongNationalCodeMessage);

  for (const QString& armed : {sale::kArmedForces, sale::kArmedForcesVeterans, sale::kArmedForcesConscripts}) {
    EXPECT_EQ(SerialNumberWarning(armed, QStringLiteral("123456789")), kWrongSerialMessage);
    // Ten characters are enough here: as a national code this one would fail, with sum 210,
    // remainder 1 and last digit 0.
    EXPECT_EQ(SerialNumberWarning(armed, QStringLiteral("1234567890")), QString());
    EXPECT_EQ(SerialNumberWarning(armed, QStringLiteral("12345678901")), kWrongSerialMessage);
  }
  // Other insurers: no check at all.
  EXPECT_EQ(SerialNumberWarning(QStringLiteral("خدمات درماني -كاركنان دولت"), QStringLiteral("x")), QString());
}

TEST(SerialNumber, LengthLimitAndPageNumber) {
  const QString twenty = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(ApplySerialLengthLimit(twenty.left(11), QStringLiteral("10")), twenty.left(10));
  EXPECT_EQ(ApplySerialLengthLimit(twenty, QStringLiteral("18")), twenty.left(18));
  EXPECT_EQ(ApplySerialLengthLimit(twenty, QStringLiteral("5")), twenty.left(5));
  // A limit that is no number, or out of range, leaves the text whole; "1x" is not read as 1.
  for (const char* limit : {"", "0", "21", "*", "1x"})
    EXPECT_EQ(ApplySerialLengthLimit(twenty, QString::fromLatin1(limit)), twenty) << limit;

  // The page number is characters 17 and 18; a shorter serial has none.
  EXPECT_EQ(PageNumberFromSerial(twenty.left(18)), QStringLiteral("QR"));
  EXPECT_EQ(PageNumberFromSerial(twenty), QStringLiteral("QR"));
  EXPECT_EQ(PageNumberFromSerial(twenty.left(17)), QString());
}

}  // namespace
