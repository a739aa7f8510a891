/*
 * Builds one of three reception documents and prints it on request. The kind of document picks
 * both the layout and the query, the key is bound to that query, and the header values travel
 * inside the request instead of through shared state. PrintReceptionDocument passes the same built
 * document to the default printer.
 */
#include "clinic/reception_prints.h"

#include <QVariantMap>

#include "db/connection.h"
#include "db/dataset.h"
#include "printing/report_request.h"
#include "printing/report_service.h"

namespace clinic {

printing::ReportDocument BuildReceptionPrint(db::Connection& conn, ReceptionPrint what, qint64 key,
                                             const ReceptionPrintHeader& header) {
  db::Dataset rows(&conn);
  QString layout;
  switch (what) {
    case ReceptionPrint::kQueueSlip:
      layout = QStringLiteral("P/SHOMARE");
      rows.setSql(QStringLiteral("SELECT * FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = :key"));
      rows.setKeyTable(QStringLiteral("PPDARMANGAH"), QStringLiteral("PRIMAR"));
      break;
    case ReceptionPrint::kReceipt:
      layout = QStringLiteral("P/RESED");
      rows.setSql(QStringLiteral("SELECT * FROM \"PDARMANGAH\" WHERE \"PRIM\" = :key"));
      rows.setKeyTable(QStringLiteral("PDARMANGAH"), QStringLiteral("PRIM"));
      break;
    // Selects by the admission's "PRIMAR", so one key can bring several fee rows, while the key
    // table still names "PRIM", the column that tells those rows apart.
    case ReceptionPrint::kStatement:
      layout = QStringLiteral("P/RESED1");
      rows.setSql(QStringLiteral("SELECT * FROM \"PDARMANGAH\" WHERE \"PRIMAR\" = :key"));
      rows.setKeyTable(QStringLiteral("PDARMANGAH"), QStringLiteral("PRIM"));
      break;
  }
  // One bind serves the three cases because each query names its parameter ":key"; a new case must
  // do the same.
  rows.bind(QStringLiteral(":key"), key);
  rows.open();
  printing::ReportRequest request;
  request.connection(&conn).header(QStringLiteral("PPRIN2"), QVariantMap{{QStringLiteral("NBE"), header.pharmacy},
                                                                          {QStringLiteral("TAREKGZ"), header.date},
                                                                          {QStringLiteral("OPERATOR"), header.operatorName}});
  return printing::BuildReport(layout, request, &rows, &conn);
}

bool PrintReceptionDocument(db::Connection& conn, ReceptionPrint what, qint64 key, const ReceptionPrintHeader& header,
                            QString* error) {
  return printing::PrintOnDefaultPrinter(BuildReceptionPrint(conn, what, key, header), error);
}

}  // namespace clinic
