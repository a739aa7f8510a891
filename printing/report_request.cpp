/*
 * Collects what a screen reports about its controls into hashes and sets, then tests the rows of a
 * viewer's table against it. The setters return the request itself so that calls can be chained;
 * giving a name again replaces its earlier value. RequestTable::match walks its rules in order, a
 * rule asks its conditions, and a condition reads nothing but the request passed to it.
 */
#include "printing/report_request.h"

namespace printing {

ReportRequest& ReportRequest::code(const QString& field, const QString& value) {
  codes_.insert(field, value);
  return *this;
}

ReportRequest& ReportRequest::option(const QString& control, bool checked) {
  if (checked)
    checked_.insert(control);
  else
    checked_.remove(control);
  return *this;
}

ReportRequest& ReportRequest::shown(const QString& control, bool visible) {
  if (visible)
    visible_.insert(control);
  else
    visible_.remove(control);
  return *this;
}

ReportRequest& ReportRequest::data(const QString& name, db::Dataset* dataset) {
  datasets_.insert(name, dataset);
  return *this;
}

ReportRequest& ReportRequest::header(const QString& stagingTable, const QVariantMap& row) {
  headers_.insert(stagingTable, row);
  return *this;
}

ReportRequest& ReportRequest::owner(qint64 userId) {
  owner_ = userId;
  return *this;
}

ReportRequest& ReportRequest::connection(db::Connection* conn) {
  conn_ = conn;
  return *this;
}

// Null has two causes: the name was never handed over, or the dataset has been destroyed since,
// which the QPointer notices.
db::Dataset* ReportRequest::dataset(const QString& name) const {
  const auto it = datasets_.constFind(name);
  return it == datasets_.constEnd() ? nullptr : it.value().data();
}

QString ReportRequest::describe() const {
  QStringList values;
  for (auto it = codes_.cbegin(); it != codes_.cend(); ++it) values << it.value();
  // A hash has no fixed order; sorting makes equal codes read the same in messages.
  values.sort();
  return values.join(QStringLiteral("، "));
}

bool RequestCondition::holds(const ReportRequest& request) const {
  switch (kind) {
    case CodeEquals:
      // An absent field also reads as empty text, so hasCode keeps it from equalling an empty
      // literal.
      return request.hasCode(controls.value(0)) && request.codeOf(controls.value(0)) == literal;
    case Checked:
      return request.isChecked(controls.value(0));
    case NotChecked:
      return !request.isChecked(controls.value(0));
    case Visible:
      return request.isVisible(controls.value(0));
    case AnyChecked:
      for (const QString& c : controls)
        if (request.isChecked(c)) return true;
      return false;
  }
  return false;
}

bool RequestRule::matches(const ReportRequest& request) const {
  for (const RequestCondition& c : conditions)
    if (!c.holds(request)) return false;
  // A rule without conditions would pass the loop, and would then hide the rows after it.
  return !conditions.isEmpty();
}

const RequestRule* RequestTable::match(const ReportRequest& request) const {
  for (const RequestRule& r : rules)
    if (r.matches(request)) return &r;
  return nullptr;
}

QStringList RequestTable::layoutIds() const {
  QStringList ids;
  for (const RequestRule& r : rules)
    if (!ids.contains(r.layout)) ids << r.layout;
  return ids;
}

}  // namespace printing
