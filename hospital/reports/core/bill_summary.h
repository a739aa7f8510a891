#pragma once
#include <QString>
#include <QVariantMap>
#include <functional>

#include "common/core/sales_lines.h"
#include "dispensing/archive/core/archive_reports.h"
#include "hospital/archive/core/archive_search.h"

namespace db {
class Connection;
}

// The patient's bill summary over the sheets the archive lists, and the stays discharged
// within a period.  Both read the registered tables with bound values and write nothing:
// their figures travel with the report request.
namespace hospital::reports {

using dispensing::archive::ReportPeriod;
using dispensing::archive::ReportStamp;

// The sheet groups of the bill ("AA2"."MARJOO", "TAKNOS"; the sheet kinds "A", "B"); a
// return sheet is the one of common/core/sales_lines.h.
inline const QString& kReturnSheet = common::kReturnSheetKind;
inline const QString kSinglePrescription = QStringLiteral("تک نسخه اي");
// "AA22"."KHAREJ" of a line outside the insurer's coverage.
inline const QString kOutsideCoverage = QStringLiteral("K");
// Drug costs from this amount up are not written in words.
inline constexpr qint64 kBillWordsLimit = 1'000'000'000'000LL;

// One group of sheets: how many, and the sums of their technical fees "HAGHFA", goods
// totals "JAMBAH" and amounts payable "GHABEL", in whole rials.
struct SheetGroup {
  int count = 0;
  qint64 fees = 0;
  qint64 goods = 0;
  qint64 amounts = 0;
};

struct BillSummary {
  enum Status {
    kSummed,
    kSeveralPatients,  // the listed sheets carry more than one record number "P"
  } status = kSummed;

  // Inpatient prescriptions (kind "A") and operating-room sheets (kind "B") that are
  // neither returns nor single prescriptions; return sheets, whatever their group; single
  // prescriptions that are not returns.
  SheetGroup inpatient, theatre, returns, single;
  // The out-of-coverage lines' amounts "SALTOT", each sheet's counted as its amount counts
  // in the total: added for the sheets added, taken off for the returns.
  qint64 outsideCoverage = 0;

  // The first listed sheet by date and time (as the archive sorts: "TARIKS", "SAATSA",
  // "TB", "P", "RNOSHK", "NUMFA") and the last; empty when nothing is listed.
  struct Sheet {
    QString date, time, ward;  // "TARIKS", "SAATSA", "NBKHSH"
    QString stay;              // "COD", the stay's key
    QString record, family, given;  // "P", "NK", "N"
  };
  Sheet first, last;

  // The patient's total cost: inpatient, operating-room and single-prescription amounts
  // less the returns'.
  qint64 total() const { return inpatient.amounts + theatre.amounts + single.amounts - returns.amounts; }
  // The drug cost: the total cost less the out-of-coverage amounts.
  qint64 drugCost() const { return total() - outsideCoverage; }
};

// The summary of the sheets a list statement of the archive selects (every listed sheet,
// whatever its order); kSeveralPatients, with nothing summed, when they do not all carry
// one record number.  An empty list sums to zeros.
BillSummary SumBill(db::Connection& conn, const ArchiveStatement& listed);

// The summary row the bill summary's layout prints ("APRIN5"): counts, sums, total, the
// out-of-coverage sum, the drug cost and its words (asked of inWords only below
// kBillWordsLimit and above 0; "" otherwise), the last sheet's stay; amounts as plain
// digits.
QVariantMap BillSummaryRow(const BillSummary& summary, const QString& operatorKey,
                           const std::function<QString(qint64)>& inWords);
// The summary's header ("APRIN6"): the stamp, and the first sheet's stay, date, time and
// ward with the patient's record number and names.
QVariantMap BillSummaryHeader(const BillSummary& summary, const ReportStamp& stamp);

// The stays whose discharge date "TT" lies within the period, both ends included, in the
// order of their discharge; the columns the discharged patients' layout prints.  Binds
// ":from" and ":to".  An admitted stay ("TT" "-") is never among them.
QString DischargedStaysSql();
// The discharged patients' header ("APRIN7"): the stamp and the period.
QVariantMap DischargedStaysHeader(const ReportStamp& stamp, const ReportPeriod& period);

}  // namespace hospital::reports
