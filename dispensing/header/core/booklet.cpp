/*
 * Judges and trims the booklet's serial number by plain text rules, without touching the database.
 */
#include "dispensing/header/core/booklet.h"

#include "dispensing/header/core/header_texts.h"

namespace dispensing::header {

bool CheckNationalCode(const QString& text) {
  QString digits;
  for (const QChar c : text)
    if (c >= u'0' && c <= u'9') digits.append(c);
  if (digits.size() > 10) digits.truncate(10);
  digits = digits.rightJustified(10, u'0');

  bool allEqual = true;
  for (const QChar c : digits) allEqual = allEqual && c == digits.front();
  if (allEqual) return false;

  // "45-67" has become 0000004567 here: 4*4 + 5*3 + 6*2 = 43 and 43 mod 11 = 10, so the check
  // digit would have to be 1 and the 7 fails.
  int sum = 0;
  for (int i = 0; i < 9; ++i) sum += (digits[i].unicode() - '0') * (10 - i);
  const int r = sum % 11;
  const int check = digits[9].unicode() - '0';
  return r < 2 ? check == r : check == 11 - r;
}

QString SerialNumberWarning(const QString& saleType, const QString& serial) {
  // A serial shorter than ten digits is not refused for its length, since the check pads it with
  // zeros.
  if (saleType == sale::kSocialSecurityOrdinary || saleType == sale::kSocialSecurityMidwife)
    return CheckNationalCode(serial.left(10)) ? QString() : kWrongNationalCodeMessage;
  if (saleType == sale::kArmedForces || saleType == sale::kArmedForcesVeterans ||
      saleType == sale::kArmedForcesConscripts)
    return serial.size() == 10 ? QString() : kWrongSerialMessage;
  return {};
}

QString ApplySerialLengthLimit(const QString& serial, const QString& limit) {
  bool ok = false;
  const int n = limit.trimmed().toInt(&ok);
  if (!ok || n < 1 || n > 20) return serial;
  return serial.left(n);
}

// Positions count from 0, so 16 is the 17th character.
QString PageNumberFromSerial(const QString& serial) { return serial.size() >= 18 ? serial.mid(16, 2) : QString(); }

}  // namespace dispensing::header
