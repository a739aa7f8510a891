/*
 * Sums one patient's listed sheets in SQL and lays the figures out as named values for printing.
 * SumBill embeds the archive's list statement as a subquery, reads one row of counts and sums
 * built by SumsSql, then asks EndSheet for the first and the last sheet. The columns of SumsSql
 * and the reads in SumBill match by position alone, so they must change together. The discharged
 * stays at the end stand apart: they supply a statement and header values without running a query.
 */
#include "hospital/reports/core/bill_summary.h"

#include "common/core/sales_lines.h"

#include "db/connection.h"
#include "db/query.h"

namespace hospital::reports {

namespace {

// The listed sheets' numbers as a subquery: the list's statement without its order.
QString ListedNumbers(const ArchiveStatement& listed) {
  QString sql = listed.sql;
  // The last match is cut, so an ORDER BY inside an earlier subquery survives. A statement without
  // one is used whole.
  const int order = sql.lastIndexOf(QLatin1String(" ORDER BY "));
  if (order >= 0) sql.truncate(order);
  return QStringLiteral("SELECT \"NUMFA\" FROM (") + sql + QStringLiteral(") AS \"bill_listed\"");
}

// Needed by each query that embeds the list statement, since its placeholders come along with its
// text.
void BindListed(db::Query& q, const ArchiveStatement& listed) {
  for (const auto& [name, value] : listed.values) q.bind(name, value);
}

qint64 Whole(const QVariant& v) { return v.isNull() ? 0 : v.toLongLong(); }

// Each listed sheet with its group marks, its three amounts and its out-of-coverage
// lines; then the groups' counts and sums over them.  A return sheet is "ret" whatever its
// group, and only a sheet that is no return is "sgl": a sheet's weight in the total is +1
// for a sheet added and -1 for a return, which its out-of-coverage lines take too.
QString SumsSql(const ArchiveStatement& listed, common::SalesLinesSql& rule) {
  // One row per sheet. The lines are summed in a subquery of their own, not joined, because a
  // sheet with three lines would then count its amounts three times. A null "P" becomes '' so that
  // COUNT(DISTINCT) does not skip it. The two-argument arg() fills both marks in one pass, so a
  // "%2" within the list statement is left alone.
  const QString sheets = QStringLiteral(
      "SELECT COALESCE(h.\"P\", '') AS \"p\", h.\"BB\" AS \"bb\", COALESCE(h.\"HAGHFA\", 0) AS \"fee\", "
      "COALESCE(h.\"JAMBAH\", 0) AS \"goods\", COALESCE(h.\"GHABEL\", 0) AS \"amount\", "
      "CASE WHEN %2 THEN 1 ELSE 0 END AS \"ret\", "
      "CASE WHEN h.\"TAKNOS\" = :bill_single AND NOT %2 THEN 1 ELSE 0 END AS \"sgl\", "
      "(SELECT COALESCE(SUM(l.\"SALTOT\"), 0) FROM \"AA22\" l WHERE l.\"NUMFA\" = h.\"NUMFA\" "
      "AND l.\"KHAREJ\" = :bill_outside) AS \"outside\" "
      "FROM \"AA2\" h WHERE h.\"NUMFA\" IN (%1)")
                             .arg(ListedNumbers(listed), rule.sheetIsReturn(QStringLiteral("h")));
  // A second level is needed because "ret" and "sgl" cannot be used in the select that defines
  // them. A sheet of another kind, such as 'C', that is neither a return nor single gets 0 in all
  // four marks and adds nothing to the sums.
  const QString marked = QStringLiteral(
      "SELECT s.*, CASE WHEN s.\"bb\" = 'A' AND s.\"ret\" = 0 AND s.\"sgl\" = 0 THEN 1 ELSE 0 END AS \"inp\", "
      "CASE WHEN s.\"bb\" = 'B' AND s.\"ret\" = 0 AND s.\"sgl\" = 0 THEN 1 ELSE 0 END AS \"thr\" "
      "FROM (%1) AS s")
                             .arg(sheets);
  // PostgreSQL sums BIGINT values as NUMERIC, so the result is cast back to a whole number;
  // COALESCE turns the null sum of no rows into 0.
  const auto sum = [](const char* expr) {
    return QStringLiteral("CAST(COALESCE(SUM(%1), 0) AS BIGINT)").arg(QLatin1String(expr));
  };
  QStringList columns{QStringLiteral("COUNT(DISTINCT t.\"p\")")};
  // The marks are 0 or 1, so multiplying keeps or drops a sheet's amount. In the last term an
  // inpatient sheet with 300 outside coverage and a return with 100 give 300 - 100 = 200.
  for (const char* e : {"t.\"inp\"", "t.\"inp\" * t.\"fee\"", "t.\"inp\" * t.\"goods\"", "t.\"inp\" * t.\"amount\"",
                        "t.\"thr\"", "t.\"thr\" * t.\"fee\"", "t.\"thr\" * t.\"goods\"", "t.\"thr\" * t.\"amount\"",
                        "t.\"ret\"", "t.\"ret\" * t.\"amount\"", "t.\"sgl\"", "t.\"sgl\" * t.\"amount\"",
                        "(t.\"inp\" + t.\"thr\" + t.\"sgl\" - t.\"ret\") * t.\"outside\""})
    columns << sum(e);
  return QStringLiteral("SELECT %1 FROM (%2) AS t").arg(columns.join(QStringLiteral(", ")), marked);
}

// The first (or last) listed sheet in the archive's date and time order.
BillSummary::Sheet EndSheet(db::Connection& conn, const ArchiveStatement& listed, bool last) {
  // DESC goes on every column, not just the first, so ties are also broken in reverse and the last
  // sheet is the true end of the same order. With a single listed sheet both calls find that one.
  QStringList order;
  for (const char* c : {"TARIKS", "SAATSA", "TB", "P", "RNOSHK", "NUMFA"})
    order << QStringLiteral("\"%1\"%2").arg(QLatin1String(c), last ? QStringLiteral(" DESC") : QString());
  db::Query q(conn, QStringLiteral("SELECT \"TARIKS\", \"SAATSA\", \"NBKHSH\", \"COD\", \"P\", \"NK\", \"N\" FROM \"AA2\" "
                                   "WHERE \"NUMFA\" IN (%1) ORDER BY %2 LIMIT 1")
                        .arg(ListedNumbers(listed), order.join(QStringLiteral(", "))));
  BindListed(q, listed);
  q.exec();
  BillSummary::Sheet s;
  if (!q.next()) return s;
  s.date = q.value(0).toString();
  s.time = q.value(1).toString();
  s.ward = q.value(2).toString();
  // A null key stays empty text; converted as a number it would read "0".
  s.stay = q.value(3).isNull() ? QString() : QString::number(q.value(3).toLongLong());
  s.record = q.value(4).toString();
  s.family = q.value(5).toString();
  s.given = q.value(6).toString();
  return s;
}

// No digit grouping, whatever the locale: 1234567 gives "1234567".
QString Digits(qint64 v) { return QString::number(v); }

}  // namespace

BillSummary SumBill(db::Connection& conn, const ArchiveStatement& listed) {
  BillSummary b;
  common::SalesLinesSql rule;
  db::Query q(conn, SumsSql(listed, rule));
  // The rule object that wrote its conditions into the statement also binds their values, so it
  // must be the same one and SumsSql must run first.
  rule.bind(q);
  q.bind(QStringLiteral(":bill_single"), kSinglePrescription)
      .bind(QStringLiteral(":bill_outside"), kOutsideCoverage);
  BindListed(q, listed);
  q.exec();
  if (!q.next()) return b;
  // "p" is never null, so 0 here means that no sheet was found.
  const qint64 patients = q.value(0).toLongLong();
  if (patients > 1) {
    b.status = BillSummary::kSeveralPatients;
    return b;
  }
  // Column 0 is the patient count. Each take() moves one column on: 1 to 4 inpatient, 5 to 8
  // theatre, 9 and 10 returns, 11 and 12 single, 13 outside coverage. Reordering these reads would
  // shift the figures without an error.
  int i = 1;
  const auto take = [&] { return Whole(q.value(i++)); };
  for (SheetGroup* g : {&b.inpatient, &b.theatre}) {
    g->count = int(take());
    g->fees = take();
    g->goods = take();
    g->amounts = take();
  }
  // These two groups have only a count and an amount in the statement; their fees and goods stay
  // 0.
  for (SheetGroup* g : {&b.returns, &b.single}) {
    g->count = int(take());
    g->amounts = take();
  }
  b.outsideCoverage = take();
  if (patients == 0) return b;  // nothing listed
  b.first = EndSheet(conn, listed, false);
  b.last = EndSheet(conn, listed, true);
  return b;
}

QVariantMap BillSummaryRow(const BillSummary& s, const QString& operatorKey,
                           const std::function<QString(qint64)>& inWords) {
  const qint64 drugCost = s.drugCost();
  // The cost can be negative: amounts of 300 less returns of 500 give -200, printed as digits with
  // the words left empty. An empty inWords is tested before it is called.
  const QString words = drugCost > 0 && drugCost < kBillWordsLimit && inWords ? inWords(drugCost) : QString();
  return {{QStringLiteral("OPRATO"), operatorKey},
          {QStringLiteral("TADY"), Digits(s.inpatient.count)},
          {QStringLiteral("TAMAL"), Digits(s.theatre.count)},
          {QStringLiteral("TMARJO"), Digits(s.returns.count)},
          {QStringLiteral("TTAK"), Digits(s.single.count)},
          {QStringLiteral("BHAGHF"), Digits(s.inpatient.fees)},
          {QStringLiteral("BNOS"), Digits(s.inpatient.goods)},
          {QStringLiteral("BTNOS"), Digits(s.inpatient.amounts)},
          {QStringLiteral("BTAREF"), Digits(s.theatre.fees)},
          {QStringLiteral("BOTAGH"), Digits(s.theatre.goods)},
          {QStringLiteral("BTOTAG"), Digits(s.theatre.amounts)},
          {QStringLiteral("BTMARJ"), Digits(s.returns.amounts)},
          {QStringLiteral("BTAK"), Digits(s.single.amounts)},
          {QStringLiteral("TOTAL"), Digits(s.total())},
          {QStringLiteral("BKHARE"), Digits(s.outsideCoverage)},
          {QStringLiteral("BHZEND"), Digits(drugCost)},
          {QStringLiteral("BHZENF"), words},
          {QStringLiteral("COD"), s.last.stay}};
}

QVariantMap BillSummaryHeader(const BillSummary& s, const ReportStamp& stamp) {
  // "COD" is the first sheet's stay here but the last sheet's in BillSummaryRow, so the two differ
  // when the list spans two stays.
  return {{QStringLiteral("TARIKG"), stamp.date},       {QStringLiteral("NBE"), stamp.pharmacyName},
          {QStringLiteral("OPRATO"), stamp.operatorName}, {QStringLiteral("COD"), s.first.stay},
          {QStringLiteral("TARIKS"), s.first.date},     {QStringLiteral("SAATAS"), s.first.time},
          {QStringLiteral("NBKHSH"), s.first.ward},     {QStringLiteral("P"), s.first.record},
          {QStringLiteral("NK"), s.first.family},       {QStringLiteral("N"), s.first.given}};
}

QString DischargedStaysSql() {
  // The dates compare as text, which follows the calendar only when they are of fixed width with
  // the year first. The test against '-' is separate because an empty :from would not keep that
  // mark out.
  return QStringLiteral(
      "SELECT \"R\", \"COD\", \"NK\", \"N\", \"P\", \"T\", \"PZ\", \"NB\", \"TB\", \"SB\", \"B\", \"TT\", \"ST\", "
      "\"NP\", \"STAR\", \"TOTAL\" FROM \"A\" WHERE \"TT\" >= :from AND \"TT\" <= :to AND \"TT\" <> '-' "
      "ORDER BY \"TT\", \"ST\", \"COD\"");
}

// The period is shown as given, so the caller should bind the same one to the statement.
QVariantMap DischargedStaysHeader(const ReportStamp& stamp, const ReportPeriod& period) {
  return {{QStringLiteral("TARHKG"), stamp.date},
          {QStringLiteral("NBE"), stamp.pharmacyName},
          {QStringLiteral("OPRATO"), stamp.operatorName},
          {QStringLiteral("TARHK1"), period.from},
          {QStringLiteral("TARHK2"), period.to}};
}

}  // namespace hospital::reports
