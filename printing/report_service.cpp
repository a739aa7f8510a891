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
  if (!placed.record) return RenderReport(placed, data, options);

  // A record layout: each row laid out alone from a page of its own, the pages numbered
  // through the whole report.
  ReportLayout alone = placed;
  alone.record = nullptr;
  alone.columns.clear();
  alone.rows = RowSource::None;  // the fields alone, a line each, in the larger type
  ReportDocument doc;
  for (int r = 0; r < data.rows.size(); ++r) {
    ReportDocument one = RenderReport(alone, RecordData(placed, data, r), options);
    if (r == 0) {
      doc = one;
      doc.pages.clear();
    }
    doc.pages += one.pages;
  }
  if (data.rows.isEmpty()) doc = RenderReport(alone, RecordData(placed, data, -1), options);
  doc.rowCount = int(data.rows.size());
  const int n = int(doc.pages.size());
  for (int p = 0; p < n; ++p)
    for (ReportText& t : doc.pages[p].texts)
      if (t.role == ReportText::Footer) t.text = ReportWord(placed.language, "page").arg(p + 1).arg(n);
  return doc;
}

ReportDocument BuildReport(const QString& layoutId, const ReportRequest& request, db::Dataset* dataset,
                           db::Connection* conn) {
  const ReportLayout* layout = Reports().find(layoutId);
  if (!layout)
    throw ReportError(QStringLiteral("قالب اين گزارش در برنامه نيست."), QStringLiteral("layout %1 not found").arg(layoutId));
  return BuildReport(*layout, request, dataset, conn);
}

namespace {
// Without any printer Qt's printer still reads as valid, writing a PDF file it has no
// name for: that is no printer either.
bool IsAPrinter(const QPrinter& printer) {
  return printer.isValid() && printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty();
}
}  // namespace

bool HasDefaultPrinter() {
  QPrinter printer(QPrinter::HighResolution);
  return IsAPrinter(printer);
}

bool PrintOnDefaultPrinter(const ReportDocument& doc, QString* error) {
  QPrinter printer(QPrinter::HighResolution);
  if (!IsAPrinter(printer)) {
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
