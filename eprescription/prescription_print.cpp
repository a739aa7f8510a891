/*
 * Builds a prescription report from the operator's lines and staging row, prints it, and gathers
 * any failure into one text for the operator.
 */
#include "eprescription/prescription_print.h"

#include "common/message_window.h"
#include "db/dataset.h"
#include "printing/report_data.h"
#include "printing/report_request.h"
#include "printing/report_service.h"

namespace eprescription {

void PrintPrescriptionForm(QWidget* caller, db::Connection* conn, qint64 owner, const QString& layoutId,
                           const QString& linesSql, const std::function<void()>& stage, const PrintDocument& print) {
  QString error;
  const bool ran = common::Guarded(caller, [&] {
    try {
      db::Dataset lines(conn);
      lines.setSql(linesSql);
      lines.bind(QStringLiteral(":owner"), owner);
      // The lines are read before stage runs, so linesSql must not depend on the staging row.
      lines.open();
      stage();
      printing::ReportRequest request;
      request.owner(owner).connection(conn);
      const printing::ReportDocument doc = printing::BuildReport(layoutId, request, &lines, conn);
      const bool printed = print ? print(doc, &error) : printing::PrintOnDefaultPrinter(doc, &error);
      // A printer may fail without giving a reason; this text keeps that from passing silently.
      if (!printed && error.isEmpty()) error = QStringLiteral("چاپ انجام نشد.");
    } catch (const printing::ReportError& e) {
      error = e.message();
    }
  });
  // Shown only when the guard reports a full run.
  if (ran && !error.isEmpty()) common::ShowMessage(caller, error);
}

}  // namespace eprescription
