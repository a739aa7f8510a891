#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

#include "db/dataset.h"
#include "dispensing/archive/core/prescription_print_data.h"
#include "printing/report_renderer.h"

namespace db {
class Connection;
}

// Printing a prescription: its insurer's form, the patient's copy and its text, laid out
// from the header it carries and its lines by row, then sent to the default printer; the
// viewer's part is left to the screen.
namespace dispensing {

struct PrescriptionPrint {
  QVector<printing::ReportDocument> documents;  // in the order they print
  QString viewerLayout;                         // the viewer's layout; empty: no viewer
};

// Lays out what the choice prints: the prescription text first when chosen, then its
// layouts.  The lines dataset holds the prescription's lines by row.  Throws
// printing::ReportError or db::DbError.
PrescriptionPrint BuildPrescriptionPrint(const archive::PrintChoice& choice, const archive::PrintOptions& options,
                                         const archive::PrintHeader& header, db::Dataset* lines,
                                         db::Connection* conn);

// The header's amount in words: the amount payable's, empty when it has none.
QString PayableInWords(const QString& payable);

// A registered prescription read whole from the database: its header (the stored number,
// its sequence among its sale type's prescriptions of the visit date), its lines by row
// and which prints the options give.  Nothing when it is not there.
struct RegisteredPrescriptionPrint {
  archive::PrintHeader header;
  archive::PrintChoice choice;
  std::unique_ptr<db::Dataset> lines;
};
std::optional<RegisteredPrescriptionPrint> LoadRegisteredPrint(db::Connection& conn, qint64 number,
                                                               const archive::PrintOptions& options,
                                                               archive::PrintButton button,
                                                               archive::PrintContext context);

// What a print came to: failure empty when every document went (to the printer, or,
// without one, into the files kept); kept, the files written in place of a printer.
struct PrintOutcome {
  QString failure;    // the Persian reason (documents before the failing one stay printed)
  QStringList kept;   // the paths of the PDF files kept, in the order they were written
};

// Sends the documents to the printer one after the other: through print when it is given,
// else the default printer; with no default printer each is kept as a PDF file
// "<keptStem>-<layout>.pdf" in the documents folder instead.
PrintOutcome PrintOnPrinter(const QVector<printing::ReportDocument>& documents,
                            const std::function<bool(const printing::ReportDocument&, QString*)>& print = {},
                            const QString& keptStem = QStringLiteral("prescription"));

// The message for prints kept in files for want of a printer.
QString KeptPrintsMessage(const QStringList& kept);

}  // namespace dispensing
