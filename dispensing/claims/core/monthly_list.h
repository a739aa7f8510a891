#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "dispensing/claims/core/claim_selection.h"

namespace db {
class Connection;
}

// The monthly list of a contract's prescriptions for a period, written to a workbook:
// one row per prescription of the claim selection, with the patient, the three dearest
// lines, the physician, the dates and the payable.  The rows are read for the caller
// alone and go straight into the workbook; no table is written.
namespace dispensing::claims {

inline const QString kMonthlyListName = QStringLiteral("ليست ماهيانه");

// The columns, by the names the list has always carried: "COD5" the row's number, "A1"
// the patient (first name, a blank, family name), "A2" the insured number's first ten
// characters, "A4" the sale type, "A5"/"B1", "A7"/"B2", "A8"/"B3" name and count of the
// three dearest lines (by line total), "A10" the physician, "A11" the visit date, "A12"
// the payable, "A14" the registration date's eight digits followed by the time.
const QStringList& MonthlyListColumns();

// The rows in the claim's order (visit date and number, or with the admission choice the
// registration date); a prescription with fewer than three lines leaves the rest empty.
QVector<QVector<QVariant>> MonthlyListRows(db::Connection& conn, const ClaimChoice& choice);

}  // namespace dispensing::claims
