#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Connection;
}

// What the services billing window reads besides the lines: its operator, and the
// statements of its admissions list and of the fee rows of the current admission.
namespace clinic {

// The logged-in user as the billing window names it: "name family" (the key its work
// lines and documents carry), the two names apart for the fee row, the job code and the
// work group of the user's "pgroh" row (empty when there is none).
struct BillingOperator {
  qint64 id = -1;
  QString name, family;  // u.name, u.family
  QString text;          // name, a blank, family
  QString jobCode;       // u.user_type
  QString workGroup;     // pgroh.grohkari by name = family and nameb = name
};
// Nothing when the user's row is gone.
std::optional<BillingOperator> BillingOperatorOf(db::Connection& conn, qint64 userId);

struct BillingStatement {
  QString sql;
  QList<QPair<QString, QVariant>> values;
};

// Which admissions of a day the list shows, all in key order.
struct AdmissionsQuery {
  QString day;
  std::optional<QString> medicalId;  // nothing: every department's
  QString queueNumber;               // a filled box narrows to that queue number
  QString booklet;                   // a filled box narrows to that booklet number
};
BillingStatement AdmissionsStatement(const AdmissionsQuery& query);
// How many admissions of the day the department has (the dentist's button shows the
// window only when there is one).
int DepartmentAdmissionCount(db::Connection& conn, const QString& day, const QString& medicalId);
// The fee rows of an admission, in key order.
BillingStatement FeeRowsStatement(qint64 admission);
// The operator's work lines, in the order they were added.
BillingStatement WorkLinesStatement(qint64 operatorId);

// The coverage fraction as the fraction box shows it: 90 → "0.9", 100 → "1", 0 → "0",
// 75 → "0.75".
QString FractionText(int percent);

}  // namespace clinic
