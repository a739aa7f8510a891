/*
 * Shapes the screen's typed texts into the health insurer's request and date parts, without any
 * database or network call.
 */
#include "dispensing/core/insurer_inquiries.h"

namespace dispensing {

PhysicianLookupRequest HealthInsurerPhysicianLookup(const QString& serial, const QString& councilNumber,
                                                    const QString& midwifeMark, const QString& visitDate) {
  PhysicianLookupRequest r;
  r.nationalCode = serial;
  const bool midwife = !midwifeMark.isEmpty() && councilNumber.contains(midwifeMark);
  // remove() drops the mark wherever it occurs, not just at the start.
  r.councilNumber = midwife ? QString(councilNumber).remove(midwifeMark) : councilNumber;
  r.grade = midwife ? QStringLiteral("ماما") : QStringLiteral("پزشک");
  r.gradeCode = midwife ? QStringLiteral("midwife") : QStringLiteral("doctor");
  // Skips the separators at 4 and 7: "1403/05/12" gives "14030512"; a shorter date gives fewer
  // digits.
  for (int at : {0, 1, 2, 3, 5, 6, 8, 9})
    if (at < visitDate.size()) r.visitDate += visitDate.at(at);
  return r;
}

ValidityParts SplitBookletValidity(const QString& eightDigits) {
  return {eightDigits.left(4), eightDigits.mid(4, 2), eightDigits.mid(6, 2)};
}

}  // namespace dispensing
