#pragma once
#include <QString>

// What the dispensing screen asks of the health insurer's screen when Esc is pressed in the
// serial number or the council number under a sale type other than social security.
namespace dispensing {

// The mark that a midwife's council number carries ("Edit369").
inline const QString kMidwifeMark = QStringLiteral("م-");

// Esc in the serial number: the session for the insured person.
struct HealthInsurerInquiry {
  QString nationalCode;  // the serial number as typed
};

// The patient the health insurer's citizen session found, for the dispensing screen (with
// that screen's window not open).
struct HealthInsurerCitizen {
  QString bookletValidity;  // eight digits yyyymmdd; "14201111" when the insurer gave none
  QString summary;          // the citizen summary, line by line
  QString firstName, lastName;
};
// The booklet validity's year, month and day (characters 1 to 4, 5 and 6, 7 and 8).
struct ValidityParts {
  QString year, month, day;
};
ValidityParts SplitBookletValidity(const QString& eightDigits);

// Esc in the council number: the physician look-up.
struct PhysicianLookupRequest {
  QString nationalCode;   // the serial number as typed
  QString councilNumber;  // without the midwife's mark
  QString grade;          // "ماما" or "پزشک"
  QString gradeCode;      // "midwife" or "doctor"
  QString visitDate;      // eight digits "yyyymmdd"
};

// A council number holding the mark (anywhere) is a midwife's: the mark is removed.  An
// empty mark marks nobody.  The visit date "yyyy/mm/dd" gives its eight digits.
PhysicianLookupRequest HealthInsurerPhysicianLookup(const QString& serial, const QString& councilNumber,
                                                    const QString& midwifeMark, const QString& visitDate);

}  // namespace dispensing
