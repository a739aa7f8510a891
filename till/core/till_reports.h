#pragma once
#include <QString>
#include <QVariantMap>

#include "common/core/money.h"
#include "till/core/till_list.h"

namespace db {
class Connection;
class Dataset;
}

// The till's figures over its registered prescriptions ("C2"): the totals of received
// and waiting prescriptions under the list's search fields, and the two reports of one
// cashier's (or everybody's) bookings in a period, the cash receipts and the non-cash
// receipts, each with the sum of the customer returns among the rows it lists.
namespace till {

// " محاسبه": counts and sums of payables under the search fields (the status and amount
// fields aside).  The status field decides which are computed: "$" the received ones,
// empty both, any other text the waiting ones.  Non-cash prescriptions are never counted.
// A sum is what the till takes in: a customer return's payable, paid back, is taken off
// (common/core/sales_lines.h), as the till's prints take it off; the returns' count and
// payables go beside it.
struct TillTotals {
  bool receivedComputed = false;
  qint64 receivedCount = 0;            // every prescription, the returns among them
  common::Rials receivedSum = 0;       // the sales' payables less the returns'
  qint64 receivedReturns = 0;          // the customer returns among them
  common::Rials receivedReturnsSum = 0;  // their payables
  // Received and then deleted (the deletion log "ZC2", under the same fields): a figure
  // of its own beside the received ones, which count only what is still registered.
  qint64 deletedCount = 0;
  common::Rials deletedSum = 0;  // summed as the received sum is
  bool waitingComputed = false;
  qint64 waitingCount = 0;
  common::Rials waitingSum = 0;
  qint64 waitingReturns = 0;
  common::Rials waitingReturnsSum = 0;
};
TillTotals ComputeTillTotals(db::Connection& conn, const TillSearchTexts& texts);

enum class TillReportKind { kReceipts, kNonCash };

// The report panel as the cashier left it.
struct TillReportQuery {
  TillReportKind kind = TillReportKind::kReceipts;
  QString from, to;                 // "yyyy/mm/dd", the till action's date
  bool datesOnly = false;           // "گزارش دربازه فقط تاريخ": every cashier
  bool withTime = false;            // "گزارش باساعت ثبت": the time window applies
  QString fromTime, toTime;         // "hh:mm:ss"
  qint64 cashierId = -1;            // the cashier's user id, as the till stamps it
  QString cashierName, cashierFamily;  // for the header
};

// The report's code for the viewer ("SS" receipts, "SZ" non-cash) and its status.
QString TillReportCode(TillReportKind kind);
QString TillReportStatus(TillReportKind kind);

// Why the panel's values make no report (dates, times, no cashier), or empty.
QString CheckTillReport(const TillReportQuery& query);

// The prescriptions the report lists: the report's status, the till action's date in the
// range (and time in the window when asked), the chosen cashier unless every cashier.
TillStatement TillReportStatement(const TillReportQuery& query);
// The sum of the payables of the customer returns among exactly those rows (0 when none).
common::Rials TillReportReturnsSum(db::Connection& conn, const TillReportQuery& query);
// The same sum over the rows a report has read (TillReportStatement), so that the
// header printed beside them is summed from them and never from a later read.
common::Rials TillReportReturnsOf(db::Dataset& rows);

// The header the report prints, handed to the viewer with the request (never through a
// table shared by the workstations).
QVariantMap TillReportHeader(const TillReportQuery& query, const QString& today, const QString& pharmacyName,
                             common::Rials returnsSum);

}  // namespace till
