#pragma once
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <vector>

#include "db/dataset.h"

namespace db {
class Connection;
}

// Report requests.  A screen that wants a report describes, at the moment it shows the
// viewer, the state of its own request controls (the code in its hidden code edit, which
// of its option radio buttons and check boxes are checked, which buttons or panels are
// visible), hands over the datasets the layouts may read, and says whose print staging
// rows to read.  The viewer answers that request alone: nothing another screen left set
// earlier takes part.
//
//   printing::ReportRequest req;
//   req.code("Form5.Edit54", "A").option("Form5.RadioButton5").data("Form5.ADOQuery3", &lines)
//      .owner(common::Session().userId);
//   Form70->showReport(req);
//
// Controls are named "<window>.<control>" as the screens name them.
namespace printing {

class ReportRequest {
 public:
  // The text of a code edit; compared whole and exactly ("s" is not "S", "Y" not "YYY").
  ReportRequest& code(const QString& field, const QString& value);
  // A radio button or check box and whether it is checked.
  ReportRequest& option(const QString& control, bool checked = true);
  // A button or panel and whether it is visible.
  ReportRequest& shown(const QString& control, bool visible = true);
  // A dataset the report may receive, by the name the request tables give it.
  ReportRequest& data(const QString& name, db::Dataset* dataset);
  // Header values given directly instead of read from the staging table.
  ReportRequest& header(const QString& stagingTable, const QVariantMap& row);
  // The user whose rows of per-operator staging tables are read (the "OPRUID" value).
  ReportRequest& owner(qint64 userId);
  // The connection to read staging rows and layout tables on (default: the dataset's, or
  // the program's main connection).
  ReportRequest& connection(db::Connection* conn);

  bool hasCode(const QString& field) const { return codes_.contains(field); }
  QString codeOf(const QString& field) const { return codes_.value(field); }
  bool isChecked(const QString& control) const { return checked_.contains(control); }
  bool isVisible(const QString& control) const { return visible_.contains(control); }
  db::Dataset* dataset(const QString& name) const;
  bool hasHeader(const QString& table) const { return headers_.contains(table); }
  QVariantMap headerRow(const QString& table) const { return headers_.value(table); }
  qint64 ownerId() const { return owner_; }
  db::Connection* conn() const { return conn_; }
  bool isEmpty() const { return codes_.isEmpty() && checked_.isEmpty() && visible_.isEmpty(); }
  // The request's codes, for messages.
  QString describe() const;

 private:
  QHash<QString, QString> codes_;
  QSet<QString> checked_, visible_;
  QHash<QString, QPointer<db::Dataset>> datasets_;
  QHash<QString, QVariantMap> headers_;
  qint64 owner_ = -1;
  db::Connection* conn_ = nullptr;
};

// One condition of a request row.
struct RequestCondition {
  enum Kind {
    CodeEquals,  // the code edit's text equals the literal
    Checked,     // the control is checked
    NotChecked,  // the control is not checked (a control the request does not mention is not checked)
    Visible,     // the button or panel is visible
    AnyChecked,  // at least one of the controls is checked
  };
  Kind kind = CodeEquals;
  QStringList controls;  // one control, or several for AnyChecked
  QString literal;

  bool holds(const ReportRequest& request) const;
};

// One row of a viewer's table: all conditions must hold.  The layout opens with the
// named dataset (or none); the row also records what the request consumes (code edits
// emptied, radio buttons unchecked, controls hidden), for callers that keep the request
// in their own controls.
struct RequestRule {
  int number = 0;
  QVector<RequestCondition> conditions;
  QString layout;   // layout id, "FA/A-EN1"
  QString dataset;  // "Form5.ADOQuery3"; empty: no dataset
  QStringList clears;
  QStringList hides;
  // The row is the operator's choice of English on the calling screen ("انگليسي" beside
  // "فارسي").  A layout prints in English only when a row of this kind opens it; a row
  // whose choice is anything else (a goods group, a kind of report) opens it in Persian.
  bool english = false;

  bool matches(const ReportRequest& request) const;
};

// A viewer's ordered table: the first matching row wins.
struct RequestTable {
  QString viewer;                 // "Form70"
  QVector<RequestRule> rules;
  QStringList clearedAfterShow;   // consumed at the end of every successful show

  const RequestRule* match(const ReportRequest& request) const;
  // Every layout id the table opens.
  QStringList layoutIds() const;
};

// The general viewer's table (TForm70) and the sale-side viewer's (TForm69).
const RequestTable& GeneralViewerRequests();
const RequestTable& SaleViewerRequests();

// Every viewer's table.
const std::vector<const RequestTable*>& AllRequestTables();
// Whether a row of some table opens the layout as the operator's choice of English.
bool OffersEnglish(const QString& layoutId);

}  // namespace printing
