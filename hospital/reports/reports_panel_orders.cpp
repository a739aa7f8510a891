// The store request and the purchase orders of "Panel53": F11, Ctrl+F1 and Ctrl+F2, all
// shown by "Form67" in the language of "GroupBox7".
#include "common/core/session.h"
#include "common/message_window.h"
#include "db/dataset.h"
#include "hospital/reports/core/order_reports.h"
#include "hospital/reports/hospital_viewers.h"
#include "hospital/reports/reports_panel.h"

namespace hospital {

namespace {

dispensing::archive::ReportStamp OrderStamp(const ScreenContext& ctx) {
  return {common::Session().pharmacyName, ctx.operatorKey ? ctx.operatorKey() : QString(),
          ctx.sheetDate ? ctx.sheetDate() : common::Session().today};
}

// Hands the request to "Form67" under the report's code; the code lives until the
// window has chosen its layout.
void ShowOrder(ReportsPanel& panel, const QString& code, printing::ReportRequest request) {
  panel.Edit150->setText(code);
  request.code(QStringLiteral("Form38.Edit150"), code);
  panel.present(Form67, request);
  panel.Edit150->clear();
}

// The store request ("V") and the purchase order ("W"): the header row is always there,
// the layouts list the goods below their minimum themselves.
void OrderHeaderReport(ReportsPanel& panel, const dispensing::archive::ReportStamp& stamp, const QString& code) {
  const bool opened = common::Guarded(&panel, [&] {
    panel.ADOQuery46->setSql(dispensing::archive::OrderHeaderSql());
    const QVariantMap values = dispensing::archive::OrderHeader(stamp);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
      panel.ADOQuery46->bind(QLatin1Char(':') + it.key().toLower(), it.value());
    panel.ADOQuery46->open();
  });
  if (!opened) return;
  ShowOrder(panel, code, panel.request().data(QStringLiteral("Form38.ADOQuery46"), panel.ADOQuery46));
}

}  // namespace

void ReportsPanel::Button89Click() { OrderHeaderReport(*this, OrderStamp(ctx_), QStringLiteral("V")); }
void ReportsPanel::Button90Click() { OrderHeaderReport(*this, OrderStamp(ctx_), QStringLiteral("W")); }

// The purchase order with the last purchase and the use since ("M"): one statement gives
// the rows of the hospital's sheets and of the counter's sales for every goods item below
// its minimum, so the progress bar stays hidden.
void ReportsPanel::Button91Click() {
  const QString today = ctx_.today ? ctx_.today() : common::Session().today;
  const bool opened = common::Guarded(this, [&] {
    ADOQuery49->setSql(reports::OrderWithUseSql());
    const QVariantMap values = reports::OrderWithUseValues(today);
    for (auto it = values.cbegin(); it != values.cend(); ++it) ADOQuery49->bind(it.key(), it.value());
    ADOQuery49->open();
  });
  if (!opened) return;
  if (ADOQuery49->isEmpty()) {
    common::ShowMessage(this, reports::kNothingToOrder);
    return;
  }
  printing::ReportRequest r = request();
  r.data(QStringLiteral("Form38.ADOQuery49"), ADOQuery49)
      .header(QStringLiteral("APRIN12"), dispensing::archive::OrderHeader(OrderStamp(ctx_)));
  ShowOrder(*this, QStringLiteral("M"), r);
}

}  // namespace hospital
