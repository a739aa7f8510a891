#pragma once
#include <QString>
#include <QVariantMap>
#include <functional>

#include "dispensing/claims/core/claim_selection.h"

namespace db {
class Connection;
}

// The insurance report of a contract: page numbers on the selected prescriptions and
// the values of its header.
namespace dispensing::claims {

// The page of the n-th prescription (from 1) of the selection: the first page holds 35,
// every later page 36 (the 36th opens page 2, the 72nd page 3).
int ReportPageOf(int position);

struct PagesOutcome {
  int prescriptions = 0;
  int pages = 0;
};

// Writes every selected prescription's page into "C2"."SHSAFE", all in one transaction
// (nothing else of the prescription changes).  afterPage, for tests, runs after each
// page is written.
PagesOutcome NumberReportPages(db::Connection& conn, const ClaimChoice& choice,
                               const std::function<void(int page)>& afterPage = {});

// The report code of the layout: "A" fee paid by the insured, "B" by the organisation,
// "C" shared, "E" with the veterans' fee option (whatever the payer); another payer
// keeps the previous code.
QString InsuranceReportCode(const QString& feePayer, bool veteransFee, const QString& previous);

// The report's header values ("CPRIN4" columns), handed over with the report request.
QVariantMap InsuranceReportHeader(const QString& fromSlashed, const QString& toSlashed, const QString& printDate,
                                  const QString& pharmacyName, const QString& operatorName, const QString& contract);

}  // namespace dispensing::claims
