#pragma once
#include <QString>

#include "printing/report_viewer.h"

namespace db {
class Connection;
class Dataset;
}  // namespace db

namespace triage {

// What one triage report reads.  The choice names the control that asked ("Form117.
// RadioButton57" … "Form117.RadioButton53" on the records panel, "Form119.RadioButton1" for
// the follow-up visit's print); the call serves A1 and A5, the typed dates A2 to A4, the
// action number A5.
struct TriageReportAsk {
  QString choice;
  qint64 call = 0;
  QString from, to;
  QString action;
};

// The triage's report viewer.  Each report reads a dataset of the viewer's own, filled
// for the request, so the records panel's lists keep their rows and selection.
class TForm118 : public printing::ReportViewer {
  Q_OBJECT
 public:
  explicit TForm118(db::Connection* conn, QWidget* parent = nullptr);

  // Fills the dataset of the asked report and opens it; shown without waiting unless
  // show is false.
  printing::ReportShowResult ask(const TriageReportAsk& ask, bool show = true);

  // The reports' datasets: A1 (answers of a call), A2 (calls of a period), A3 (answers of
  // a period), A4 (names of a period), A5 (one visit).
  db::Dataset* ADOQuery1;
  db::Dataset* ADOQuery2;
  db::Dataset* ADOQuery3;
  db::Dataset* ADOQuery4;
  db::Dataset* ADOQuery5;

 private:
  db::Connection* conn_;
};

extern TForm118* Form118;

}  // namespace triage
