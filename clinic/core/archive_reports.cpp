/*
 * Turns one archive filter into a report's SQL with its bound values, and into the header printed
 * above it; nothing here runs a query. The conditions come from a single helper, so both reports
 * list the same documents. Whether the dates count is settled by one shared test, which the header
 * uses as well as the statement.
 */
#include "clinic/core/archive_reports.h"

#include "common/core/money.h"
#include "db/dialect.h"
#include "db/filter_conditions.h"

namespace clinic {

namespace {

QString q(const char* column) { return db::Dialect::quote(QLatin1String(column)); }

// A box holding just blanks trims to nothing and counts as empty, so a stray space does not switch
// the date range on.
QString Day(const QString& typed) { return common::LatinDigits(typed.trimmed()); }
bool HasRange(const ArchiveFilter& f) { return !Day(f.from).isEmpty() && !Day(f.to).isEmpty(); }

// The archive's conditions: the department's work group exactly, each other filled box a
// prefix of its column, names in either form of their letters, the date range only with
// both ends.
db::FilterConditions Conditions(const ArchiveFilter& f) {
  db::FilterConditions w;
  w.compare(q("grohcar"), QStringLiteral("="), f.workGroup);
  w.namePrefix(q("NAMEBEMAR"), f.firstName);
  w.namePrefix(q("NAMEBEMARB"), f.lastName);
  w.prefix(q("NUMBARDAFTAR"), f.booklet);
  w.prefix(q("NOF"), f.saleType);
  w.prefix(q("CODMLI"), f.nationalCode);
  if (HasRange(f)) {
    // Both ends are included: the same day typed in both boxes gives that day's documents.
    w.compare(q("TARIKH"), QStringLiteral(">="), Day(f.from));
    w.compare(q("TARIKH"), QStringLiteral("<="), Day(f.to));
  }
  return w;
}

}  // namespace

ArchiveReportStatement ArchiveReportSelect(ArchiveReport report, const ArchiveFilter& filter) {
  const db::FilterConditions w = Conditions(filter);
  ArchiveReportStatement s;
  // Set before the branch, because either statement embeds these conditions and needs their
  // values.
  s.values = w.values();
  if (report == ArchiveReport::kPeriod) {
    s.sql = QStringLiteral("SELECT * FROM \"PP2\"%1 ORDER BY \"TARIKH\", \"SHOMAR\"").arg(w.where());
    s.table = QStringLiteral("PP2");
    s.key = QStringLiteral("PRIMAR");
    return s;
  }
  // One row stands for many documents, so there is no key to page by. SUM passes over NULL
  // amounts, and an operator whose amounts are all NULL gets NULL, not 0.
  s.sql = QStringLiteral(
              "SELECT \"OPRATO\", COUNT(*) AS \"TEDAD\", SUM(\"BAHAKOL\") AS \"BAHAKOL\", "
              "SUM(\"SAHMSAZMAN\") AS \"SAHMSAZMAN\", SUM(\"SAHMBEMHSHODE\") AS \"SAHMBEMHSHODE\", "
              "SUM(\"BAHAAZAD\") AS \"BAHAAZAD\", SUM(\"AKHTELAF\") AS \"AKHTELAF\", SUM(\"PARDAKHT\") AS \"PARDAKHT\" "
              "FROM \"PP2\"%1 GROUP BY \"OPRATO\" ORDER BY \"OPRATO\"")
              .arg(w.where());
  return s;
}

QVariantMap ArchiveReportHeader(const QString& pharmacyName, const QString& today, const ArchiveFilter& filter,
                                const QString& operatorText) {
  // With a single end typed, that end is blanked too, since it narrowed nothing.
  const bool range = HasRange(filter);
  return {{QStringLiteral("NBE"), pharmacyName},
          {QStringLiteral("TAREKHP"), today},
          {QStringLiteral("TAREKH1"), range ? Day(filter.from) : QString()},
          {QStringLiteral("TAREKH2"), range ? Day(filter.to) : QString()},
          {QStringLiteral("GROHCAR"), filter.workGroup},
          {QStringLiteral("OPERATOR"), operatorText}};
}

}  // namespace clinic
