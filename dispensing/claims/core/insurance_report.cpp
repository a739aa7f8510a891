/*
 * Numbers a contract's selected prescriptions with the report page they fall on, and builds the
 * code and header values that go with the report. The numbering reads the selection in its fixed
 * order, cuts it into runs that share a page by ReportPageOf, and updates one run at a time inside
 * one transaction. The code and header functions work on their arguments alone and touch no
 * database.
 */
#include "dispensing/claims/core/insurance_report.h"

#include <QStringList>
#include <vector>

#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"
#include "dispensing/header/core/header_texts.h"

namespace dispensing::claims {

int ReportPageOf(int position) { return 1 + position / 36; }

PagesOutcome NumberReportPages(db::Connection& conn, const ClaimChoice& choice,
                               const std::function<void(int page)>& afterPage) {
  db::Transaction tx(conn);
  const ClaimCondition c = SelectionCondition(choice);
  // The order decides the page, so another ORDER BY would move prescriptions to other pages.
  db::Query q(conn, QStringLiteral("SELECT \"NUMFA\" FROM \"C2\" WHERE %1 ORDER BY %2%3")
                        .arg(c.where, SelectionOrder(), conn.dialect().lockRowsSuffix()));
  for (auto it = c.values.begin(); it != c.values.end(); ++it) q.bind(it.key(), it.value());
  q.exec();
  std::vector<qint64> numbers;
  while (q.next()) numbers.push_back(q.value(0).toLongLong());

  PagesOutcome out;
  out.prescriptions = static_cast<int>(numbers.size());
  // One statement per page.
  std::size_t i = 0;
  while (i < numbers.size()) {
    const int page = ReportPageOf(static_cast<int>(i) + 1);
    QStringList marks;
    // The page is bound first because SET stands before the IN list; one number per question mark
    // follows.
    QVariantList values{QString::number(page)};
    // i counts from 0 and positions from 1, hence the + 1. With 80 prescriptions the runs are 35,
    // 36 and 9 long, so three updates are made; an empty selection makes none.
    while (i < numbers.size() && ReportPageOf(static_cast<int>(i) + 1) == page) {
      marks << QStringLiteral("?");
      values << numbers[i];
      ++i;
    }
    conn.exec(QStringLiteral("UPDATE \"C2\" SET \"SHSAFE\" = ? WHERE \"NUMFA\" IN (%1)").arg(marks.join(QLatin1Char(','))),
              values);
    out.pages = page;
    if (afterPage) afterPage(page);
  }
  tx.commit();
  return out;
}

QString InsuranceReportCode(const QString& feePayer, bool veteransFee, const QString& previous) {
  if (veteransFee) return QStringLiteral("E");
  if (feePayer == header::payer::kInsured) return QStringLiteral("A");
  if (feePayer == header::payer::kOrganisation) return QStringLiteral("B");
  if (feePayer == header::payer::kShared) return QStringLiteral("C");
  return previous;
}

QVariantMap InsuranceReportHeader(const QString& fromSlashed, const QString& toSlashed, const QString& printDate,
                                  const QString& pharmacyName, const QString& operatorName, const QString& contract) {
  return {{QStringLiteral("TARKH1"), fromSlashed}, {QStringLiteral("TARKH2"), toSlashed},
          {QStringLiteral("TARIKG"), printDate},   {QStringLiteral("NBE"), pharmacyName},
          {QStringLiteral("OPRATO"), operatorName}, {QStringLiteral("NOF"), contract}};
}

}  // namespace dispensing::claims
