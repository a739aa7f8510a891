/*
 * Turns a document screen's print into a viewer request, staging the header row first so that it
 * is written before the report opens.
 */
#include "printing/screen_print.h"

#include <QLineEdit>
#include <QRadioButton>

#include "common/message_window.h"
#include "db/dataset.h"
#include "db/tables.h"
#include "printing/report_request.h"
#include "printing/report_viewer.h"

namespace printing {

void PrintFromScreen(QWidget* screen, ReportViewer* viewer, db::Connection* conn, qint64 owner, const ScreenPrint& p) {
  if (!viewer) return;
  // The prefix must give the names the request tables use, such as "Form5.Edit54".
  const QString window = screen->objectName() + QLatin1Char('.');
  common::Guarded(screen, [&] {
    db::StagePrintHeader(*conn, p.stagingTable, owner, p.header);
    p.codeField->setText(p.code);
    ReportRequest req;
    req.code(window + p.codeField->objectName(), p.code);
    req.option(window + p.english->objectName(), p.english->isChecked());
    req.option(window + p.persian->objectName(), p.persian->isChecked());
    req.data(window + p.data->objectName(), p.data);
    req.owner(owner);
    req.connection(conn);
    // If the viewer returns false, the code stays in its field.
    if (viewer->showReport(req)) p.codeField->clear();
  });
}

}  // namespace printing
