#pragma once
#include <QString>
#include <QVariant>
#include <QVector>

#include "dispensing/claims/core/claim_selection.h"

namespace db {
class Connection;
}

// The month's list of a contract's prescriptions ("ارسال نسخ به اکسل"): one row per
// prescription the claims' selection takes, with the patient, the three dearest lines,
// the physician, the dates and the amount payable.  The rows go straight to the
// workbook; no table is shared with other workstations on the way.
namespace dispensing::claims {

inline const QString kMonthlyListWorkbook = QStringLiteral("ليست ماهيانه");

struct MonthlyListColumn {
  QString caption;  // the column's name, as the insurers' lists head it
  bool number = false;
};
const QVector<MonthlyListColumn>& MonthlyListColumns();

// The rows, in the claims' order (visit date, number); with the admission choice the
// visit date, then the patient's first and family name, then the number.  The period is
// always the visit date's: the admission choice only orders this list.
QVector<QVector<QVariant>> MonthlyListRows(db::Connection& conn, const ClaimChoice& choice);

}  // namespace dispensing::claims
