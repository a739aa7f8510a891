/*
 * Reads who the billing operator is and prepares the statements behind the window's lists. The
 * operator and the admission count are fetched at once, while the list statements are returned as
 * text with named values for the caller to run. A marker and its value are added together, so that
 * neither stands without the other.
 */
#include "clinic/core/billing_screen.h"

#include <QStringList>

#include "clinic/core/work_groups.h"
#include "db/connection.h"
#include "db/query.h"

namespace clinic {

std::optional<BillingOperator> BillingOperatorOf(db::Connection& conn, qint64 userId) {
  db::Query q(conn, QStringLiteral("SELECT \"name\", \"family\", \"user_type\" FROM \"u\" WHERE \"id\" = ?"));
  q.add(userId).exec();
  if (!q.next()) return std::nullopt;
  BillingOperator op;
  op.id = userId;
  op.name = q.value(0).toString();
  op.family = q.value(1).toString();
  op.jobCode = q.value(2).toString();
  // Work lines and documents carry this text as their key, so another separator would no longer
  // match the stored ones.
  op.text = op.name + QLatin1Char(' ') + op.family;
  if (const auto row = UserWorkGroupOf(conn, op.family, op.name)) op.workGroup = row->workGroup;
  return op;
}

BillingStatement AdmissionsStatement(const AdmissionsQuery& query) {
  BillingStatement s;
  QStringList where{QStringLiteral("\"TRIKHP\" = :day")};
  s.values.append({QStringLiteral(":day"), query.day});
  // An id that is present but empty still filters, for an empty "medical_id"; leaving it unset is
  // what lists every department.
  if (query.medicalId) {
    where << QStringLiteral("\"medical_id\" = :medical");
    s.values.append({QStringLiteral(":medical"), *query.medicalId});
  }
  if (!query.queueNumber.isEmpty()) {
    // The queue number is a number: a text that is none finds no admission.
    bool ok = false;
    // Emptiness was tested before trimming, so a box of blanks counts as filled, fails to parse
    // and lists nothing. "12" gives NUMBERPZ = 12, while "12a" gives 1 = 0 and binds no value.
    const qint64 number = query.queueNumber.trimmed().toLongLong(&ok);
    where << (ok ? QStringLiteral("\"NUMBERPZ\" = :number") : QStringLiteral("1 = 0"));
    if (ok) s.values.append({QStringLiteral(":number"), number});
  }
  if (!query.booklet.isEmpty()) {
    where << QStringLiteral("\"NUMBARDAFTAR\" = :booklet");
    s.values.append({QStringLiteral(":booklet"), query.booklet});
  }
  // The day condition is there from the start, so the WHERE is never left empty.
  s.sql = QStringLiteral("SELECT * FROM \"PPDARMANGAH\" WHERE %1 ORDER BY \"PRIMAR\"").arg(where.join(QStringLiteral(" AND ")));
  return s;
}

int DepartmentAdmissionCount(db::Connection& conn, const QString& day, const QString& medicalId) {
  return conn
      .scalar(QStringLiteral("SELECT COUNT(*) FROM \"PPDARMANGAH\" WHERE \"TRIKHP\" = ? AND \"medical_id\" = ?"),
              {day, medicalId})
      .toInt();
}

BillingStatement FeeRowsStatement(qint64 admission) {
  return {QStringLiteral("SELECT * FROM \"PDARMANGAH\" WHERE \"PRIMAR\" = :admission ORDER BY \"PRIM\""),
          {{QStringLiteral(":admission"), admission}}};
}

BillingStatement WorkLinesStatement(qint64 operatorId) {
  return {QStringLiteral("SELECT * FROM \"P\" WHERE \"OPRUID\" = :owner ORDER BY \"PRIMAR\""),
          {{QStringLiteral(":owner"), operatorId}}};
}

QString FractionText(int percent) {
  // Multiples of 100 leave here, so the loop below meets a nonzero digit before it could reach the
  // point. Padding to two digits keeps 5 as "0.05", and 90 goes from "0.90" to "0.9".
  if (percent % 100 == 0) return QString::number(percent / 100);
  QString text = QStringLiteral("0.%1").arg(percent, 2, 10, QLatin1Char('0'));
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  return text;
}

}  // namespace clinic
