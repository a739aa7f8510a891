/*
 * Turns a prescription into report documents and sends them to a printer or, without one, into PDF
 * files. For a registered prescription, LoadRegisteredPrint gathers header, choice and lines;
 * BuildPrescriptionPrint lays them out, and PrintOnPrinter sends the result. A missing
 * prescription comes back as nullopt, and a failed print as text in PrintOutcome.
 */
#include "dispensing/prescription_print.h"

#include "common/screen_conventions.h"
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
  // One request serves every layout, so all the documents carry the same two header texts.
  request.header(QStringLiteral("CPRIN1"), header.main).header(QStringLiteral("CPRIN7"), header.amounts);
  if (conn) request.connection(conn);
  PrescriptionPrint out;
  QStringList ids;
  if (choice.text) ids << PrescriptionTextLayout(options.english);
  ids << choice.layouts;
  // Opened once for all layouts and left open. A dataset from LoadRegisteredPrint arrives closed
  // and is opened here.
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
  // Words supplied by the caller win; otherwise they are made from the stored payable. The context
  // is a by-value copy, so the caller's own stays as it was.
  if (context.amountInWords.isEmpty())
    context.amountInWords = PayableInWords(stored->columns.value(QStringLiteral("GHABEL")));
  p.header = MakePrintHeader(stored->columns, context, number, stored->sequence);
  p.choice = ChoosePrescriptionPrints(options, stored->saleType, stored->nonInsuredLines, button);
  // Built on conn but not opened here, so conn must outlive the returned print.
  p.lines = std::make_unique<db::Dataset>(&conn);
  p.lines->setSql(QStringLiteral("SELECT * FROM \"C22\" WHERE \"NUMFA\" = :n ORDER BY \"RADEF\""));
  p.lines->bind(QStringLiteral(":n"), number);
  return p;
}

PrintOutcome PrintOnPrinter(const QVector<printing::ReportDocument>& documents,
                            const std::function<bool(const printing::ReportDocument&, QString*)>& print,
                            const QString& keptStem) {
  PrintOutcome out;
  // A given print function takes precedence: the default printer is then not even looked up, and
  // no files are kept.
  const bool keep = !print && !documents.isEmpty() && !printing::HasDefaultPrinter();
  for (const printing::ReportDocument& doc : documents) {
    QString error;
    if (keep) {
      // Only the part of the layout id after its last slash enters the name: stem "prescription"
      // and id "a/b" give "prescription-b.pdf".
      const QString path =
          printing::KeptPrintPath(QStringLiteral("%1-%2.pdf").arg(keptStem, doc.layoutId.section(QLatin1Char('/'), -1)));
      if (!printing::WriteReportPdf(doc, path, &error)) {
        out.failure = QStringLiteral("چاپگري تعريف نشده است و فايل %1 ساخته نشد.").arg(common::PathForDisplay(path));
        if (!error.isEmpty()) out.failure += QLatin1Char(' ') + error;
        // The first failure ends the run. Files already written stay listed in kept, so a caller
        // must test failure and not just whether kept is empty.
        return out;
      }
      out.kept << path;
      continue;
    }
    if (!(print ? print(doc, &error) : printing::PrintOnDefaultPrinter(doc, &error))) {
      // A failure without a reason gets a general sentence, because an empty failure would read as
      // success.
      out.failure = error.isEmpty() ? QStringLiteral("چاپ نسخه انجام نشد") : error;
      return out;
    }
  }
  return out;
}

QString KeptPrintsMessage(const QStringList& kept) {
  QStringList shown;
  // Meant for a non-empty list; several paths are joined with the Persian comma into one sentence.
  for (const QString& path : kept) shown << common::PathForDisplay(path);
  return QStringLiteral("چاپگري تعريف نشده است. نسخه در فايل %1 نوشته شد.").arg(shown.join(QStringLiteral("، ")));
}

}  // namespace dispensing
