/*
 * Adds up the till's takings and builds the report of bookings between two dates, for one cashier
 * or for all. Sum does the adding for both, taking customer returns off the net and also giving
 * them separately. ReportWhere supplies the conditions of the report's rows and of its returns
 * sum, so the two cover the same prescriptions. It checks nothing itself: CheckTillReport has to
 * accept a query before it is run.
 */
#include "till/core/till_reports.h"

#include "db/dataset.h"

#include <QRegularExpression>
#include <QStringList>

#include "common/core/sales_lines.h"
#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/filter_conditions.h"
#include "db/query.h"

namespace till {

namespace {

QString Column(const char* name) { return db::Dialect::quote(QLatin1String(name)); }

// The column list and the order are placed in the SQL as given, so they must be fixed texts; the
// order stays empty for sums, which return one row.
TillStatement Select(const db::FilterConditions& w, const QString& what, const QString& order = {},
                     const char* table = "C2") {
  QString sql = QStringLiteral("SELECT %1 FROM %2").arg(what, Column(table)) + w.where();
  if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;
  return {sql, w.values()};
}

// Brings typed dates, times and numbers to the stored form: Persian digits become Latin, and
// blanks and underscores go, so "1403/05/__" becomes "1403/05/".
QString Clean(const QString& typed) {
  QString t = common::LatinDigits(typed).trimmed();
  return t.remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
}

// Two digits in each part make comparing as text the same as comparing times. "08:30:00" passes;
// "8:30:00" and "24:00:00" do not.
bool IsClockTime(const QString& t) {
  static const QRegularExpression re(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d$"));
  return re.match(t).hasMatch();
}

// The prescriptions' count and their payables summed as the till takes them in: a
// customer return's paid back, taken off; then the returns' count and payables alone.
struct TillSums {
  // Returns are counted here too: a sale of 500000 and a return of 100000 give count 2, net
  // 400000, returns 1 and returnsSum 100000.
  qint64 count = 0;
  common::Rials net = 0;
  qint64 returns = 0;
  common::Rials returnsSum = 0;
};

TillSums Sum(db::Connection& conn, const db::FilterConditions& w, const char* table = "C2") {
  common::SalesLinesSql rule;
  // The same condition picks the returns for both their count and their sum, so the two figures
  // cannot disagree.
  const QString isReturn = rule.headerIsReturn(QString());
  // SUM over no rows is NULL in SQL; COALESCE makes it 0, so a day without prescriptions reads as
  // zeros.
  const TillStatement s =
      Select(w, QStringLiteral("COUNT(*), CAST(COALESCE(SUM(%1), 0) AS BIGINT), "
                               "COALESCE(SUM(CASE WHEN %2 THEN 1 ELSE 0 END), 0), "
                               "CAST(COALESCE(SUM(CASE WHEN %2 THEN \"GHABEL\" ELSE 0 END), 0) AS BIGINT)")
                    .arg(rule.signedHeader(QString(), QStringLiteral("GHABEL")), isReturn),
             {}, table);
  db::Query q(conn, s.sql);
  for (const auto& [name, value] : s.binds) q.bind(name, value);
  // The rule's SQL pieces have values of their own, bound besides those of the conditions and
  // before the statement runs.
  rule.bind(q);
  q.exec();
  TillSums r;
  if (q.next()) {
    r.count = q.value(0).toLongLong();
    r.net = q.value(1).toLongLong();
    r.returns = q.value(2).toLongLong();
    r.returnsSum = q.value(3).toLongLong();
  }
  return r;
}

db::FilterConditions ReportWhere(const TillReportQuery& q) {
  db::FilterConditions w;
  w.compare(Column("DRYFT"), QStringLiteral("="), TillReportStatus(q.kind));
  // Dates are compared as text, which follows the calendar only for whole "yyyy/mm/dd" dates; both
  // ends are included.
  w.compare(Column("SANDOGTAREKH"), QStringLiteral(">="), Clean(q.from));
  w.compare(Column("SANDOGTAREKH"), QStringLiteral("<="), Clean(q.to));
  // By dates alone the report covers all cashiers and whole days.
  if (!q.datesOnly) {
    w.compare(Column("SANDOGUID"), QStringLiteral("="), q.cashierId);
    // The hours apply to each day of the range, not from the first day's start to the last day's
    // end: two days with 08:00:00 to 12:00:00 give both mornings.
    if (q.withTime) {
      w.compare(Column("SANDOGSAAT"), QStringLiteral(">="), Clean(q.fromTime));
      w.compare(Column("SANDOGSAAT"), QStringLiteral("<="), Clean(q.toTime));
    }
  }
  return w;
}

}  // namespace

TillTotals ComputeTillTotals(db::Connection& conn, const TillSearchTexts& typed) {
  TillSearchTexts t = typed;
  for (QString* figures : {&t.date, &t.time, &t.number}) *figures = Clean(*figures);
  // Builds fresh conditions for each status. The typed status is not among them; it only decides
  // below which sums are made.
  auto where = [&t](const QString& status) {
    db::FilterConditions w;
    // A whole date is compared exactly (the index serves it); a beginning as a prefix.
    static const QRegularExpression whole(QStringLiteral("^\\d{4}/\\d{2}/\\d{2}$"));
    if (whole.match(t.date).hasMatch()) w.compare(Column("TARIKS"), QStringLiteral("="), t.date);
    else w.prefix(Column("TARIKS"), t.date);
    w.namePrefix(Column("NOEFRO"), t.saleType);
    w.namePrefix(Column("NUMEOP"), t.operatorName);
    w.prefix(Column("SAATSA"), t.time);
    w.namePrefix(Column("NUMEBB"), t.familyName);
    w.namePrefix(Column("NUMEBK"), t.givenName);
    w.prefix(QStringLiteral("CAST(%1 AS VARCHAR(20))").arg(Column("SHOMAR")), t.number);
    w.compare(Column("DRYFT"), QStringLiteral("="), status);
    return w;
  };
  const QString status = t.status.trimmed();
  TillTotals r;
  // An empty status asks for both sums and "$" for the received one alone; any other text gives
  // the waiting one alone. The flags let a caller tell a sum that is zero from one not made.
  r.receivedComputed = status.isEmpty() || status == kReceived;
  r.waitingComputed = status != kReceived;
  if (r.receivedComputed) {
    const TillSums c = Sum(conn, where(kReceived));
    r.receivedCount = c.count;
    r.receivedSum = c.net;
    r.receivedReturns = c.returns;
    r.receivedReturnsSum = c.returnsSum;
    // The deletion log keeps the till status a deleted prescription had.
    const TillSums deleted = Sum(conn, where(kReceived), "ZC2");
    // Deleted prescriptions are kept apart and not taken off the received figures.
    r.deletedCount = deleted.count;
    r.deletedSum = deleted.net;
  }
  if (r.waitingComputed) {
    const TillSums c = Sum(conn, where(kWaiting));
    r.waitingCount = c.count;
    r.waitingSum = c.net;
    r.waitingReturns = c.returns;
    r.waitingReturnsSum = c.returnsSum;
  }
  return r;
}

QString TillReportCode(TillReportKind kind) {
  return kind == TillReportKind::kReceipts ? QStringLiteral("SS") : QStringLiteral("SZ");
}

// The report's code and its status both split on kReceipts, so a new kind would count as non-cash
// in both until given its own case.
QString TillReportStatus(TillReportKind kind) { return kind == TillReportKind::kReceipts ? kReceived : kNonCash; }

// Returns the first objection, or an empty text when the report may run. The order matters: "from"
// and "to" are compared as text only once both are known to be well formed.
QString CheckTillReport(const TillReportQuery& q) {
  if (!common::IsValidShamsiDate(Clean(q.from)) || !common::IsValidShamsiDate(Clean(q.to)))
    return QStringLiteral("از تاريخ و تا تاريخ گزارش را به شکل 1403/05/12 وارد کنيد.");
  if (Clean(q.from) > Clean(q.to)) return QStringLiteral("از تاريخ گزارش بعد از تا تاريخ آن است.");
  if (q.datesOnly) return {};
  // Zero is accepted as a cashier id; a negative one means nobody was chosen.
  if (q.cashierId < 0) return QStringLiteral("صندوقدار را انتخاب کنيد.");
  if (q.withTime && (!IsClockTime(Clean(q.fromTime)) || !IsClockTime(Clean(q.toTime))))
    return QStringLiteral("از ساعت و تا ساعت را به شکل 08:30:00 وارد کنيد.");
  // Hours that run past midnight, such as 22:00:00 to 02:00:00, are refused, since no single time
  // of day could meet both limits.
  if (q.withTime && Clean(q.fromTime) > Clean(q.toTime)) return QStringLiteral("از ساعت بعد از تا ساعت است.");
  return {};
}

TillStatement TillReportStatement(const TillReportQuery& query) {
  return Select(ReportWhere(query), QStringLiteral("*"),
                QStringLiteral("\"SANDOGTAREKH\", \"SANDOGSAAT\", \"NUMFA\""));
}

common::Rials TillReportReturnsSum(db::Connection& conn, const TillReportQuery& query) {
  return Sum(conn, ReportWhere(query)).returnsSum;
}

// Gives the returns sum from an open report's own rows instead of asking the database for it. A
// closed dataset, or one without the sale type or payable column, gives 0.
common::Rials TillReportReturnsOf(db::Dataset& rows) {
  const int kind = rows.fieldIndex(QStringLiteral("NOEFRO")), payable = rows.fieldIndex(QStringLiteral("GHABEL"));
  if (!rows.isOpen() || kind < 0 || payable < 0) return 0;
  common::Rials sum = 0;
  const int n = rows.recordCount();
  for (int r = 0; r < n; ++r)
    if (common::IsCustomerReturn(rows.valueAt(r, kind).toString()))
      sum = common::AddRials(sum, rows.valueAt(r, payable).toLongLong());
  return sum;
}

// TARIKH1 carries the end of the range and TARIKH2 its start. The operator is blank for a report
// by dates alone, which belongs to no single cashier.
QVariantMap TillReportHeader(const TillReportQuery& q, const QString& today, const QString& pharmacyName,
                             common::Rials returnsSum) {
  return {{QStringLiteral("TARIKH"), today},
          {QStringLiteral("TARIKH1"), Clean(q.to)},
          {QStringLiteral("TARIKH2"), Clean(q.from)},
          {QStringLiteral("operator"),
           q.datesOnly ? QString() : (q.cashierFamily + QLatin1Char(' ') + q.cashierName).trimmed()},
          {QStringLiteral("NBE"), pharmacyName},
          {QStringLiteral("MARJOY"), QString::number(returnsSum)}};
}

}  // namespace till
