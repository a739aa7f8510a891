/*
 * Gathers everything a report prints into one ReportData before any drawing. LoadReportData first
 * collects the header rows, from the request, a staging table or the dataset's first row, then the
 * table rows, which it filters and finally negates where the layout asks. Header names are stored
 * in upper case, while row columns keep their source spelling and are compared without regard to
 * case. RecordData afterwards cuts a loaded report into single-record ones. What is missing
 * surfaces as a ReportError with a message for the user.
 */
#include "printing/report_data.h"

#include <QSqlRecord>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/tables.h"
#include "printing/report_request.h"

namespace printing {
namespace {

QVariantMap upperKeys(const QVariantMap& row) {
  QVariantMap out;
  for (auto it = row.cbegin(); it != row.cend(); ++it) out.insert(it.key().toUpper(), it.value());
  return out;
}

// Lets a layout's callbacks read one loaded row by column name; the first matching column wins and
// an unknown one gives a null value. It holds references only, so it must not outlive the column
// list or the row, and is used here as a temporary within one call.
class DataRow : public RowView {
 public:
  DataRow(const QStringList& columns, const QVector<QVariant>& values) : columns_(columns), values_(values) {}
  QVariant value(const QString& column) const override {
    for (int i = 0; i < columns_.size(); ++i)
      if (columns_[i].compare(column, Qt::CaseInsensitive) == 0) return values_.value(i);
    return {};
  }

 private:
  const QStringList& columns_;
  const QVector<QVariant>& values_;
};

bool hasColumn(const QStringList& columns, const QString& name) {
  for (const QString& c : columns)
    if (c.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Whether the table is kept per operator is decided by looking for the owner column among its
// actual columns. If it is there, a negative owner is refused and the query is limited to that
// owner; if not, the owner is ignored. Only the first row returned is used, and no row at all is
// an error, so a report never opens with an empty staging header.
QVariantMap readStagingRow(db::Connection& conn, const QString& table, qint64 owner) {
  const QStringList columns = db::TableColumns(conn, table);
  const QString owned = QString::fromLatin1(db::kOwnerColumn);
  QString sql = QStringLiteral("SELECT * FROM %1").arg(db::Dialect::quote(table));
  const bool perOperator = hasColumn(columns, owned);
  if (perOperator) {
    if (owner < 0)
      throw ReportError(QStringLiteral("کاربري که سربرگ اين گزارش را ثبت کرده مشخص نيست."),
                        QStringLiteral("no owner for the header table %1").arg(table));
    sql += QStringLiteral(" WHERE %1 = ?").arg(db::Dialect::quote(owned));
  }
  db::Query q(conn, sql);
  if (perOperator) q.add(owner);
  q.exec();
  if (!q.next()) throw ReportError(QStringLiteral("سربرگ اين گزارش ثبت نشده است."),
                                QStringLiteral("no header row in %1").arg(table));
  QVariantMap row;
  const QSqlRecord rec = q.raw().record();
  for (int i = 0; i < rec.count(); ++i) row.insert(rec.fieldName(i).toUpper(), q.value(i));
  return row;
}

// Reads by row and column index instead of stepping through the dataset, which leaves the caller's
// current row alone.
void readDataset(db::Dataset& ds, QStringList& columns, QVector<QVector<QVariant>>& rows) {
  columns = ds.fieldNames();
  const int n = ds.recordCount();
  rows.reserve(n);
  for (int r = 0; r < n; ++r) {
    QVector<QVariant> row(columns.size());
    for (int c = 0; c < columns.size(); ++c) row[c] = ds.valueAt(r, c);
    rows.push_back(std::move(row));
  }
}

// Without order columns the rows come in whatever order the database returns them.
void readTable(db::Connection& conn, const QString& table, const QStringList& order, QStringList& columns,
               QVector<QVector<QVariant>>& rows) {
  QString sql = QStringLiteral("SELECT * FROM %1").arg(db::Dialect::quote(table));
  if (!order.isEmpty()) {
    QStringList quoted;
    for (const QString& c : order) quoted << db::Dialect::quote(c);
    sql += QStringLiteral(" ORDER BY ") + quoted.join(QStringLiteral(", "));
  }
  db::Query q(conn, sql);
  q.exec();
  // The names are taken from the result and not from a fetched row, so an empty table still yields
  // its columns.
  const QSqlRecord rec = q.raw().record();
  columns.clear();
  for (int i = 0; i < rec.count(); ++i) columns << rec.fieldName(i);
  while (q.next()) {
    QVector<QVariant> row(columns.size());
    for (int c = 0; c < columns.size(); ++c) row[c] = q.value(c);
    rows.push_back(std::move(row));
  }
}

}  // namespace

QString HeaderKey(const QString& table) { return table.toUpper(); }

// A field's fixed text wins over any stored value. Otherwise an unnamed table means the layout's
// first header table, and a table or column that was not loaded gives a null value, not an error.
QVariant ReportData::headerValue(const ReportLayout& layout, const LayoutField& field) const {
  if (!field.text.isEmpty()) return field.text;
  const QString table = field.table.isEmpty() ? layout.headerTables.value(0) : field.table;
  return headers.value(HeaderKey(table)).value(field.column.toUpper());
}

int ReportData::columnIndex(const QString& column) const {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].compare(column, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant ReportData::value(int row, const QString& column) const {
  const int c = columnIndex(column);
  if (row < 0 || row >= rows.size() || c < 0) return {};
  return rows[row].value(c);
}

ReportData LoadReportData(const ReportLayout& layout, const ReportRequest& request, db::Dataset* dataset,
                          db::Connection* conn) {
  ReportData data;
  const bool needsDataset = layout.rows == RowSource::Dataset || layout.headerFromData;
  // Only a dataset that was handed over but not opened is caught here; a null one is reported
  // further down, with a message for the header or for the rows.
  if (needsDataset && dataset && !dataset->isOpen())
    throw ReportError(QStringLiteral("فهرستي که اين گزارش چاپ مي کند هنوز نمايش داده نشده است؛ نخست فهرست را بياوريد."),
                      QStringLiteral("the dataset of layout %1 is not open").arg(layout.id));

  // Header rows.
  for (const QString& table : layout.headerTables) {
    if (request.hasHeader(table)) {
      data.headers.insert(HeaderKey(table), upperKeys(request.headerRow(table)));
      continue;
    }
    if (!conn) throw ReportError(QStringLiteral("اتصال به بانک اطلاعات براي خواندن سربرگ گزارش برقرار نيست."));
    data.headers.insert(HeaderKey(table), readStagingRow(*conn, table, request.ownerId()));
  }
  if (layout.headerFromData) {
    if (!dataset || dataset->isEmpty())
      throw ReportError(QStringLiteral("سربرگ اين گزارش در اطلاعات داده شده نيست."),
                        QStringLiteral("no header row for layout %1 in the dataset").arg(layout.id));
    QVariantMap row;
    const QStringList names = dataset->fieldNames();
    for (int c = 0; c < names.size(); ++c) row.insert(names[c].toUpper(), dataset->valueAt(0, c));
    // A layout without header tables looks its unnamed fields up under the empty name, which is
    // the key used here.
    data.headers.insert(QString(), row);  // the layout's first header
  }

  // Rows.
  QVector<QVector<QVariant>> rows;
  switch (layout.rows) {
    case RowSource::Dataset:
      if (!dataset)
        throw ReportError(QStringLiteral("اطلاعات اين گزارش به نمايشگر داده نشده است."),
                          QStringLiteral("no dataset handed for layout %1").arg(layout.id));
      readDataset(*dataset, data.columns, rows);
      break;
    case RowSource::Table:
      if (!conn) throw ReportError(QStringLiteral("اتصال به بانک اطلاعات براي خواندن گزارش برقرار نيست."));
      readTable(*conn, layout.rowsTable, layout.rowsOrder, data.columns, rows);
      break;
    case RowSource::None:
      break;
  }
  // The filter runs before any sign is turned, so its conditions see the figures as stored.
  if (layout.rowFilter) {
    for (const auto& row : rows)
      if (layout.rowFilter(DataRow(data.columns, row))) data.rows.push_back(row);
  } else {
    data.rows = std::move(rows);
  }
  if (layout.negatedRow) NegateRows(layout, data);
  return data;
}

// The layout must have a negatedRow when this is called. Running it twice on the same data may
// turn the signs back, so it belongs once, after loading.
void NegateRows(const ReportLayout& layout, ReportData& data) {
  // Only the summed figures of a row (its count, amounts, shares) change sign; a unit
  // price or a stock figure printed beside them stays as it is.
  QVector<int> signedColumns;
  for (const LayoutColumn& c : layout.columns) {
    if ((c.kind != ValueKind::Money && c.kind != ValueKind::Count) || !c.total) continue;
    const int i = data.columnIndex(c.column);
    // A column that the layout shows twice is listed once; otherwise its sign would be turned
    // twice and end up unchanged.
    if (i >= 0 && !signedColumns.contains(i)) signedColumns << i;
  }
  for (auto& row : data.rows) {
    // Decided before any figure of the row changes, since the condition may read the same columns.
    if (!layout.negatedRow(DataRow(data.columns, row))) continue;
    for (int i : signedColumns) {
      if (i >= row.size()) continue;
      QVariant& v = row[i];
      if (v.isNull()) continue;
      // The number as stored (a whole number, or a decimal count as text), its sign turned
      // in its own kind so that no digit is lost.
      switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
          v = -v.toLongLong();
          break;
        case QMetaType::Double:
          v = -v.toDouble();
          break;
        default: {
          const QString t = v.toString().trimmed();
          bool ok = false;
          const double n = t.toDouble(&ok);
          // Text that is no number, or is zero, stays as it is, which avoids a printed "-0". Other
          // text is changed only at its sign: "12.50" becomes "-12.50" and "-3" becomes "3", with
          // the decimals kept.
          if (!ok || n == 0) break;
          v = t.startsWith(u'-') ? t.mid(1) : QStringLiteral("-") + t;
        }
      }
    }
  }
}

// The copied headers keep the other header tables available to the record's fields; only the first
// one is replaced. A row number out of range, or a layout without `record`, leaves the headers as
// loaded.
ReportData RecordData(const ReportLayout& layout, const ReportData& data, int row) {
  ReportData one;
  one.headers = data.headers;
  if (layout.record && row >= 0 && row < data.rows.size())
    one.headers.insert(HeaderKey(layout.headerTables.value(0)), upperKeys(layout.record(DataRow(data.columns, data.rows[row]))));
  return one;
}

}  // namespace printing
