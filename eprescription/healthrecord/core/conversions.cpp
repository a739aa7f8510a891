/*
 * Moves text between QString and the fixed UTF-16 arrays of the records, and reads and prints
 * dates and times. Two templates, copyUnits and readUnits, do the copying for both array sizes,
 * and the Make functions apply it field by field. The parsers fill a local record and assign it
 * only once each part was read, so a failure cannot leave half a date behind.
 */
#include "eprescription/healthrecord/core/conversions.h"

#include <algorithm>
#include <cstring>

namespace eprescription::healthrecord {

namespace {

// N is deduced from the array itself, so sizeof below covers the whole array; a pointer parameter
// would lose that.
template <size_t N>
void copyUnits(const QString& text, char16_t (&out)[N]) {
  // Clears what a longer earlier text left behind and supplies the closing zero, as at most N - 1
  // units are copied.
  std::memset(out, 0, sizeof out);
  const qsizetype n = std::min<qsizetype>(text.size(), qsizetype(N - 1));
  for (qsizetype i = 0; i < n; ++i) out[i] = char16_t(text.at(i).unicode());
}

template <size_t N>
QString readUnits(const char16_t (&units)[N]) {
  size_t n = 0;
  while (n < N && units[n] != 0) ++n;
  return QString::fromUtf16(units, qsizetype(n));
}

// The integer of a part of a date or time: ASCII digits only, at least one.
bool readNumber(QStringView part, std::int32_t& out) {
  if (part.isEmpty()) return false;
  // Checked before toInt, which would also take a sign or leading spaces, as in "+5".
  for (QChar c : part)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  bool ok = false;
  const int v = part.toInt(&ok);
  // Digits alone can still overflow: the last part of a date has no length limit, and
  // "99999999999" does not fit an int.
  if (!ok) return false;
  out = v;
  return true;
}

// Puts width zeros in front and keeps the last width characters: 7 at width 2 goes "007" to "07".
// A longer number loses its leading digits, so 12345 at width 4 gives "2345".
QString padded(std::int32_t v, int width) {
  const QString s = QString::number(v);
  return (QString(width, QLatin1Char('0')) + s).right(width);
}

}  // namespace

void WideToFixed100(const QString& text, SdkText& out) { copyUnits(text, out.units); }
QString TextOf(const SdkText& text) { return readUnits(text.units); }
QString TextOf(const SdkLongText& text) { return readUnits(text.units); }
void SetLongText(const QString& text, SdkLongText& out) { copyUnits(text, out.units); }

QString ParseSdkDate(const QString& text, const QString& field, DoDate& out) {
  out = DoDate{};
  DoDate d{};
  const QStringView t(text);
  // Nine is the shortest length that leaves a character at index 8 for the day. "1398/09/01" reads
  // as 1398, 9 and 1; "1398/9/1" has eight characters and fails here.
  if (t.size() < 9 || !readNumber(t.mid(0, 4), d.Year) || !readNumber(t.mid(5, 2), d.Month) ||
      !readNumber(t.mid(8), d.Day))
    return QStringLiteral("«%1» بايد تاريخي به شکل 1398/09/01 باشد (سال چهار رقم، ماه و روز دو رقم)؛ "
                          "«%2» پذيرفته نشد و چيزي فرستاده نشد.")
        .arg(field, text);
  out = d;
  return {};
}

QString ParseSdkTime(const QString& text, const QString& field, DoTime& out) {
  out = DoTime{};
  DoTime d{};
  const QStringView t(text);
  // Seven leaves at least one character at index 6 for the seconds.
  if (t.size() < 7 || !readNumber(t.mid(0, 2), d.Hour) || !readNumber(t.mid(3, 2), d.Minute) ||
      !readNumber(t.mid(6), d.Second))
    return QStringLiteral("«%1» بايد ساعتي به شکل 08:30:00 باشد (ساعت، دقيقه و ثانيه هر کدام دو رقم)؛ "
                          "«%2» پذيرفته نشد و چيزي فرستاده نشد.")
        .arg(field, text);
  WideToFixed100(t.mid(6).toString(), d.Text);
  out = d;
  return {};
}

QString FormatSdkDate(const DoDate& date) {
  return padded(date.Year, 4) + QLatin1Char('/') + padded(date.Month, 2) + QLatin1Char('/') + padded(date.Day, 2);
}

QString FormatSdkTime(const DoTime& time) {
  return padded(time.Hour, 2) + QLatin1Char(':') + padded(time.Minute, 2) + QLatin1Char(':') + padded(time.Second, 2);
}

// Fifteen digits hide binary rounding, so 0.1 + 0.2 prints as "0.3". From 1e15 upwards this format
// switches to an exponent.
QString GeneralDecimal(double value) { return QString::number(value, 'g', 15); }

void MakeIdentifier(const QString& assigner, const QString& issuer, const QString& id, const QString& type,
                    DoIdentifier& out) {
  WideToFixed100(assigner, out.Assigner);
  WideToFixed100(issuer, out.Issuer);
  WideToFixed100(id, out.ID);
  WideToFixed100(type, out.Type_);
}

void MakeCodedText(const QString& value, const QString& code, const QString& terminology, DoCodedText& out) {
  WideToFixed100(value, out.Value);
  WideToFixed100(code, out.Coded_string);
  WideToFixed100(terminology, out.Terminology_id);
}

void MakeQuantity(double magnitude, const QString& unit, DoQuantity& out) {
  out.Magnitude = magnitude;
  WideToFixed100(unit, out.Unit);
}

}  // namespace eprescription::healthrecord
