/*
 * Turns whole amounts into Persian words and reads amounts from text. AmountInWords splits the
 * amount into four groups of three digits, has GroupInWords spell each one that is not zero, and
 * puts the scale words between them from a table chosen by which groups are present.
 * AmountTextInWords chains the two halves: ParseAmountText first, then the words. The word tables
 * are indexed directly by digit, so the range checks in front of them must stay.
 */
#include "printing/amount_words.h"

#include <stdexcept>

namespace printing {
namespace {

const char16_t* const kUnits[] = {u"", u"يک", u"دو", u"سه", u"چهار", u"پنج", u"شش", u"هفت", u"هشت", u"نه"};
const char16_t* const kTens[] = {u"", u"", u"بيست", u"سي", u"چهل", u"پنجاه", u"شصت", u"هفتاد", u"هشتاد", u"نود"};
// The tens as written when a unit follows, with the joining "و" already attached; kHundredsBefore
// does the same for the hundreds.
const char16_t* const kTensBefore[] = {u"",      u"",      u"بيست و", u"سي و",  u"چهل و",
                                       u"پنجاه و", u"شصت و", u"هفتادو", u"هشتادو", u"نودو"};
const char16_t* const kHundreds[] = {u"",     u"يکصد", u"دويست", u"سيصد", u"چهارصد",
                                     u"پانصد", u"ششصد", u"هفتصد", u"هشتصد", u"نهصد"};
const char16_t* const kHundredsBefore[] = {u"",      u"يکصدو", u"دويست و", u"سيصدو", u"چهارصدو",
                                           u"پانصدو", u"ششصدو", u"هفتصدو", u"هشتصدو", u"نهصدو"};
const char16_t* const kTeens[] = {u"ده",   u"يازده", u"دوازده", u"سيزده", u"چهارده",
                                  u"پانزده", u"شانزده", u"هفده",  u"هيجده", u"نوزده"};

const char16_t* const kRial = u"  ريال ";

// The scale words between the groups, for each combination of groups present (milliards,
// millions, thousands, units: bit 3 .. bit 0).  The blanks differ from row to row and are
// part of the printed text: cheque and invoice layouts were laid out around them.
struct Joints {
  const char16_t* afterMilliards;
  const char16_t* afterMillions;
  const char16_t* afterThousands;
};
// Indexed by the mask AmountInWords builds, so the order of the rows is fixed: row 6 (binary 0110)
// is millions and thousands without milliards or units.
constexpr Joints kJoints[16] = {
    /* ---- */ {u"", u"", u""},
    /* ---U */ {u"", u"", u""},
    /* --K- */ {u"", u"", u" هزار  "},
    /* --KU */ {u"", u"", u" هزارو  "},
    /* -M-- */ {u"", u" ميليون   ", u""},
    /* -M-U */ {u"", u" ميليون و   ", u""},
    /* -MK- */ {u"", u" ميليون و   ", u" هزار  "},
    /* -MKU */ {u"", u" ميليون و   ", u" هزارو  "},
    /* B--- */ {u"  ميليارد   ", u"", u""},
    /* B--U */ {u" ميلياردو   ", u"", u""},
    /* B-K- */ {u" ميلياردو   ", u"", u" هزار  "},
    /* B-KU */ {u" ميلياردو   ", u"", u"  هزارو  "},
    /* BM-- */ {u" ميلياردو   ", u" ميليون   ", u""},
    /* BM-U */ {u" ميلياردو   ", u" ميليون و  ", u""},
    /* BMK- */ {u" ميلياردو  ", u" ميليون و  ", u" هزار "},
    /* BMKU */ {u" ميلياردو   ", u" ميليون و   ", u" هزارو  "},
};

// Expects 0 to 99. 45 is kTensBefore[4] followed by kUnits[5], 40 is kTens[4] alone, and 14 is
// kTeens[4], since the teens are single words.
QString belowHundred(int r) {
  if (r <= 0) return {};
  if (r < 10) return QString::fromUtf16(kUnits[r]);
  if (r < 20) return QString::fromUtf16(kTeens[r - 10]);
  const int t = r / 10, u = r % 10;
  if (u == 0) return QString::fromUtf16(kTens[t]);
  return QString::fromUtf16(kTensBefore[t]) + QString::fromUtf16(kUnits[u]);
}

int digitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= 0x06F0 && u <= 0x06F9) return u - 0x06F0;  // Persian digits
  if (u >= 0x0660 && u <= 0x0669) return u - 0x0660;  // Arabic-Indic digits
  return -1;
}

}  // namespace

QString GroupInWords(int value) {
  // Values outside 1 to 999 give no words; the check also keeps h within the ten entries of the
  // hundreds tables. 305 becomes kHundredsBefore[3] followed by the words of 5.
  if (value <= 0 || value > 999) return {};
  const int h = value / 100, r = value % 100;
  if (h == 0) return belowHundred(r);
  if (r == 0) return QString::fromUtf16(kHundreds[h]);
  return QString::fromUtf16(kHundredsBefore[h]) + belowHundred(r);
}

QString AmountInWords(qint64 amount, bool withRial) {
  // Below the limit the milliards group is at most 999, which GroupInWords can spell; a larger one
  // would come back empty and the amount would lose its leading part.
  if (amount >= kAmountInWordsLimit) throw std::out_of_range("amount in words: amount of 10^12 or more");
  if (amount <= 0) return {};
  const int groups[4] = {int(amount / 1'000'000'000LL), int(amount / 1'000'000LL % 1000), int(amount / 1000 % 1000),
                         int(amount % 1000)};
  int mask = 0;
  // The first group ends up in the highest bit. 1,002,000 splits into 0, 1, 2, 0 and gives 0110,
  // so the thousands word is the one without a joining "و", as no units follow.
  for (int g : groups) mask = (mask << 1) | (g != 0 ? 1 : 0);
  const Joints& j = kJoints[mask];
  QString out;
  if (groups[0]) out += GroupInWords(groups[0]) + QString::fromUtf16(j.afterMilliards);
  if (groups[1]) out += GroupInWords(groups[1]) + QString::fromUtf16(j.afterMillions);
  if (groups[2]) out += GroupInWords(groups[2]) + QString::fromUtf16(j.afterThousands);
  if (groups[3]) out += GroupInWords(groups[3]);
  if (withRial) out += QString::fromUtf16(kRial);
  return out;
}

std::optional<qint64> ParseAmountText(const QString& text) {
  const QString t = text.trimmed();
  int i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
    negative = t[i] == u'-';
    ++i;
  }
  qint64 value = 0;
  int digits = 0;
  for (; i < t.size(); ++i) {
    const int d = digitValue(t[i]);
    if (d < 0) break;
    // Anything past the limit has no words anyway; keep the value from overflowing.
    if (value < kAmountInWordsLimit * 10) value = value * 10 + d;
    ++digits;
  }
  if (i < t.size()) {
    // A fraction: a decimal point followed by digits only.
    const QChar c = t[i];
    // Whatever stops the whole part must be a decimal point or the Arabic decimal separator
    // (U+066B), so "12a" and "1,000" are refused here.
    if (c != u'.' && c != QChar(0x066B)) return std::nullopt;
    ++i;
    int fraction = 0;
    for (; i < t.size(); ++i, ++fraction)
      if (digitValue(t[i]) < 0) return std::nullopt;
    // Digits on one side of the point are enough: "5." gives 5 and ".5" gives 0, but "." alone is
    // no amount.
    if (digits == 0 && fraction == 0) return std::nullopt;
  } else if (digits == 0) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::optional<QString> AmountTextInWords(const QString& text, bool withRial) {
  const std::optional<qint64> v = ParseAmountText(text);
  // The limit is tested here so that AmountInWords does not throw for a text that is merely too
  // large.
  if (!v || *v >= kAmountInWordsLimit) return std::nullopt;
  return AmountInWords(*v, withRial);
}

}  // namespace printing
