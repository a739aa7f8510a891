#pragma once
#include <QHash>
#include <QtGlobal>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <stdexcept>

#include "printing/report_layout.h"

namespace db {
class Connection;
class Dataset;
}  // namespace db

namespace printing {

class ReportRequest;

// What a layout prints: its header rows and its table rows, read when the report opens.
struct ReportData {
  // Header rows by table name; the column names of each row are upper case.
  QHash<QString, QVariantMap> headers;
  QStringList columns;               // the rows' columns, as the source names them
  QVector<QVector<QVariant>> rows;   // in the source's order, after the layout's filter

  // A header value: the field's table (or the layout's first header table), matched
  // without regard to letter case.
  QVariant headerValue(const ReportLayout& layout, const LayoutField& field) const;
  // A row's value by column name, without regard to letter case; null when absent.
  QVariant value(int row, const QString& column) const;
  int columnIndex(const QString& column) const;
};

// Why a report could not be opened, in words for the user.
// The message is the user's, in Persian; the technical detail (which layout, which table)
// goes to the log when the error is made.
class ReportError : public std::runtime_error {
 public:
  explicit ReportError(const QString& message, const QString& detail = {})
      : std::runtime_error((detail.isEmpty() ? message : detail).toStdString()), message_(message) {
    if (!detail.isEmpty()) qWarning("report: %s", qPrintable(detail));
  }
  const QString& message() const { return message_; }

 private:
  QString message_;
};

// Reads a layout's header rows and rows for a request: header rows from the request, or
// else from the staging tables (the owner's row of a table with an owner column, the one
// row of a one-row table), or the handed dataset's first row; table rows from the handed
// dataset (read without moving its current row) or from the layout's own table.  Throws
// ReportError when something the layout needs is missing; database errors come as
// db::DbError.
ReportData LoadReportData(const ReportLayout& layout, const ReportRequest& request, db::Dataset* dataset,
                          db::Connection* conn);
// Turns the sign of the summed amounts and counts (the columns with totals) of the rows
// the layout's negatedRow picks; a unit price keeps its sign (LoadReportData does it for
// every layout that has one).
void NegateRows(const ReportLayout& layout, ReportData& data);

// The key under which a header table's row is kept (case-insensitive table names).
QString HeaderKey(const QString& table);

// A record layout's data for one of the loaded rows: the header rows, and in the first
// header's place the values the layout's `record` gives for that row; no rows.
ReportData RecordData(const ReportLayout& layout, const ReportData& data, int row);

}  // namespace printing
