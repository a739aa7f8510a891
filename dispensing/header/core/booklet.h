#pragma once
#include <QString>

// The patient's insurance booklet on the prescription header: the national-code check
// of the serial number and the other small rules of the two booklet fields.
namespace dispensing::header {

// True when the text is a valid national identity code.  Only its digits count (blanks,
// dashes and other characters are dropped, so "45-67" is read as 4567); fewer than ten
// digits are padded with leading zeros; more than ten are judged on the first ten.  Ten
// equal digits are refused, and the tenth digit must be the check digit of the first
// nine: with s the sum of the nine digits weighted 10, 9, ..., 2 and r = s mod 11, the
// check digit is r when r < 2 and 11 − r otherwise.  An empty text is refused.
bool CheckNationalCode(const QString& text);

// The warning Enter in the serial number gives for the sale type, or "" when none:
// the social-security names check the first ten characters as a national code, the
// armed-forces names want exactly ten characters.  Only a warning: the header goes on.
QString SerialNumberWarning(const QString& saleType, const QString& serial);

// The serial number cut to the limit field: a limit that is a whole number from 1 to 20
// keeps that many characters; any other limit (empty, 0, 21, a text) keeps it whole.
QString ApplySerialLengthLimit(const QString& serial, const QString& limit);

// The page number carried by a long serial: its 17th and 18th characters when it has 18
// or more, "" otherwise.
QString PageNumberFromSerial(const QString& serial);

}  // namespace dispensing::header
