/*
 * Builds a one-line text summary of a prescription and keeps it in a log table shared with other
 * insurers' screens. WriteInsurerSummary reads the owner's items from the database, joins them
 * with the header its caller supplies and stores the result. The log is read and trimmed in the
 * order of "RID", so the rows trimmed are the first ones the viewer lists.
 */
#include "eprescription/insurer/core/log_summary.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "eprescription/insurer/core/portal.h"
#include "eprescription/social_security/core/saved.h"

namespace eprescription::insurer {

namespace {

QString Blanks(int n) { return QString(n, QLatin1Char(' ')); }
QString Rule(int n) { return QString(n, QLatin1Char('-')); }

}  // namespace

// Everything is joined without line breaks; the long runs of dashes alone part the sections. With
// no items the count reads 0 and the text ends at the third rule.
QString InsurerSummaryText(const SummaryHeader& h, const std::vector<SummaryItem>& items) {
  const QString rule = Rule(kSummaryRule);
  QString s = kHealthInsurer + Blanks(16) + rule;
  s += Blanks(1) + QStringLiteral("نام بيمار:") + Blanks(1) + h.firstName + Blanks(2) + h.lastName + Blanks(10) +
       QStringLiteral("کد ملي بيمار:") + Blanks(3) + h.nationalCode + Blanks(11) + QStringLiteral("تاريخ نسخه:") +
       Blanks(2) + h.visitDate + Blanks(4) + QStringLiteral("کد رهگيري:") + Blanks(2) + h.trackingCode + rule;
  s += Blanks(1) + QStringLiteral("نام پزشک:") + Blanks(1) + h.physician + Blanks(6) + QStringLiteral("کد نظامپزشکي:") +
       Blanks(3) + h.councilNumber + Blanks(11) + QStringLiteral("تخصص:") + Blanks(2) + h.speciality + Blanks(11) +
       QStringLiteral("تعداد اقلام در نسخه:") + Blanks(1) + QString::number(items.size()) + Blanks(1) + rule;
  // Each item ends with its own rule, the last one included: name, "   | ", count, " | ",
  // frequency, then 169 dashes.
  const QString itemRule = Rule(kSummaryItemRule);
  for (const SummaryItem& i : items)
    s += i.name + QStringLiteral("   | ") + i.count + QStringLiteral(" | ") + i.frequency + itemRule;
  return s;
}

std::vector<SummaryItem> InsurerSummaryItems(db::Connection& conn, const Owner& owner) {
  // The condition is pasted into the SQL and only the user id is bound, so it must bring no
  // placeholder of its own.
  db::Query q(conn, QStringLiteral("SELECT \"NAME1\", \"NAMBER\", \"b5\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND ") +
                        PrescriptionLineCondition() + QStringLiteral(" ORDER BY \"PRIMAR\""));
  q.add(owner.userId).exec();
  std::vector<SummaryItem> out;
  while (q.next())
    out.push_back({q.value(0).toString(), db::Dataset::displayText(q.value(1)), q.value(2).toString()});
  return out;
}

QString WriteInsurerSummary(db::Connection& conn, const Owner& owner, const SummaryHeader& header) {
  // The items come from the stored rows, so an edit not yet saved does not appear in the summary.
  const QString text = InsurerSummaryText(header, InsurerSummaryItems(conn, owner));
  social_security::WriteSummary(conn, owner, kHealthInsurer, text);
  return text;
}

QString SummaryLogSql() {
  return QStringLiteral("SELECT \"RID\", \"INSURER\", \"WRITTEN\", \"SUMMARY\" FROM \"eprescription_summary\" "
                        "ORDER BY \"RID\"");
}

int TrimSummaryLog(db::Connection& conn) {
  // One statement: the count and the oldest keys are read together with the deletion, so
  // that a second workstation trimming at the same moment finds the same rows gone
  // rather than taking the next fifty.
  db::Query q(conn, QStringLiteral("DELETE FROM \"eprescription_summary\" WHERE \"RID\" IN (SELECT \"RID\" FROM "
                                   "\"eprescription_summary\" ORDER BY \"RID\" LIMIT ?) AND (SELECT COUNT(*) FROM "
                                   "\"eprescription_summary\") > ?"));
  // Bound in the order of the placeholders: the LIMIT first, then the threshold. At 100 rows
  // nothing goes; at 101 the 50 oldest go and 51 stay; at 200 one call still removes only 50.
  q.add(kLogTrimCount).add(kLogTrimAbove).exec();
  // A negative row count is reported as 0, so callers can take the result as a number of rows.
  return std::max(0, q.rowsAffected());
}

}  // namespace eprescription::insurer
