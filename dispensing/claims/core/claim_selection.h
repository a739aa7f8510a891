#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "dispensing/core/sale_types.h"

namespace db {
class Connection;
}

// The one selection of a contract's registered prescriptions for a period, shared by
// the insurance report, the submission file and the cover sheets: the contract's name
// with its starred twin, the visit date ("TARIWW") or, with the admission choice, the
// registration date ("TARIK1"), both eight digits compared as text with both ends
// included; the combined armed-forces option takes the two armed-forces contracts
// instead; the patient marker ("*", "/", "+" or none) is matched as the first letter of
// the patient's first name "NUMEBK" in every case.  Values are bound, never pasted.
namespace dispensing::claims {

using dispensing::sale_type::kArmedForces;
using dispensing::sale_type::kArmedForcesVeterans;

struct ClaimChoice {
  QString contract;          // "CNOEFR"."NOF" of the chosen contract
  QString from, to;          // "yyyymmdd"
  bool byAdmission = false;  // "سورت بر اساس پذيرش": the registration date
  bool combinedArmedForces = false;
  QString marker;            // "", "*", "/" or "+"
};

// A condition on "C2" (aliased as prefix, e.g. "h." or "") with its bound values.
struct ClaimCondition {
  QString where;       // without "WHERE"
  QVariantMap values;  // named placeholders
};
ClaimCondition SelectionCondition(const ClaimChoice& choice, const QString& alias = QString());
// The order of every claim: visit date, then prescription number.
QString SelectionOrder(const QString& alias = QString());

// "SELECT * FROM C2 WHERE ... ORDER BY ..." for a dataset, with its values.
ClaimCondition SelectionStatement(const ClaimChoice& choice);

// The period as picked on the panel (year, month, day of each end).  A single digit
// month or day is read as "0" followed by it.  The years run from 1385 to next year;
// both ends must be real Solar Hijri dates and the start not after the end.
struct PeriodCheck {
  QString from, to;              // "yyyymmdd"
  QString fromSlashed, toSlashed;  // "yyyy/mm/dd"
  QString message;               // Persian, when refused
  int field = -1;                // 0..5: start year, month, day, end year, month, day
  bool ok() const { return message.isEmpty(); }
};
PeriodCheck CheckPeriod(const QString& fromYear, const QString& fromMonth, const QString& fromDay,
                        const QString& toYear, const QString& toMonth, const QString& toDay,
                        const QString& today /* "yyyy/mm/dd" */);

// The years the period and cover-sheet lists offer: first .. next year (of today).
QStringList ClaimYears(int first, const QString& today);

// The refusal of a claim file or cover form for a contract whose pharmacy identification
// code ("CODB") is empty: the insurer cannot match a claim without it, so nothing is
// written, and the sentence says where the manager enters it.  contract may be empty.
QString MissingPharmacyCodeRefusal(const QString& contract);

// Persian and Arabic digits made Latin, then "1" .. "9" → "01" .. "09"; anything else
// unchanged.
QString TwoDigits(const QString& text);

}  // namespace dispensing::claims
