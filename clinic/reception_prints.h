#pragma once
#include <QString>

#include "printing/report_renderer.h"

namespace db {
class Connection;
}

// The reception's three documents printed on the spot: the queue slip of an admission,
// the receipt of one fee row and the statement of all fee rows of an admission.  Each
// print carries its own header (pharmacy, date, operator), so that receptions printing
// at the same moment never exchange them.
namespace clinic {

enum class ReceptionPrint {
  kQueueSlip,  // key: the admission (PRIMAR)
  kReceipt,    // key: the fee row (PRIM)
  kStatement,  // key: the admission (PRIMAR) whose fee rows are listed
};

struct ReceptionPrintHeader {
  QString pharmacy;      // the pharmacy's name
  QString date;          // today's date "yyyy/mm/dd"
  QString operatorName;  // the reception's operator
};

// The document as it will print; throws what building a report throws.
printing::ReportDocument BuildReceptionPrint(db::Connection& conn, ReceptionPrint what, qint64 key,
                                             const ReceptionPrintHeader& header);

// Builds and prints on the default printer; false with the reason when it could not.
bool PrintReceptionDocument(db::Connection& conn, ReceptionPrint what, qint64 key, const ReceptionPrintHeader& header,
                            QString* error = nullptr);

}  // namespace clinic
