#include "dispensing/prescription_print.h"

#include "db/dataset.h"
#include "printing/amount_words.h"
#include "printing/report_request.h"
#include "printing/report_service.h"

namespace dispensing {

using namespace dispensing::archive;

QString PayableInWords(const QString& payable) {
  return printing::AmountTextInWords(payable, true).value_or(QString());
}

PrescriptionPrint BuildPrescriptionPrint(const PrintChoice& choice, const PrintOptions& options,
                                         const PrintHeader& header, db::Dataset* lines, db::Connection* conn) {
  printing::ReportRequest request;
  request.header(QStringLiteral("CPRIN1"), header.main).header(QStringLiteral("CPRIN7"), header.amounts);
  if (conn) request.connection(conn);
  PrescriptionPrint out;
  QStringList ids;
  if (choice.text) ids << PrescriptionTextLayout(options.english);
  ids << choice.layouts;
  if (lines && !lines->isOpen()) lines->open();
  for (const QString& id : ids) {
    out.documents << printing::BuildReport(id, request, lines, conn);
  }
  if (choice.viewer) out.viewerLayout = ViewerLayout(options);
  return out;
}

std::optional<RegisteredPrescriptionPrint> LoadRegisteredPrint(db::Connection& conn, qint64 number,
                                                               const PrintOptions& options, PrintButton button,
                                                               PrintContext context) {
  const std::optional<RegisteredPrint> stored = ReadRegisteredPrint(conn, number);
  if (!stored) return std::nullopt;
  RegisteredPrescriptionPrint p;
  if (context.amountInWords.isEmpty())
    context.amountInWords = PayableInWords(stored->columns.value(QStringLiteral("GHABEL")));
  p.header = MakePrintHeader(stored->columns, context, number, stored->sequence);
  p.choice = ChoosePrescriptionPrints(options, stored->saleType, stored->nonInsuredLines, button);
  p.lines = std::make_unique<db::Dataset>(&conn);
  p.lines->setSql(QStringLiteral("SELECT * FROM \"C22\" WHERE \"NUMFA\" = :n ORDER BY \"RADEF\""));
  p.lines->bind(QStringLiteral(":n"), number);
  return p;
}

QString PrintOnPrinter(const QVector<printing::ReportDocument>& documents,
                       const std::function<bool(const printing::ReportDocument&, QString*)>& print) {
  for (const printing::ReportDocument& doc : documents) {
    QString error;
    if (!(print ? print(doc, &error) : printing::PrintOnDefaultPrinter(doc, &error)))
      return error.isEmpty() ? QStringLiteral("چاپ نسخه انجام نشد") : error;
  }
  return {};
}

}  // namespace dispensing
