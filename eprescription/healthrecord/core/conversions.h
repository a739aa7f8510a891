#pragma once
#include <QString>

#include "eprescription/healthrecord/core/records.h"

// Texts of the screens to and from the client library's records.
namespace eprescription::healthrecord {

// Zeroes the whole text, then copies at most the first 100 UTF-16 code units, so the text
// always ends with a zero; a longer text is cut without a word.
void WideToFixed100(const QString& text, SdkText& out);
// The characters up to the first zero, never past the array.
QString TextOf(const SdkText& text);
QString TextOf(const SdkLongText& text);
// Writes a long text (result messages of the simulator), cut to 1000 units.
void SetLongText(const QString& text, SdkLongText& out);

// "yyyy/mm/dd": the year from the first four characters, the month from the two after
// the fifth, the day from everything after the eighth, each all digits; Text stays empty.
// Only the zero-padded form is read ("1398/9/1" is not).  Returns an empty text when read,
// else a message naming the field (field: its label as the screen shows it); out is then
// left zero and nothing must be sent.
QString ParseSdkDate(const QString& text, const QString& field, DoDate& out);
// "hh:mm:ss" likewise; Text receives the seconds as written.
QString ParseSdkTime(const QString& text, const QString& field, DoTime& out);
// "1398/09/01": the year's last four digits, month and day two each, zero-padded.
QString FormatSdkDate(const DoDate& date);
// "02:00:07".
QString FormatSdkTime(const DoTime& time);

// A magnitude in general decimal form: up to 15 significant digits, no trailing zeros
// ("2", "0.5", "12.25").
QString GeneralDecimal(double value);

// The library's Make_DO_ operations: the fields stored as passed, each through
// WideToFixed100.
void MakeIdentifier(const QString& assigner, const QString& issuer, const QString& id, const QString& type,
                    DoIdentifier& out);
void MakeCodedText(const QString& value, const QString& code, const QString& terminology, DoCodedText& out);
void MakeQuantity(double magnitude, const QString& unit, DoQuantity& out);

}  // namespace eprescription::healthrecord
