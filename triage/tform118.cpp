/*
 * Turns a report request from the triage windows into a filled dataset and passes it to the report
 * viewer base class. The constructor sets up one dataset per report on the given connection. ask()
 * matches the choice string to a table row, prepares that dataset's statement from the call,
 * action or dates, opens it, and only then shows or opens the report.
 */
#include "triage/tform118.h"

#include "common/message_window.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "printing/triage_requests.h"
#include "triage/core/records.h"

namespace triage {

TForm118* Form118 = nullptr;

TForm118::TForm118(db::Connection* conn, QWidget* parent)
    : printing::ReportViewer(printing::TriageViewerRequests(), parent), conn_(conn) {
  setObjectName(QStringLiteral("Form118"));
  setConnection(conn);
  auto dataset = [&](const char* name) {
    auto* d = new db::Dataset(conn, this);
    d->setObjectName(QLatin1String(name));
    return d;
  };
  ADOQuery1 = dataset("ADOQuery1");
  ADOQuery2 = dataset("ADOQuery2");
  ADOQuery3 = dataset("ADOQuery3");
  ADOQuery4 = dataset("ADOQuery4");
  ADOQuery5 = dataset("ADOQuery5");
}

printing::ReportShowResult TForm118::ask(const TriageReportAsk& a, bool show) {
  struct Choice {
    const char* control;
    db::Dataset* dataset;
    const char* name;
  };
  // The five control strings differ, so at most one row matches. "Form119.RadioButton1", for
  // example, picks ADOQuery5, which is prepared with the call and action and reaches the report as
  // "Form118.ADOQuery5".
  const Choice choices[] = {
      {"Form117.RadioButton57", ADOQuery1, "Form118.ADOQuery1"},
      {"Form117.RadioButton56", ADOQuery2, "Form118.ADOQuery2"},
      {"Form117.RadioButton55", ADOQuery3, "Form118.ADOQuery3"},
      {"Form117.RadioButton53", ADOQuery4, "Form118.ADOQuery4"},
      {"Form119.RadioButton1", ADOQuery5, "Form118.ADOQuery5"},
  };
  printing::ReportRequest request;
  request.connection(conn_);
  for (const Choice& c : choices) {
    if (a.choice != QLatin1String(c.control)) continue;
    if (c.dataset == ADOQuery1) Prepare(*c.dataset, CallAnswersStatement(a.call));
    if (c.dataset == ADOQuery2 || c.dataset == ADOQuery4) Prepare(*c.dataset, PeriodCallsStatement(a.from, a.to));
    if (c.dataset == ADOQuery3) Prepare(*c.dataset, PeriodAnswersStatement(a.from, a.to));
    if (c.dataset == ADOQuery5) Prepare(*c.dataset, VisitStatement(a.call, a.action));
    request.option(a.choice).data(QLatin1String(c.name), c.dataset);
    // Opening the dataset before the viewer gets the request lets a failed read return its own
    // error and skip the report.
    try {
      c.dataset->open();
    } catch (const db::DbError& e) {
      printing::ReportShowResult failed;
      failed.error = QStringLiteral("اطلاعات گزارش خوانده نشد: %1").arg(e.message());
      common::ShowErrorBox(this, failed.error);
      return failed;
    }
  }
  return show ? showReport(request) : openReport(request);
}

}  // namespace triage
