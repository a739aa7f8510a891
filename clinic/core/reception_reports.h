#pragma once
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <vector>

#include "clinic/core/admissions.h"
#include "clinic/core/referrals.h"

namespace db {
class Connection;
}

// The reception's reports panel: the period's selections of admissions (by physician, by
// patient, all visits, the amounts received, one physician and insurer, the admission
// costs), the pharmacy's cost list over the registered prescriptions "C2", the sixteen
// report choices with the layout each prints, and the print header "PPRIN1" handed with
// the request.  Every typed value is bound; a typed name is matched as written, "%" and
// "_" included.
namespace clinic {

// The panel's eight loadings, by the button that runs each.
enum class ReportSelection {
  kByPhysician,     // Button2: one physician (Edit13, Edit23), by key
  kByPatient,       // Button4: first name, family name and booklet beginning with Edit6, Edit7, Edit5
  kVisitCounts,     // Button5: every admission of the period
  kReceived,        // Button6: the period without the insurer "شرکت vov..."
  kPhysicians,      // Button11: every admission of the period
  kOnePhysician,    // Button32: one physician and one insurer (Edit28)
  kAdmissionCosts,  // Button38: every admission of the period
  kPharmacyCosts,   // Button39: the registered prescriptions "C2" of the period
};

// What a selection reads from the panel and the entry fields.  The dates must have
// passed CheckReportPeriod.
struct ReportFilter {
  QString from, to;                                 // MaskEdit2, MaskEdit1 "yyyy/mm/dd"
  QString physicianFirst, physicianLast, insurer;   // Edit13, Edit23, Edit28
  QString patientFirst, patientLast, booklet;       // Edit6, Edit7, Edit5
};

// A selection as a statement with named placeholders and their values; ordered by the key
// of its table, so that a dataset can read it a page at a time.
struct ReportStatement {
  QString sql;
  QVector<QPair<QString, QVariant>> values;
  QString table;  // "PPDARMANGAH" or "C2"
  QString key;    // "PRIMAR"
};
// `columns` is the select list ("*" for the layouts).
ReportStatement SelectionStatement(ReportSelection selection, const ReportFilter& filter,
                                   const QString& columns = QStringLiteral("*"));

// The admissions of a selection as the day list shows them (not for the pharmacy costs).
std::vector<Admission> SelectedAdmissions(db::Connection& conn, ReportSelection selection, const ReportFilter& filter);
// How many prescriptions the pharmacy cost list of the period holds.
qint64 PharmacyCostCount(db::Connection& conn, const ReportFilter& filter);

// The report dates: two real days, the first not after the last; otherwise a Persian
// message and the field to focus (0 the from date, 1 the to date).
inline LetterRange CheckReportPeriod(const QString& fromText, const QString& toText) {
  return CheckLetterRange(fromText, toText);
}

// One of the sixteen report choices, in the order the viewer tests them.
struct ReportChoice {
  QString radio;              // "RadioButton1"
  QString caption;            // the radio button's own caption (empty: it lies at its button)
  ReportSelection selection;  // the loading "گزارش" runs first
  QString layout;             // "P/DARNANGH2"
  QString dataset;            // "Form97.ADOQuery7" or, for the pharmacy costs, "Form97.ADOQuery27"
};
const std::vector<ReportChoice>& ReportChoices();

// The one-row header "PPRIN1" of a report: the pharmacy, today, the period, the operator.
QVariantMap ReceptionReportHeader(const QString& pharmacyName, const QString& today, const QString& from,
                                  const QString& to, const QString& operatorText);

}  // namespace clinic
