#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "clinic/core/service_documents.h"

// The archive's two reports over the documents its filters list: "گزارش دوره", the
// documents with their totals, and "گزارش ويزيت", the documents counted per operator
// ("OPRATO") with their sums.  Each is a statement with bound values for the report's
// dataset, narrowed exactly as the archive's list.
namespace clinic {

enum class ArchiveReport {
  kPeriod,  // RadioButton2 "گزارش دوره": PP2 rows by date, then number
  kVisits,  // RadioButton1 "گزارش ويزيت": one row per OPRATO with "TEDAD" and the sums
};

struct ArchiveReportStatement {
  QString sql;
  QList<QPair<QString, QVariant>> values;
  QString table;  // the key table for paging, empty for the grouped statement
  QString key;
};
ArchiveReportStatement ArchiveReportSelect(ArchiveReport report, const ArchiveFilter& filter);

// The report's one-row header "PP2PRIN": the pharmacy, today, the range typed (empty when
// it did not narrow the list), the work group and the operator.
QVariantMap ArchiveReportHeader(const QString& pharmacyName, const QString& today, const ArchiveFilter& filter,
                                const QString& operatorText);

}  // namespace clinic
