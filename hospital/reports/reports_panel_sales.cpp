/*
 * Prints itemised sales for the period typed in MaskEdit15 and MaskEdit16. Three button handlers
 * each pass a report kind, a dataset and its data name to one shared routine, which checks the
 * period, opens the dataset and presents the request in Form67. A refused period or a failed query
 * ends the run before Edit150 is set.
 */
#include "common/core/session.h"
#include "common/input_mask.h"
#include "common/message_window.h"
#include "db/dataset.h"
#include "hospital/reports/core/itemised_sales.h"
#include "hospital/reports/hospital_viewers.h"
#include "hospital/reports/reports_panel.h"

namespace hospital {

using reports::ItemisedReport;

namespace {

// `dataName` must name the dataset given as `rows`, since nothing here compares the two.
void ItemisedSales(ReportsPanel* panel, ItemisedReport report, db::Dataset* rows, const QString& dataName,
                   const ScreenContext& ctx) {
  const QString from = common::MaskedText(panel->MaskEdit15).trimmed();
  const QString to = common::MaskedText(panel->MaskEdit16).trimmed();
  const auto backToFrom = [panel] {
    panel->MaskEdit15->setFocus();
    panel->MaskEdit15->selectAll();
  };
  // Nothing typed: nothing to report.
  if (from.isEmpty() && to.isEmpty()) {
    backToFrom();
    return;
  }
  // At least one end is typed here, so a single missing end is left for this check to judge.
  const dispensing::archive::ReportPeriod period = dispensing::archive::CheckReportPeriod(from, to);
  if (!period.ok()) {
    common::ShowMessage(panel, period.error, QStringLiteral("اصلاح"), backToFrom);
    return;
  }
  // Read once, so the query's values and the printed stamp carry the same operator.
  const QString operatorKey = ctx.operatorKey ? ctx.operatorKey() : QString();
  const bool opened = common::Guarded(panel, [&] {
    rows->setSql(reports::ItemisedSalesSql(report));
    const QVariantMap values = reports::ItemisedSalesValues(report, period, operatorKey);
    for (auto it = values.cbegin(); it != values.cend(); ++it) rows->bind(it.key(), it.value());
    rows->open();
  });
  if (!opened) return;  // the error box says why
  const dispensing::archive::ReportStamp stamp{common::Session().pharmacyName, operatorKey,
                                               ctx.sheetDate ? ctx.sheetDate() : QString()};
  const QString code = reports::ItemisedSalesCode(report);
  panel->Edit150->setText(code);
  printing::ReportRequest r = panel->request();
  r.code(QStringLiteral("Form38.Edit150"), code)
      .data(dataName, rows)
      .header(QStringLiteral("APRIN10"), reports::ItemisedSalesHeader(stamp, period));
  panel->present(Form67, r);
  // The window has chosen its layout by the code.
  panel->Edit150->clear();
  backToFrom();
}

}  // namespace

// Shares ADOQuery42 with Button87Click: each click replaces the statement and rows the other left
// there.
void ReportsPanel::Button86Click() {
  ItemisedSales(this, ItemisedReport::kByCount, ADOQuery42, QStringLiteral("Form38.ADOQuery42"), ctx_);
}
void ReportsPanel::Button87Click() {
  ItemisedSales(this, ItemisedReport::kByPrice, ADOQuery42, QStringLiteral("Form38.ADOQuery42"), ctx_);
}
void ReportsPanel::Button88Click() {
  ItemisedSales(this, ItemisedReport::kByDocument, ADOQuery45, QStringLiteral("Form38.ADOQuery45"), ctx_);
}

}  // namespace hospital
