#pragma once
#include <QString>

#include "printing/report_renderer.h"
#include "printing/report_request.h"

namespace db {
class Connection;
class Dataset;
}  // namespace db

// Building a report outside the viewers' tables: the screens that print a document on
// the spot name the layout themselves and print it at once.
namespace printing {

// Reads the layout's header rows and rows for the request and lays the pages out.  The
// connection is the request's, else conn, else the dataset's, else the program's main
// connection.  Throws ReportError for a missing layout, header row or dataset, and
// db::DbError when the database refuses.
ReportDocument BuildReport(const ReportLayout& layout, const ReportRequest& request, db::Dataset* dataset,
                           db::Connection* conn = nullptr);
ReportDocument BuildReport(const QString& layoutId, const ReportRequest& request, db::Dataset* dataset,
                           db::Connection* conn = nullptr);

// Prints on the program's default printer with its default settings; false with the
// reason when there is no printer or it refuses.
bool PrintOnDefaultPrinter(const ReportDocument& doc, QString* error = nullptr);
// Whether the program has a default printer to print on (false: PrintOnDefaultPrinter
// refuses for want of one).
bool HasDefaultPrinter();

// Where a print that found no printer keeps its pages instead: a file of that name in
// the user's documents folder, made when it is missing, else in the temporary folder.
QString KeptPrintPath(const QString& fileName);

}  // namespace printing
