#include "printing/report_service.h"

#include <QDir>
#include <QPrinter>
#include <QStandardPaths>

#include "common/core/session.h"
#include "db/dataset.h"
#include "db/main_connection.h"
#include "printing/form_positions.h"
#include "printing/report_data.h"

namespace printing {

ReportDocument BuildReport(const ReportLayout& layout, const ReportRequest& request, db::Dataset* dataset,
                           db::Connection* conn) {
  db::Connection* c = request.conn();
  if (!c) c = conn;
  if (!c && dataset) c = dataset->connection();
  if (!c) c = db::MainConnection();
  // A form prints its fields where they are stored for it.
  const ReportLayout placed = layout.isForm() && c ? WithStoredPlaces(layout, *c) : layout;
  const ReportData data = LoadReportData(placed, request, dataset, c);
  RenderOptions options;
  options.fallbackTitle = common::Session().pharmacyName;
  return RenderReport(placed, data, options);
}

ReportDocument BuildReport(const QString& layoutId, const ReportRequest& request, db::Dataset* dataset,
                           db::Connection* conn) {
  const ReportLayout* layout = Reports().find(layoutId);
  if (!layout) throw ReportError(QStringLiteral("قالب گزارش «%1» پيدا نشد.").arg(layoutId));
  return BuildReport(*layout, request, dataset, conn);
}

bool PrintOnDefaultPrinter(const ReportDocument& doc, QString* error) {
  QPrinter printer(QPrinter::HighResolution);
  if (!printer.isValid()) {
    if (error) *error = QStringLiteral("چاپگري براي چاپ گزارش تعريف نشده است.");
    return false;
  }
  return PrintReport(doc, printer, error);
}

QString KeptPrintPath(const QString& fileName) {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString folder = !documents.isEmpty() && QDir().mkpath(documents) ? documents : QDir::tempPath();
  return QDir(folder).filePath(fileName);
}

}  // namespace printing
